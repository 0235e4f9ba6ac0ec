// Tasks and the scheduler. Every task runs on a host thread of its own; a
// baton (a turn per thread, given from one to the next) lets exactly one of
// them, or the host thread, run at a time. A task gives the baton away only
// at its yield points, and the next one is chosen by a fixed rule (round
// robin in order of creation among the tasks that have a reason to run), so
// every run gives the same order of events.
#include "kernel/task.h"
#include "win16/accounting.h"
#include "win16/clock.h"
#include "win16/run.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <exception>
#include <linux/futex.h>
#include <new>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>

#include "kernel/handles.h"
#include "win16/dosmount.h"
#include "win16/exhausted.h"

namespace win16 {

namespace {

Turn gHostTurn;             // the host thread's turn
std::vector<Task*> gTasks; // live tasks in order of creation
std::vector<Task*> gDead;  // ended tasks whose threads are still to be joined
std::size_t gLastIndex = 0;
bool gInRun = false;
bool gStopping = false;
Task* gAppTask = nullptr;
int gAppExit = 0;
bool gAppEnded = false;
bool gStopAsked = false;   // Win16StopRun or a stall chose the run's code
int gStopCode = 0;
std::string gStallMessage;
HandlePool gTaskHandles(0x0400, 0x07F8, 8);
HandlePool gInstanceHandles(0x0800, 0x0FF8, 8);
std::function<Win16IdleResult(const Win16IdleInfo&)> gIdleHook;
// The shell that may outlive the program's task, and whether it is to.
std::string gShellModule;
std::function<bool()> gShellStays;
bool gSessionKept = false;  // the program ended and the shell keeps the run
std::function<bool(const Win16IdleInfo&)> gPollHook;
std::vector<Win16TaskReport> gReports;
std::vector<LayerHooks> gLayers;  // lowest layer first
bool gStarted = false;
thread_local Task* tCurrent = nullptr;

// Passes the baton from the calling thread to next (nullptr: the host).
void PassBaton(Task* next) {
  if (next) {
    // The task may run to its end and be freed before Give returns.
    std::shared_ptr<Turn> turn = next->turn;
    turn->Give();
  } else {
    gHostTurn.Give();
  }
}

// Waits on the calling task's thread until the baton comes back to it,
// then makes the task's DOS state (current drive and directories) live.
void AwaitBaton(Task* self) {
  self->turn->Take();
  DosSwapCurrent(&self->dos);
}

// The next task that is ready, in round-robin order after the one that ran
// last; nullptr when none is.
Task* PickReady() {
  std::size_t n = gTasks.size();
  if (n == 0) return nullptr;
  std::size_t k = gLastIndex % n;
  for (std::size_t i = 1; i <= n; ++i) {
    if (++k == n) k = 0;
    Task* t = gTasks[k];
    if (t->state == TaskState::Ready || t->state == TaskState::New) return t;
  }
  return nullptr;
}

// The code of a task that the environment ends: the code the run was
// stopped with, or WIN16_EXIT_STALLED when it ends because its program did.
int ForcedCode() { return gStopAsked ? gStopCode : WIN16_EXIT_STALLED; }

// Makes the run end with code: every task is ended as at the end of a run.
// The first request stands; one made while the run already ends (its
// program's task ended or ends, it stalled, or it was stopped) changes
// nothing.
void AskStop(int code) {
  if (gStopping) return;
  if (gAppEnded) {
    if (!gSessionKept) return;  // a session kept by its shell can still be stopped
  } else if (gAppTask && gAppTask->ending) {
    return;
  }
  gStopping = true;
  gStopAsked = true;
  gStopCode = code;
}

void NoteRunning(Task* t) {
  for (std::size_t i = 0; i < gTasks.size(); ++i) {
    if (gTasks[i] == t) gLastIndex = i;
  }
}

// Whether a task that polls while no other task can run hands the baton to
// the host thread. The poll hook, when there is one, decides, and lets the
// time pass that the turn would have let pass; without it, an idle hook
// is called on every such poll, and without either the clock moves on by
// the 10 ms of an idle turn that nothing waits for.
bool HostTurnWanted() {
  if (gPollHook) return gPollHook(Win16IdleInfo{true, Win16ClockNow()});
  if (gIdleHook) return true;
  Win16ClockAdvance(10);
  return false;
}

// A task that is to wait or that runs again while the run ends (a stop was
// asked for, or its program's task ended) unwinds from there, unless it is
// leaving through Win16ExitTask already.
void UnwindIfStopping(Task* self) {
  if (gStopping && !self->exiting) {
    self->forced = true;
    throw TaskUnwind{};
  }
}

// Passes the baton from the running task to next (nullptr: the host) and
// returns when the task runs again.
void SwitchTo(Task* self, Task* next) {
  PassBaton(next);
  AwaitBaton(self);
  self->state = TaskState::Running;
  UnwindIfStopping(self);
}

// Gives up the baton from the running task (whose state says why) to the
// next ready task or the host, and returns when this task runs again:
// true then, false when it is the next itself and kept the baton.
bool Reschedule(Task* self) {
  if (!self->yielded) {
    self->yielded = true;
    if (self->starter) {
      TaskWake(self->starter);
      self->starter = nullptr;
    }
  }
  Task* next = PickReady();
  if (!next && self->state == TaskState::Polling && !HostTurnWanted()) {
    // Nothing else can run and the host has nothing to do: the poll is an
    // idle turn taken without the host, and the polling tasks go on in
    // their round-robin order, this one keeping the baton when it is alone.
    int ready = 0;
    for (Task* t : gTasks) {
      if (t->state == TaskState::Polling) t->state = TaskState::Ready;
      if (t->state == TaskState::Ready || t->state == TaskState::New) ++ready;
    }
    // When this one is the only one that can run, the pick is plain.
    next = ready == 1 ? self : PickReady();
  }
  if (next == self) {
    self->state = TaskState::Running;
    return false;
  }
  if (next) NoteRunning(next);
  SwitchTo(self, next);
  return true;
}

// Frees what a task that ends holds: each layer's part, lowest first, then
// the kernel's own.
void ReleaseTask(Task* t, bool forced) {
  for (const LayerHooks& layer : gLayers) {
    if (layer.taskEnded) layer.taskEnded(t, forced);
  }
  ProcInstanceTaskEnded(t);
  LocalHeapTaskEnded(t);
  GlobalTaskEnded(t);
  AtomTaskEnded(t);
}

// Ends a task on its own thread: frees what it holds, reports leftovers.
void EndTask(Task* t, int code) {
  t->exitCode = code;
  for (const LayerHooks& layer : gLayers) {
    if (layer.taskEnding) layer.taskEnding(t);
  }
  Win16Usage held = t->usage;
  ReleaseTask(t, t->forced);
  // What the task itself still held when it ended, before the environment
  // freed it (windows destroyed at the end count as left behind).
  Win16TaskReport report;
  report.module = t->module ? t->module->name : std::string();
  report.task = t->htask;
  report.instance = t->hInstance;
  report.exitCode = code;
  report.endedByEnvironment = t->forced;
  report.leftovers = held;
  if (held.Total() > 0 && !t->forced) {
    std::fprintf(stderr, "win16: task %s (%04X) ended leaving %s\n", report.module.c_str(),
                 unsigned(t->htask), held.Describe().c_str());
  }
  gReports.push_back(report);
  if (t->module) {
    if (--t->module->instances == 0) t->module->hModule = 0;
  }
  if (t == gAppTask) {
    gAppEnded = true;
    gAppExit = code;
  }
  if (t->starter) {
    TaskWake(t->starter);
    t->starter = nullptr;
  }
}

void TaskThreadMain(Task* t) {
  tCurrent = t;
  AwaitBaton(t);
  t->state = TaskState::Running;
  int code = 0;
  if (!gStopping) {
    try {
      std::vector<char> cmd(t->cmdLine.begin(), t->cmdLine.end());
      cmd.push_back('\0');
      code = t->module->winMain(t->hInstance, t->hPrevInstance, cmd.data(), t->nCmdShow);
    } catch (const TaskUnwind&) {
      code = t->exiting ? t->exitCode : ForcedCode();
    } catch (...) {
      // What escapes the program's code (memory or a system resource ran
      // out in the environment's calls) ends the task with code 1, as
      // AllocOrExit's end does; an exception must not leave the thread.
      // What it held is the environment's to free, without calling its
      // procedures again.
      char text[WIN16_FAILURE_TEXT];
      std::fprintf(stderr, "win16: task %s ended: %s\n", t->module->name.c_str(),
                   Win16DescribeFailure(text, sizeof text));
      t->forced = true;
      code = 1;
    }
  } else {
    t->forced = true;
    code = ForcedCode();
  }
  t->ending = true;
  try {
    try {
      EndTask(t, code);
    } catch (const TaskUnwind&) {
      // A procedure called while the task ended tried to wait during the end
      // of the run; what is left is freed without it.
      t->forced = true;
      ReleaseTask(t, true);
    }
    gDead.reserve(gDead.size() + 1);
  } catch (...) {
    // The task cannot be ended in order (memory ran out while its windows
    // and blocks were freed): the run cannot go on, so the process ends,
    // with what was written put on the disk first.
    char text[WIN16_FAILURE_TEXT];
    std::fprintf(stderr, "win16: task %s could not end: %s\n", t->module->name.c_str(),
                 Win16DescribeFailure(text, sizeof text));
    Win16EndProcess(1);
  }
  t->state = TaskState::Ended;
  for (std::size_t i = 0; i < gTasks.size(); ++i) {
    if (gTasks[i] == t) {
      gTasks.erase(gTasks.begin() + long(i));
      if (gLastIndex >= i && gLastIndex > 0) --gLastIndex;
      break;
    }
  }
  gDead.push_back(t);
  gTaskHandles.Free(t->htask);
  gInstanceHandles.Free(t->hInstance);
  Task* next = gStopping ? nullptr : PickReady();
  if (next) NoteRunning(next);
  tCurrent = nullptr;
  PassBaton(next);
}

// The stall report: one line per task naming what it waits in and, as the
// layers above tell, where (USER: the window).
std::string StallReport() {
  std::string msg = "win16: stopped: every task waits for input that will never come";
  for (Task* t : gTasks) {
    msg += "\n  task ";
    msg += t->module ? t->module->name : "?";
    msg += " waits in ";
    msg += t->waitWhat && *t->waitWhat ? t->waitWhat : "a wait";
    for (const LayerHooks& layer : gLayers) {
      if (layer.describeWait) msg += layer.describeWait(t);
    }
  }
  return msg;
}

void JoinDead() {
  for (Task* t : gDead) {
    if (t->thread.joinable()) t->thread.join();
    for (const LayerHooks& layer : gLayers) {
      if (layer.taskFreed) layer.taskFreed(t);
    }
    delete t;
  }
  gDead.clear();
}

}  // namespace

void Turn::Give() {
  // What the giver did before is seen by the taker (release, acquire).
  if (state_.exchange(1, std::memory_order_acq_rel) == 2)
    syscall(SYS_futex, &state_, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

void Turn::Take() {
  std::uint32_t expected = 0;
  if (state_.compare_exchange_strong(expected, 2, std::memory_order_acquire)) {
    // Not given yet: sleep until it is (a wake may come early or spuriously).
    while (state_.load(std::memory_order_acquire) == 2)
      syscall(SYS_futex, &state_, FUTEX_WAIT_PRIVATE, 2u, nullptr, nullptr, 0);
  }
  state_.store(0, std::memory_order_relaxed);
}

Task* CurrentTask() { return tCurrent; }
HTASK CurrentTaskHandle() { return tCurrent ? tCurrent->htask : 0; }
const std::vector<Task*>& AllTasks() { return gTasks; }
Task* AppTask() { return gAppTask; }

Task* TaskFromHandle(HTASK htask) {
  if (!htask) return nullptr;
  for (Task* t : gTasks) {
    if (t->htask == htask) return t;
  }
  return nullptr;
}

Task* TaskOfInstance(HINSTANCE hInstance) {
  if (!hInstance) return nullptr;
  for (Task* t : gTasks) {
    if (t->hInstance == hInstance) return t;
  }
  return nullptr;
}

bool InstanceExists(HINSTANCE hInstance) { return TaskOfInstance(hInstance) != nullptr; }

Module* ModuleOfInstance(HINSTANCE hInstance) {
  Task* t = TaskOfInstance(hInstance);
  return t ? t->module : nullptr;
}

void TaskWake(Task* t) {
  if (t && (t->state == TaskState::Blocked || t->state == TaskState::Polling)) {
    t->state = TaskState::Ready;
  }
}

void TaskBlock(const char* what, bool waitsForInput) {
  Task* self = tCurrent;
  if (!self) return;
  UnwindIfStopping(self);
  self->state = TaskState::Blocked;
  self->waitWhat = what;
  self->waitsForInput = waitsForInput;
  Reschedule(self);
  self->waitsForInput = false;
}

bool TaskPoll() {
  Task* self = tCurrent;
  if (!self) return false;
  UnwindIfStopping(self);
  self->state = TaskState::Polling;
  self->waitWhat = "PeekMessage";
  return Reschedule(self);
}

void TaskHandTo(Task* t) {
  Task* self = tCurrent;
  if (!self || !t || t == self) return;
  self->state = TaskState::Ready;
  NoteRunning(t);
  SwitchTo(self, t);
}

Task* TaskCreate(Module* m, const char* cmdLine, int nCmdShow) {
  HTASK ht = gTaskHandles.Allocate();
  HINSTANCE hi = gInstanceHandles.Allocate();
  if (!ht || !hi) {
    if (ht) gTaskHandles.Free(ht);
    if (hi) gInstanceHandles.Free(hi);
    std::fprintf(stderr, "win16: cannot start a task: no task handle is left\n");
    return nullptr;
  }
  // Everything the task takes before its thread runs is given back when
  // memory or the thread cannot be had, so a failed start leaves nothing.
  Task* t = nullptr;
  std::size_t layersDone = 0;
  bool listed = false;
  bool counted = false;
  const char* what = "no memory for it is left";
  char reason[WIN16_FAILURE_TEXT] = "";
  try {
    t = new Task;
    t->htask = ht;
    t->hInstance = hi;
    t->module = m;
    t->cmdLine = cmdLine ? cmdLine : "";
    t->nCmdShow = nCmdShow;
    // A task started by another starts in that one's current directories.
    if (tCurrent) {
      t->dos = tCurrent->dos;
    } else {
      DosCurrentInit(&t->dos);
    }
    // hPrevInstance: the most recent copy of the same module that still runs.
    for (Task* o : gTasks) {
      if (o->module == m) t->hPrevInstance = o->hInstance;
    }
    if (m->instances++ == 0) {
      static WORD nextModule = 0x0200;
      m->hModule = nextModule;
      nextModule = WORD(nextModule >= 0x03F8 ? 0x0200 : nextModule + 8);
    }
    counted = true;
    for (const LayerHooks& layer : gLayers) {
      if (layer.taskCreated) layer.taskCreated(t);
      ++layersDone;
    }
    gTasks.push_back(t);
    listed = true;
    what = "no thread could be made";
    if (ThreadStartShouldFail()) {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    t->thread = std::thread(TaskThreadMain, t);
    return t;
  } catch (const std::system_error& e) {
    std::snprintf(reason, sizeof reason, "%s", e.what());
  } catch (const std::bad_alloc&) {
    what = "no memory for it is left";
  }
  if (listed) gTasks.pop_back();
  if (t) {
    for (std::size_t i = 0; i < layersDone; ++i) {
      if (gLayers[i].taskFreed) gLayers[i].taskFreed(t);
    }
    if (counted && --m->instances == 0) m->hModule = 0;
    delete t;
  }
  gTaskHandles.Free(ht);
  gInstanceHandles.Free(hi);
  if (reason[0]) {
    std::fprintf(stderr, "win16: cannot start a task: %s (%s)\n", what, reason);
  } else {
    std::fprintf(stderr, "win16: cannot start a task: %s\n", what);
  }
  return nullptr;
}

void Account(Task* t, Win16Resource kind, int delta) {
  if (t) t->usage.count[kind] += delta;
}

}  // namespace win16

using namespace win16;

// ---------------------------------------------------------------------------
// API

void WINAPI Yield() { TaskPoll(); }

HTASK WINAPI GetCurrentTask() { return CurrentTaskHandle(); }

UINT WINAPI GetNumTasks() { return UINT(gTasks.size()); }

BOOL WINAPI IsTask(HTASK htask) { return TaskFromHandle(htask) != nullptr; }

void Win16ExitTask(int exitCode) {
  Task* self = tCurrent;
  if (!self) {
    // The host thread (before, after or between the tasks' turns) ends the
    // process.
    std::fprintf(stderr, "win16: Win16ExitTask called outside a task\n");
    Win16EndProcess(exitCode);
  }
  self->exiting = true;
  self->exitCode = exitCode;
  throw TaskUnwind{};
}

void Win16EndProcess(int exitCode) {
  // The DOS layer's handles are closed first so that what was written,
  // staged bytes included, is on the disk; the other threads stay where they
  // wait for the baton.
  std::fflush(stdout);
  std::fflush(stderr);
  DosReset();
  std::_Exit(exitCode & 0xFF);
}

void Win16StopRun(int code) {
  if (!gInRun) {
    std::fprintf(stderr, "win16: Win16StopRun called outside a run\n");
    return;
  }
  AskStop(code);
  // A task that asks ends at once, as every other task will; one that is
  // already ending (a window procedure called while its windows are
  // destroyed) finishes its end.
  Task* self = tCurrent;
  if (self && !self->exiting && !self->ending) {
    self->forced = true;
    throw TaskUnwind{};
  }
}

int Win16Usage::Total() const {
  int n = 0;
  for (int c : count) n += c;
  return n;
}

std::string Win16Usage::Describe() const {
  static const char* const names[WIN16_RES_COUNT][2] = {
      {"window", "windows"},
      {"class", "classes"},
      {"global block", "global blocks"},
      {"local block", "local blocks"},
      {"atom reference", "atom references"},
      {"hook", "hooks"},
      {"procedure instance", "procedure instances"},
      {"GDI object", "GDI objects"},
  };
  std::string s;
  for (int k = 0; k < WIN16_RES_COUNT; ++k) {
    if (count[k] == 0) continue;
    if (!s.empty()) s += ", ";
    s += std::to_string(count[k]) + " " + names[k][count[k] == 1 ? 0 : 1];
  }
  return s.empty() ? "nothing" : s;
}

bool Win16TaskUsage(HTASK htask, Win16Usage* usage) {
  Task* t = TaskFromHandle(htask);
  if (!t) return false;
  if (usage) *usage = t->usage;
  return true;
}

const std::vector<Win16TaskReport>& Win16EndedTasks() { return gReports; }

void Win16Account(HTASK htask, Win16Resource kind, int delta) {
  Account(TaskFromHandle(htask), kind, delta);
}

namespace win16 {

void AddLayerHooks(const LayerHooks& hooks) { gLayers.push_back(hooks); }

void MarkStarted() { gStarted = true; }

}  // namespace win16

void Win16SetIdleHook(std::function<Win16IdleResult(const Win16IdleInfo&)> hook) {
  gIdleHook = std::move(hook);
}

void Win16SetPollHook(std::function<bool(const Win16IdleInfo&)> hook) { gPollHook = std::move(hook); }

bool Win16TaskWaitsForInput(HTASK htask) {
  Task* t = TaskFromHandle(htask);
  return t && t->state == TaskState::Blocked && t->waitsForInput;
}

const std::string& Win16StallMessage() { return gStallMessage; }

HINSTANCE Win16StartModule(const char* moduleName, const char* cmdLine, int nCmdShow) {
  Module* m = ModuleFind(moduleName);
  if (!m) return 0;
  Task* t = TaskCreate(m, cmdLine, nCmdShow);
  return t ? t->hInstance : 0;
}

namespace win16 {
namespace {
// Whether the run goes on after the program's task ended: the session shell
// still runs and is to stay.
bool ShellOutlivesProgram() {
  if (gShellModule.empty() || !gShellStays) return false;
  bool runs = false;
  for (Task* t : gTasks) runs = runs || (t->module && t->module->name == gShellModule);
  return runs && gShellStays();
}
}  // namespace
}  // namespace win16

void Win16SetSessionShell(const char* moduleName, std::function<bool()> stays) {
  gShellModule = moduleName ? moduleName : "";
  for (char& c : gShellModule) c = char(std::toupper(static_cast<unsigned char>(c)));
  gShellStays = std::move(stays);
}

namespace {

// The host thread's turn when no task is ready: the idle hook runs; then
// polling tasks run again (the clock moved on by 10 ms unless the hook lets
// time pass), and a run in which every task waits, with nothing more to
// come, stops as stalled. The task to run next, or null to look again.
Task* IdleTurn() {
  bool polling = false;
  for (Task* t : gTasks) polling = polling || t->state == TaskState::Polling;
  Win16IdleResult r = WIN16_IDLE_NOTHING_MORE;
  if (gIdleHook) r = gIdleHook(Win16IdleInfo{polling, Win16ClockNow()});
  if (gStopping) return nullptr;  // the hook stopped the run
  if (Task* next = PickReady()) return next;
  if (polling) {
    if (r == WIN16_IDLE_NOTHING_MORE || !gIdleHook) Win16ClockAdvance(10);
    for (Task* t : gTasks) {
      if (t->state == TaskState::Polling) t->state = TaskState::Ready;
    }
    return PickReady();
  }
  if (r == WIN16_IDLE_NOTHING_MORE && gAppEnded) {
    gStopping = true;  // only the session shell was left: the session ends
  } else if (r == WIN16_IDLE_NOTHING_MORE) {
    gStallMessage = StallReport();
    std::fprintf(stderr, "%s\n", gStallMessage.c_str());
    AskStop(WIN16_EXIT_STALLED);
  }
  return nullptr;
}

}  // namespace

int Win16Run(const char* moduleName, const char* cmdLine, int nCmdShow) {
  if (gInRun || tCurrent) {
    std::fprintf(stderr, "win16: Win16Run called during a run\n");
    return -1;
  }
  if (!gStarted) {
    std::fprintf(stderr, "win16: Win16Run called before Win16Startup\n");
    return -1;
  }
  Module* m = ModuleFind(moduleName);
  if (!m) {
    std::fprintf(stderr, "win16: no module %s is registered\n", moduleName ? moduleName : "(null)");
    return -1;
  }
  gInRun = true;
  gStopping = false;
  gStopAsked = false;
  gStopCode = 0;
  gStallMessage.clear();
  gAppEnded = false;
  gSessionKept = false;
  gAppExit = 0;
  gAppTask = TaskCreate(m, cmdLine, nCmdShow);
  if (!gAppTask) {
    // TaskCreate said why; nothing ran. The program ends as when its
    // memory runs out.
    gInRun = false;
    return 1;
  }

  // The host holds the baton as the run begins, and after a turn in which
  // it passed the baton to nobody.
  bool passed = false;
  for (;;) {
    if (passed) gHostTurn.Take();
    passed = false;
    DosSwapCurrent(nullptr);
    JoinDead();
    if (gTasks.empty()) break;
    if (gAppEnded && !gStopping) {
      if (ShellOutlivesProgram()) {
        gSessionKept = true;
      } else {
        gStopping = true;
      }
    }
    if (gStopping) {
      // End the remaining tasks one by one: each unwinds from its wait.
      Task* t = gTasks.front();
      NoteRunning(t);
      PassBaton(t);
      passed = true;
      continue;
    }
    Task* next = PickReady();
    if (!next) {
      try {
        next = IdleTurn();
      } catch (...) {
        // The host's own turn (the script, a screenshot) ran out of memory:
        // the run stops as a program that runs out of memory does, every
        // task ended in order.
        char text[WIN16_FAILURE_TEXT];
        std::fprintf(stderr, "win16: the run stops: %s\n", Win16DescribeFailure(text, sizeof text));
        AskStop(1);
        next = nullptr;
      }
      if (!next) continue;
    }
    NoteRunning(next);
    PassBaton(next);
    passed = true;
  }
  JoinDead();
  gInRun = false;
  gStopping = false;
  gAppTask = nullptr;
  return gStopAsked ? gStopCode : gAppExit;
}

void Win16Reset() {
  if (gInRun || tCurrent) {
    std::fprintf(stderr, "win16: Win16Reset called during a run\n");
    return;
  }
  for (const LayerHooks& layer : gLayers) {
    if (layer.reset) layer.reset();
  }
  GlobalReset();
  LocalReset();
  AtomReset();
  ClockReset();
  AllocFailReset();
  gReports.clear();
  gTaskHandles.Reset();
  gInstanceHandles.Reset();
  gIdleHook = nullptr;
  gPollHook = nullptr;
  gShellModule.clear();
  gShellStays = nullptr;
  gStallMessage.clear();
  gLastIndex = 0;
}
