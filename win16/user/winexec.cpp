// WinExec, which starts a registered module (never a host program) as a new
// task; the caller waits for the new task's first yield as a message loop
// does, serving what is sent to it.
#include <string>

#include "user/queue.h"

using namespace win16;

// Starts a registered module named by the first word of the command line
// and waits, serving messages sent to this task, until the new task first
// yields or ends.
UINT WINAPI WinExec(LPCSTR lpszCmdLine, UINT fuCmdShow) {
  if (!lpszCmdLine) return 2;
  const char* p = lpszCmdLine;
  while (*p == ' ' || *p == '\t') ++p;
  const char* end = p;
  while (*end && *end != ' ' && *end != '\t') ++end;
  std::string word(p, end);
  while (*end == ' ' || *end == '\t') ++end;
  Module* m = word.empty() ? nullptr : ModuleFind(word.c_str());
  if (!m) return 2;  // file not found
  Task* t = TaskCreate(m, end, int(fuCmdShow));
  if (!t) return 0;  // out of memory
  HINSTANCE hinst = t->hInstance;
  Task* self = CurrentTask();
  if (self) {
    t->starter = self;
    UserWaitUntil("WinExec", 0, [t, hinst] {
      // The new task has yielded once, or ended (then its record is gone).
      return !InstanceExists(hinst) || t->yielded;
    });
    t = TaskOfInstance(hinst);
    if (t) t->starter = nullptr;
  }
  return hinst;
}
