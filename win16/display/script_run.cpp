// Running a script: one step at each idle turn of the scheduler, when no
// task can run. Input commands put their key presses and mouse clicks into
// the system queue and end at once; waits look at the windows each turn
// until what they wait for is there or their time is up.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "display/keys.h"
#include "user/textchanges.h"
#include "user/window.h"
#include "win16/clock.h"
#include "win16/display.h"
#include "win16/inject.h"
#include "win16/run.h"
#include "win16/screenstate.h"
#include "win16/script.h"

namespace win16 {

namespace {

// What a wait-text knows between its looks: every window whose text holds
// the awaited text, shown or hidden, as of text change number `seen`. Only
// a change of text makes a window hold it or stop holding it, so a look
// after a few changes need read only the windows they were made to, and
// then ask of each holder whether it is visible.
struct TextWatch {
  bool valid = false;
  std::string text;
  std::uint32_t seen = 0;
  std::vector<HWND> holders;
};

struct Runner {
  Script script;
  std::size_t next = 0;
  bool started = false;   // the current command has begun
  DWORD startedAt = 0;
  bool headless = true;
  ScriptStatus status = ScriptStatus::None;
  std::string failure;
  bool failureExits = false;
  int lastPending = -1;   // queued input at the previous idle turn
  bool displayTurn = false;  // the coming turn is the display's alone
  TextWatch watch;
};

Runner gRunner;
Runner& R() { return gRunner; }

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

std::string WindowText(HWND h) {
  Window* w = WinGet(h);
  return w ? w->text : std::string();
}

// A window's text without the & that marks a mnemonic ("&OK" is "OK").
void StripMnemonic(const std::string& s, std::string* out) {
  out->clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
    }
    *out += s[i];
  }
}

std::string WithoutMnemonic(const std::string& s) {
  std::string out;
  StripMnemonic(s, &out);
  return out;
}

// Calls fn on every window below w, depth first; stops when fn says so.
template <typename Fn>
bool AnyWindow(Window* w, Fn fn) {
  for (HWND c : WinChildren(w)) {
    Window* cw = WinGet(c);
    if (!cw) continue;
    if (fn(cw) || AnyWindow(cw, fn)) return true;
  }
  return false;
}

bool ActiveWindowWaits(const std::string& caption) {
  HWND active = GetActiveWindow();
  Window* w = WinGet(active);
  return w && !w->parent && WinIsReallyVisible(w) && w->text == caption &&
         Win16TaskWaitsForInput(w->task);
}

// Whether a window's text holds text, as it stands or without its & marks.
bool HoldsText(const Window* w, const std::string& text, std::string* stripped) {
  if (w->text.size() < text.size()) return false;
  if (w->text.find(text) != std::string::npos) return true;
  if (w->text.find('&') == std::string::npos) return false;
  StripMnemonic(w->text, stripped);
  return stripped->find(text) != std::string::npos;
}

// Adds a window to the holders of the watched text when its text holds it.
[[gnu::noinline]] void NoteIfHolder(TextWatch& watch, Window* w, const std::string& text) {
  static std::string stripped;  // kept between looks, so they allocate nothing
  if (!HoldsText(w, text, &stripped)) return;
  if (std::find(watch.holders.begin(), watch.holders.end(), w->hwnd) == watch.holders.end())
    watch.holders.push_back(w->hwnd);
}

// Finds the holders of text among every window, shown or hidden.
[[gnu::noinline]] void FindHolders(TextWatch& watch, const std::string& text) {
  watch.holders.clear();
  AnyWindow(WinDesktop(), [&](Window* w) {
    NoteIfHolder(watch, w, text);
    return false;
  });
  watch.text = text;
  watch.valid = true;
}

// Whether any holder of the watched text (still holding it) is visible;
// those that no longer hold it are dropped.
[[gnu::noinline]] bool HolderShown(TextWatch& watch, const std::string& text) {
  static std::string stripped;
  bool shown = false;
  std::size_t kept = 0;
  for (HWND h : watch.holders) {
    Window* w = WinGet(h);
    if (!w || !HoldsText(w, text, &stripped)) continue;  // gone, or its text changed
    watch.holders[kept++] = h;
    if (WinIsReallyVisible(w)) shown = true;
  }
  watch.holders.resize(kept);
  return shown;
}

// Whether a visible window shows a text that contains text. Checked on
// every poll while a task works: the holders of the text are found again
// only among the windows whose text changed since the last look (most are
// too short to hold it), or in every window when the log of changes no
// longer reaches back that far.
bool TextShown(TextWatch& watch, const std::string& text) {
  auto changed = [&](HWND h) {
    Window* w = WinGet(h);
    if (w && w->text.size() >= text.size()) NoteIfHolder(watch, w, text);
  };
  if (!watch.valid || watch.text != text || !EachTextChangeSince(watch.seen, changed)) FindHolders(watch, text);
  watch.seen = TextChangeCount();
  return !watch.holders.empty() && HolderShown(watch, text);
}

bool CaptionExists(const std::string& caption) {
  return AnyWindow(WinDesktop(), [&](Window* w) { return w->text == caption; });
}

void Click(int x, int y) {
  Win16InjectMouse(WM_MOUSEMOVE, x, y);
  Win16InjectMouse(WM_LBUTTONDOWN, x, y);
  Win16InjectMouse(WM_LBUTTONUP, x, y);
}

// What the active window is, for messages.
std::string ActiveDescription() {
  HWND active = GetActiveWindow();
  if (!active) return "there is no active window";
  return "the active window is " + Quote(WindowText(active));
}

// Reports a failed command naming its line; where failures stop the run
// (the host entry's script), stops it with kExitScriptFailed.
void Fail(Runner& r, const ScriptCommand& c, const std::string& what) {
  std::string where = r.script.name;
  if (c.line) where += ":" + std::to_string(c.line);
  r.failure = "win16: script " + where + ": " + what;
  r.status = ScriptStatus::Failed;
  std::fprintf(stderr, "%s\n", r.failure.c_str());
  if (r.failureExits) {
    // The screen as it was at the failure stays shown; the run then ends
    // every task and returns the script's exit code.
    PresentDisplay(true);
    Win16StopRun(kExitScriptFailed);
  }
}

enum class Step { Done, Waiting, Failed };

// key NAME: the key pressed and let go inside the modifier keys it names.
Step PressKey(Runner& r, const ScriptCommand& c) {
  if (!c.vk) {
    Fail(r, c, "key " + Quote(c.text) + " names no key");
    return Step::Failed;
  }
  if (c.ctrl) Win16InjectKey(VK_CONTROL, true);
  if (c.alt) Win16InjectKey(VK_MENU, true);
  if (c.shift) Win16InjectKey(VK_SHIFT, true);
  Win16InjectKey(c.vk, true);
  Win16InjectKey(c.vk, false);
  if (c.shift) Win16InjectKey(VK_SHIFT, false);
  if (c.alt) Win16InjectKey(VK_MENU, false);
  if (c.ctrl) Win16InjectKey(VK_CONTROL, false);
  return Step::Done;
}

// click "Text": a click in the middle of the visible control of the active
// window whose text (with or without its & mnemonic) is Text.
Step ClickControl(Runner& r, const ScriptCommand& c) {
  Window* active = WinGet(GetActiveWindow());
  Window* found = nullptr;
  if (active) {
    AnyWindow(active, [&](Window* w) {
      if (!WinIsReallyVisible(w) || !(w->text == c.text || WithoutMnemonic(w->text) == c.text)) return false;
      found = w;
      return true;
    });
  }
  if (!found) {
    Fail(r, c, "click: no control " + Quote(c.text) + " in the active window; " + ActiveDescription());
    return Step::Failed;
  }
  Click((found->window.left + found->window.right) / 2, (found->window.top + found->window.bottom) / 2);
  return Step::Done;
}

// click X Y, which must lie on the screen.
Step ClickPoint(Runner& r, const ScriptCommand& c) {
  int w = 0, h = 0;
  Win16GetScreenSize(&w, &h);
  if (c.x >= w || c.y >= h) {
    Fail(r, c, "click " + std::to_string(c.x) + " " + std::to_string(c.y) + " lies off the screen");
    return Step::Failed;
  }
  Click(c.x, c.y);
  return Step::Done;
}

Step Shot(Runner& r, const ScriptCommand& c) {
  char error[512];
  if (SaveScreenshot(c.text.c_str(), error, sizeof error) != 0) {
    Fail(r, c, std::string("shot: ") + error);
    return Step::Failed;
  }
  return Step::Done;
}

bool IsWait(ScriptOp op) {
  return op == ScriptOp::Wait || op == ScriptOp::WaitText || op == ScriptOp::WaitGone;
}

// One turn of the current command.
Step RunCommand(Runner& r, const ScriptCommand& c, DWORD now) {
  if (!r.started) {
    r.started = true;
    r.startedAt = now;
  }
  DWORD waited = now - r.startedAt;
  auto timedOut = [&](const std::string& what) {
    if (waited < static_cast<DWORD>(c.seconds) * 1000u) return Step::Waiting;
    Fail(r, c, what + " timed out after " + std::to_string(c.seconds) + " s; " + ActiveDescription());
    return Step::Failed;
  };
  switch (c.op) {
    case ScriptOp::Wait:
      return ActiveWindowWaits(c.text) ? Step::Done : timedOut("wait " + Quote(c.text));
    case ScriptOp::WaitText:
      return TextShown(r.watch, c.text) ? Step::Done : timedOut("wait-text " + Quote(c.text));
    case ScriptOp::WaitGone:
      return !CaptionExists(c.text) ? Step::Done : timedOut("wait-gone " + Quote(c.text));
    case ScriptOp::Type:
      for (unsigned char ch : c.text) Win16InjectChar(ch);
      return Step::Done;
    case ScriptOp::Key:
      return PressKey(r, c);
    case ScriptOp::ClickText:
      return ClickControl(r, c);
    case ScriptOp::ClickAt:
      return ClickPoint(r, c);
    case ScriptOp::Shot:
      return Shot(r, c);
    case ScriptOp::Sleep:
      return waited >= static_cast<DWORD>(c.ms) ? Step::Done : Step::Waiting;
  }
  return Step::Done;
}

// Lets time pass while a command waits: the virtual clock moves on by a
// little; with the real clock the host thread rests a moment.
void LetTimePass() {
  if (Win16ClockIsVirtual()) Win16ClockAdvance(10);
  else std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Whether the current command has to wait longer: a wait whose condition
// does not hold and whose time is not up, or a sleep not yet over. Begins
// the command as its first turn would. Looks, changes nothing on the screen.
bool CommandWaits(Runner& r, const ScriptCommand& c, DWORD now) {
  if (!r.started) {
    r.started = true;
    r.startedAt = now;
  }
  DWORD waited = now - r.startedAt;
  bool inTime = waited < static_cast<DWORD>(c.seconds) * 1000u;
  switch (c.op) {
    case ScriptOp::Wait: return inTime && !ActiveWindowWaits(c.text);
    case ScriptOp::WaitText: return inTime && !TextShown(r.watch, c.text);
    case ScriptOp::WaitGone: return inTime && CaptionExists(c.text);
    case ScriptOp::Sleep: return waited < static_cast<DWORD>(c.ms);
    default: return false;
  }
}

// A task polls and no other can run: what the idle turn would do for the
// script is done here, on the task's thread, when it only looks and lets
// time pass; the host thread gets its turn when the script acts (input, a
// finished wait, a failure) or the display has something to do. The time
// that passes is the turn's, so a run sees the same clock as when every
// poll was a turn.
bool PollTurn(const Win16IdleInfo& info) {
  Runner& r = R();
  int pending = Win16PendingInput();
  bool inputWaits = pending > 0 && pending != r.lastPending;
  if (r.status == ScriptStatus::Running && !inputWaits) {
    if (!CommandWaits(r, r.script.commands[r.next], info.now)) {
      r.displayTurn = false;
      return true;
    }
    if (Win16ClockIsVirtual()) Win16ClockAdvance(10);
  } else if (!inputWaits && (r.headless || DisplayClosed())) {
    Win16ClockAdvance(10);  // as after a turn that expects nothing more
  }
  r.lastPending = pending;
  r.displayTurn = DisplayWantsTurn();
  return r.displayTurn;
}

Win16IdleResult IdleTurn(const Win16IdleInfo& info) {
  Runner& r = R();
  PollDisplay();
  PresentDisplay(false);
  if (r.displayTurn) {
    r.displayTurn = false;
    return WIN16_IDLE_CONTINUE;
  }
  // Input still in the system queue is taken by the tasks before the
  // script goes on, unless no task took any since the last turn.
  int pending = Win16PendingInput();
  bool inputWaits = pending > 0 && pending != r.lastPending;
  r.lastPending = pending;
  if (r.status == ScriptStatus::Running && !inputWaits) {
    const ScriptCommand& c = r.script.commands[r.next];
    Step s = RunCommand(r, c, info.now);
    if (s == Step::Done) {
      r.started = false;
      ++r.next;
      // The pictures that follow a wait are of the screen that met it:
      // taken in this turn, before a task runs again and changes it.
      if (IsWait(c.op)) {
        while (r.next < r.script.commands.size() && r.script.commands[r.next].op == ScriptOp::Shot) {
          if (Shot(r, r.script.commands[r.next]) == Step::Failed) return WIN16_IDLE_CONTINUE;
          ++r.next;
        }
      }
      if (r.next >= r.script.commands.size()) r.status = ScriptStatus::Finished;
      return WIN16_IDLE_CONTINUE;
    }
    if (s == Step::Waiting) {
      LetTimePass();
      return WIN16_IDLE_CONTINUE;
    }
  }
  if (inputWaits) return WIN16_IDLE_CONTINUE;
  // Nothing more from the script.
  if (r.headless || DisplayClosed()) {
    PresentDisplay(true);
    return WIN16_IDLE_NOTHING_MORE;
  }
  // A window on the desktop: input may come from its user at any time.
  // While every task waits, what changed is shown at once.
  if (!info.tasksPolling) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  PresentDisplay(!info.tasksPolling);
  return WIN16_IDLE_CONTINUE;
}

}  // namespace

void RunScript(const Script& script, bool headless) {
  Runner& r = R();
  bool exits = r.failureExits;
  r = Runner{};
  r.failureExits = exits;
  r.script = script;
  r.headless = headless;
  r.status = script.commands.empty() ? ScriptStatus::Finished : ScriptStatus::Running;
  Win16SetIdleHook(IdleTurn);
  Win16SetPollHook(PollTurn);
}

ScriptStatus GetScriptStatus() { return R().status; }
const std::string& ScriptFailure() { return R().failure; }
void SetScriptFailureExits(bool exit) { R().failureExits = exit; }

}  // namespace win16
