// Input scripts: one command a line, run as input between the tasks' turns
// (WIN16_SCRIPT, or a test's own script):
//
//   wait "Caption" [seconds]       a visible, active top-level window with this
//                                  caption waits for input
//   wait-text "Text" [seconds]     a visible window's text contains Text
//   wait-gone "Caption" [seconds]  no window has this caption
//   type "text"                    key presses for each character
//   key NAME                       RETURN, ESCAPE, TAB, SHIFT+TAB, F1, ...
//   click "Text"                   the control with this text in the active window
//   click X Y                      screen coordinates
//   shot FILE.png                  the screen as a PNG file; right after a
//                                  wait, the screen that met the wait
//   sleep MS
//
// Waits give up after 10 seconds unless given a limit. Quoted texts are
// literal (a backslash is a backslash) and end at the next double quote.
// Blank lines and lines starting with # are ignored.
#pragma once

#include <string>
#include <vector>

#include "win16/run.h"

namespace win16 {

enum class ScriptOp { Wait, WaitText, WaitGone, Type, Key, ClickText, ClickAt, Shot, Sleep };

struct ScriptCommand {
  ScriptOp op;
  int line = 0;          // line in the script file, 0 for commands made in code
  std::string text;      // caption, text, characters or file name
  int x = 0, y = 0;      // click X Y
  int seconds = 10;      // the limit of a wait
  int ms = 0;            // sleep
  UINT vk = 0;           // key
  bool shift = false, ctrl = false, alt = false;
};

struct Script {
  std::string name;  // shown in messages: the file name, or what a test calls it
  std::vector<ScriptCommand> commands;
};

// Parses script text. On an error returns false with "NAME:LINE: what is
// wrong" in error.
bool ParseScript(const std::string& text, const std::string& name, Script* script, std::string* error);
// Reads and parses a script file.
bool LoadScriptFile(const char* path, Script* script, std::string* error);

// The commands made in code, for tests that drive a run in-process.
ScriptCommand ScriptWait(const std::string& caption, int seconds = 10);
ScriptCommand ScriptWaitText(const std::string& text, int seconds = 10);
ScriptCommand ScriptWaitGone(const std::string& caption, int seconds = 10);
ScriptCommand ScriptType(const std::string& text);
// A key by its script name, such as "RETURN" or "SHIFT+TAB"; a command
// with vk 0 (which fails when run) for an unknown name.
ScriptCommand ScriptKey(const std::string& name);
ScriptCommand ScriptClick(const std::string& text);
ScriptCommand ScriptClickAt(int x, int y);
ScriptCommand ScriptShot(const std::string& file);
ScriptCommand ScriptSleep(int ms);

}  // namespace win16

namespace win16 {

// Exit code of a program whose script failed: a wait that timed out, a
// control that was not there to click, a screenshot that could not be
// written.
constexpr int kExitScriptFailed = 124;

enum class ScriptStatus { None, Running, Finished, Failed };

// Runs a script as input between the tasks' turns: installs the idle hook
// that also polls and presents the display. With headless set, once the
// script has ended (or without commands) the hook reports that no input
// will come, so a run whose tasks all wait for input stops (see
// WIN16_EXIT_STALLED). Call after Win16Reset, which removes the hook.
void RunScript(const Script& script, bool headless);
// The state of the last script: its status, and for a failure the message
// naming the script's line.
ScriptStatus GetScriptStatus();
const std::string& ScriptFailure();
// With exit set, a failing script stops the run after its message
// (Win16StopRun): every task is ended and Win16Run returns kExitScriptFailed,
// which the host entry makes the program's exit code. Without it the script
// stops and the run goes on without input (for tests).
void SetScriptFailureExits(bool exit);

}  // namespace win16
