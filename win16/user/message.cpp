// Message delivery: sent messages (a call for a window of the same task, a
// hand-over to the receiver's thread for another task's window), posted
// messages in each task's queue, and retrieval with window and range
// filters in the order sent, posted, quit, input, paint.
#include <algorithm>
#include <cstdio>

#include "user/queue.h"
#include "win16/clock.h"

namespace win16 {

namespace {

// Moves messages between tasks and into their window procedures. A send within one task is a
// direct call, while a send to another task queues a SentMessage that lives on the sender's stack
// and blocks the sender until it is marked done. Receivers serve such sends whenever they retrieve
// messages or wait, through ServeOneSent. Posted messages are copied into the task's queue, up to
// kQueueLimit, and PeekCore picks the next one for GetMessage, PeekMessage and WaitMessage.
constexpr std::size_t kQueueLimit = 512;

bool PeekCore(Task* self, MSG* out, HWND hwnd, UINT min, UINT max, bool remove) {
  TaskUserState& q = *self->user;
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (FilterMatches(it->hwnd, it->message, hwnd, min, max)) {
      *out = *it;
      if (remove) {
        q.posted.erase(it);
        // Time and position are recorded only on removal, so a look without removing leaves
        // GetMessageTime and GetMessagePos unchanged.
        q.lastTime = out->time;
        q.lastPos = MAKELONG(out->pt.x, out->pt.y);
      }
      return true;
    }
  }
  // The quit flag is tried only after no posted message matched. It counts as a message for window
  // 0, so a filter on a window holds it back, as does a range without WM_QUIT.
  if (q.quit && FilterMatches(0, WM_QUIT, hwnd, min, max)) {
    *out = MSG{0, WM_QUIT, WPARAM(q.quitCode), 0, Win16ClockNow(), {0, 0}};
    if (remove) q.quit = false;
    return true;
  }
  if (InputPeek(self, hwnd, min, max, remove, out)) {
    if (remove) {
      q.lastTime = out->time;
      q.lastPos = MAKELONG(out->pt.x, out->pt.y);
    }
    return true;
  }
  if (PaintPeek(self, hwnd, min, max, out)) return true;
  return false;
}

void ServeAllSent(Task* self) {
  while (ServeOneSent(self)) {
  }
}

// Removes a sent message from its receiver when its sender stops waiting
// for it (the sender's stack unwinds at the end of a run).
struct SendGuard {
  SentMessage* sm;
  // A handle rather than a pointer, since the receiver may have ended by the time the guard runs.
  HTASK receiver;
  ~SendGuard() {
    if (sm->done) return;
    Task* r = TaskFromHandle(receiver);
    if (!r) return;
    auto& in = r->user->sentIn;
    in.erase(std::remove(in.begin(), in.end(), sm), in.end());
    // The slot is nulled, not erased, because ServeOneSent finds its entry by depth and pops it
    // itself.
    for (SentMessage*& s : r->user->serving) {
      if (s == sm) s = nullptr;
    }
  }
};

LRESULT SendToTask(Task* self, Window* w, UINT msg, WPARAM wParam, LPARAM lParam) {
  Task* receiver = TaskFromHandle(w->task);
  if (!receiver) return 0;
  SentMessage sm;
  sm.sender = self;
  sm.hwnd = w->hwnd;
  sm.msg = msg;
  sm.wParam = wParam;
  sm.lParam = lParam;
  // Declared after sm so that it is destroyed first, while the pointer it takes out of the
  // receiver's lists is still valid.
  SendGuard guard{&sm, receiver->htask};
  receiver->user->sentIn.push_back(&sm);
  receiver->user->changedBits |= QS_SENDMESSAGE;
  TaskWake(receiver);
  // The wait keeps serving sends that arrive for this task, so two tasks that send to each other
  // do not block for good.
  UserWaitUntil("SendMessage", w->hwnd, [&sm] { return sm.done; });
  return sm.result;
}

// Sends to every top-level window, in z-order, one after another.
void Broadcast(UINT msg, WPARAM wParam, LPARAM lParam) {
  std::vector<HWND> targets = WinChildren(WinDesktop());
  for (HWND h : targets) {
    // An earlier window's procedure may have destroyed this one, so each handle is looked up
    // again.
    if (WinGet(h)) SendMessage(h, msg, wParam, lParam);
  }
}

}  // namespace

// A window filter matches that exact handle, not its children. The range includes both ends, and 0
// with 0 means no range: 0 to 5 accepts messages 0 through 5, but 0 to 0 accepts everything.
bool FilterMatches(HWND msgHwnd, UINT message, HWND hwnd, UINT min, UINT max) {
  if (hwnd && msgHwnd != hwnd) return false;
  if (min == 0 && max == 0) return true;
  return message >= min && message <= max;
}

void WakeWindowTask(const Window* w) {
  if (!w) return;
  Task* t = TaskFromHandle(w->task);
  if (t && t->user) t->user->paintMaybe = true;
  TaskWake(t);
}

LRESULT CallProc(Window* w, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = w->proc;
  if (!proc) return DefWindowProc(w->hwnd, msg, wParam, lParam);
  return proc(w->hwnd, msg, wParam, lParam);
}

bool ServeOneSent(Task* self) {
  if (!self || self->user->sentIn.empty()) return false;
  SentMessage* sm = self->user->sentIn.front();
  self->user->sentIn.pop_front();
  self->user->serving.push_back(sm);
  // Remembers this message's slot, since the procedure may serve further sends on top of it. At
  // depth 1 the slot is index 0, even while a nested send fills index 1.
  std::size_t depth = self->user->serving.size();
  LRESULT result = 0;
  Window* w = WinGet(sm->hwnd);
  if (w && w->task == self->htask) result = CallProc(w, sm->msg, sm->wParam, sm->lParam);
  // The slot is read again instead of using sm: it is null once ReplyMessage has answered, the
  // sender has stopped waiting or AnswerPendingSends has run, and sm may then no longer exist.
  SentMessage* still = self->user->serving[depth - 1];
  self->user->serving.pop_back();
  if (still) {
    still->result = result;
    still->done = true;
    TaskWake(still->sender);
    TaskHandTo(still->sender);
  }
  return true;
}

// Releases the senders waiting on this task with result 0. Slots in serving are nulled but kept,
// so a ServeOneSent still running can pop its own.
void AnswerPendingSends(Task* t) {
  for (SentMessage* sm : t->user->sentIn) {
    sm->result = 0;
    sm->done = true;
    TaskWake(sm->sender);
  }
  t->user->sentIn.clear();
  for (SentMessage*& sm : t->user->serving) {
    if (!sm) continue;
    sm->result = 0;
    sm->done = true;
    TaskWake(sm->sender);
    sm = nullptr;
  }
}

void UserWaitUntil(const char* what, HWND hwnd, const std::function<bool()>& pred,
                   bool waitsForInput) {
  Task* self = CurrentTask();
  for (;;) {
    if (ServeOneSent(self)) continue;
    if (pred()) return;
    // Without a current task there is nothing to block, so the wait returns with pred still false.
    if (!self) return;
    self->user->waitHwnd = hwnd;
    TaskBlock(what, waitsForInput);
  }
}

}  // namespace win16

using namespace win16;

LRESULT WINAPI SendMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    Broadcast(uMsg, wParam, lParam);
    return 0;
  }
  Window* w = WinGet(hwnd);
  if (!w) return 0;
  Task* self = CurrentTask();
  // A direct call does not pass through serving, so it does not change what InSendMessage reports.
  if (!w->task || (self && w->task == self->htask)) return CallProc(w, uMsg, wParam, lParam);
  if (!self) {
    // A thread that is no task (the host's, between the tasks' turns) would
    // run the procedure outside its task, beside the task's own thread.
    std::fprintf(stderr,
                 "win16: SendMessage(%04X, 0x%04X) refused: called outside a task, for a window of task %04X\n",
                 unsigned(hwnd), uMsg, unsigned(w->task));
    return 0;
  }
  return SendToTask(self, w, uMsg, wParam, lParam);
}

BOOL WINAPI PostMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> targets = WinChildren(WinDesktop());
    // Each window's result is ignored: the broadcast returns TRUE even if some queue is full.
    for (HWND h : targets) PostMessage(h, uMsg, wParam, lParam);
    return TRUE;
  }
  Task* t = nullptr;
  if (hwnd == 0) {
    t = CurrentTask();
  } else {
    Window* w = WinGet(hwnd);
    if (!w) return FALSE;
    t = TaskFromHandle(w->task);
  }
  if (!t) return FALSE;
  if (t->user->posted.size() >= kQueueLimit) return FALSE;
  POINT pt;
  GetCursorPos(&pt);
  t->user->posted.push_back(MSG{hwnd, uMsg, wParam, lParam, Win16ClockNow(), pt});
  t->user->changedBits |= QS_POSTMESSAGE;
  TaskWake(t);
  return TRUE;
}

BOOL WINAPI PostAppMessage(HTASK htask, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  Task* t = TaskFromHandle(htask);
  if (!t || t->user->posted.size() >= kQueueLimit) return FALSE;
  POINT pt;
  GetCursorPos(&pt);
  t->user->posted.push_back(MSG{0, uMsg, wParam, lParam, Win16ClockNow(), pt});
  t->user->changedBits |= QS_POSTMESSAGE;
  TaskWake(t);
  return TRUE;
}

BOOL WINAPI GetMessage(MSG FAR* lpmsg, HWND hwnd, UINT uMsgFilterMin, UINT uMsgFilterMax) {
  Task* self = CurrentTask();
  if (!self || !lpmsg) return FALSE;
  // Being woken does not promise a matching message, so each pass serves sends and looks again
  // before blocking.
  for (;;) {
    ServeAllSent(self);
    if (PeekCore(self, lpmsg, hwnd, uMsgFilterMin, uMsgFilterMax, true))
      return lpmsg->message != WM_QUIT;
    self->user->waitHwnd = hwnd;
    TaskBlock("GetMessage", true);
  }
}

BOOL WINAPI PeekMessage(MSG FAR* lpmsg, HWND hwnd, UINT uFilterFirst, UINT uFilterLast,
                        UINT fuRemove) {
  Task* self = CurrentTask();
  if (!self || !lpmsg) return FALSE;
  bool remove = (fuRemove & PM_REMOVE) != 0;
  ServeAllSent(self);
  if (PeekCore(self, lpmsg, hwnd, uFilterFirst, uFilterLast, remove)) return TRUE;
  if (fuRemove & PM_NOYIELD) return FALSE;
  // Only another task or the host thread can send, post, put input or make
  // a window need painting: when none of them ran, the queue is as empty
  // as it was.
  if (!TaskPoll()) return FALSE;
  // The tasks that ran may have sent messages, and these go before the second look.
  ServeAllSent(self);
  return PeekCore(self, lpmsg, hwnd, uFilterFirst, uFilterLast, remove) ? TRUE : FALSE;
}

void WINAPI WaitMessage() {
  Task* self = CurrentTask();
  if (!self) return;
  MSG m;
  // Looks without removing, so the message found stays for the next retrieval; m is only scratch
  // space.
  UserWaitUntil("WaitMessage", 0, [self, &m] { return PeekCore(self, &m, 0, 0, 0, false); }, true);
}

LONG WINAPI DispatchMessage(const MSG FAR* lpmsg) {
  if (!lpmsg || !lpmsg->hwnd) return 0;
  Window* w = WinGet(lpmsg->hwnd);
  if (!w) return 0;
  return LONG(CallProc(w, lpmsg->message, lpmsg->wParam, lpmsg->lParam));
}

void WINAPI PostQuitMessage(int nExitCode) {
  Task* self = CurrentTask();
  if (!self) return;
  // A flag rather than a queue entry: it is not subject to kQueueLimit, and a second call before
  // retrieval just replaces the exit code.
  self->user->quit = true;
  self->user->quitCode = nExitCode;
}

BOOL WINAPI InSendMessage() {
  Task* self = CurrentTask();
  return self && !self->user->serving.empty() && self->user->serving.back() != nullptr;
}

void WINAPI ReplyMessage(LRESULT lResult) {
  Task* self = CurrentTask();
  if (!self || self->user->serving.empty()) return;
  SentMessage* sm = self->user->serving.back();
  if (!sm) return;
  // Clearing the slot makes ServeOneSent drop the procedure's later return value, and makes
  // InSendMessage false from here on.
  self->user->serving.back() = nullptr;
  sm->result = lResult;
  sm->done = true;
  TaskWake(sm->sender);
  TaskHandTo(sm->sender);
}

DWORD WINAPI GetMessagePos() {
  Task* self = CurrentTask();
  return self ? self->user->lastPos : 0;
}

LONG WINAPI GetMessageTime() {
  Task* self = CurrentTask();
  return self ? LONG(self->user->lastTime) : 0;
}

DWORD WINAPI GetQueueStatus(UINT fuFlags) {
  Task* self = CurrentTask();
  if (!self) return 0;
  UINT now = 0;
  if (!self->user->posted.empty() || self->user->quit) now |= QS_POSTMESSAGE;
  if (!self->user->sentIn.empty()) now |= QS_SENDMESSAGE;
  if (InputWaitingFor(self)) now |= QS_INPUT;
  MSG m;
  if (PaintPeek(self, 0, 0, 0, &m)) now |= QS_PAINT;
  // The low word holds what changed, the high word what is waiting now. Only the bits asked for
  // are cleared: after one post, a first call shows QS_POSTMESSAGE in both words, and a second
  // one, with nothing new or retrieved, only in the high word.
  UINT changed = self->user->changedBits & fuFlags;
  self->user->changedBits &= ~fuFlags;
  return MAKELONG(changed, now & fuFlags);
}

BOOL WINAPI GetInputState() {
  Task* self = CurrentTask();
  return self && InputWaitingFor(self);
}

LRESULT WINAPI CallWindowProc(WNDPROC wndprcPrev, HWND hwnd, UINT uMsg, WPARAM wParam,
                              LPARAM lParam) {
  // A null procedure gives 0 here, whereas CallProc falls back to DefWindowProc.
  if (!wndprcPrev) return 0;
  return wndprcPrev(hwnd, uMsg, wParam, lParam);
}
