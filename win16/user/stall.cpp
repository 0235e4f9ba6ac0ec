// Where a task waits, for the report of a run in which every task waits for
// input that will never come.
#include <string>

#include "user/queue.h"

namespace win16 {

namespace {

// Read from the window record: the stall is reported on the host thread,
// where no window procedure may run.
std::string WindowDescription(HWND hwnd) {
  const Window* w = WinGet(hwnd);
  if (!w) return "(gone)";
  return "\"" + w->text + "\" (class " + (w->cls ? w->cls->name : std::string("?")) + ")";
}

}  // namespace

// The window the task waits at: the one it named, else the active window
// when it is the task's, else the task's topmost visible top-level window.
std::string DescribeWait(Task* t) {
  HWND w = t->user->waitHwnd;
  if (!w) w = GetActiveWindow();
  if (w && GetWindowTask(w) != t->htask) w = 0;
  if (!w) {
    for (HWND c : WinChildren(WinDesktop())) {
      if (GetWindowTask(c) == t->htask && IsWindowVisible(c)) {
        w = c;
        break;
      }
    }
  }
  return w ? " at window " + WindowDescription(w) : std::string(" with no window");
}

}  // namespace win16
