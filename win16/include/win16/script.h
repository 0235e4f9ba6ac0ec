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
//   shot FILE.png                  the screen as a PNG file
//   sleep MS
//
// Waits give up after 10 seconds unless given a limit. Quoted texts are
// literal (a backslash is a backslash) and end at the next double quote.
// Blank lines and lines starting with # are ignored.
#pragma once

#include <string>
#include <vector>

#include "win16/types.h"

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
