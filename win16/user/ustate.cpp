// USER's part of a task's end and of a reset of the environment, joined to
// the kernel at start-up.
#include "user/controls.h"
#include "user/dialog.h"
#include "user/queue.h"
#include "user/startup.h"

namespace win16 {

namespace {

void UserTaskCreated(Task* t) { t->user = new TaskUserState; }

void UserTaskFreed(Task* t) {
  delete t->user;
  t->user = nullptr;
}

// Before the leftovers are counted: the task's classes pass to another
// instance of its module.
void UserTaskEnding(Task* t) { ClassTaskEnding(t); }

// The task's windows are destroyed (with their messages, unless the
// environment ends the task), its hooks removed, its classes freed, and
// every message still sent to it answered with 0.
void UserTaskEnded(Task* t, bool forced) {
  DialogsTaskEnded(t->htask);
  AnswerPendingSends(t);
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<HWND> mine;
    for (Window* w : AllWindows()) {
      if (w->task != t->htask) continue;
      // the outermost window of the task in each branch
      Window* p = w->parent ? WinGet(w->parent) : nullptr;
      if (p && p->task == t->htask) continue;
      mine.push_back(w->hwnd);
    }
    for (HWND h : mine) {
      if (Window* w = WinGet(h)) DestroyWindowTree(w, !forced && pass == 0);
    }
  }
  HookTaskEnded(t);
  ClassTaskEnded(t);
  AnswerPendingSends(t);
  t->user->posted.clear();
  t->user->quit = false;
}

void UserReset() {
  WindowReset();
  ClassReset();
  HookReset();
  InputReset();
  CursorReset();
  ScreenReset();
  ControlsReset();
}

}  // namespace

void UserStartup() {
  LayerHooks hooks{};
  hooks.taskCreated = UserTaskCreated;
  hooks.taskEnding = UserTaskEnding;
  hooks.taskEnded = UserTaskEnded;
  hooks.taskFreed = UserTaskFreed;
  hooks.reset = UserReset;
  hooks.describeWait = DescribeWait;
  AddLayerHooks(hooks);
}

}  // namespace win16
