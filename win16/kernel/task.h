// Tasks, modules and instances as KERNEL keeps them, and the scheduler that
// lets exactly one task thread run at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "win16/accounting.h"
#include "win16/dosmount.h"
#include "win16/module.h"
#include "win16/run.h"

namespace win16 {

struct Task;

// A registered module.
struct Module {
  std::string name;         // upper case
  std::string description;
  WORD heapSize = 2048;
  WORD stackSize = 8192;
  std::function<int(HINSTANCE, HINSTANCE, LPSTR, int)> winMain;
  std::vector<Win16Export> exports;
  std::string dosPath;
  HMODULE hModule = 0;      // handle while an instance runs, else 0
  int instances = 0;
};

enum class TaskState {
  New,      // created, has not run yet
  Running,  // holds the baton
  Ready,    // can run and has a reason to
  Polling,  // can run, but only polls (PeekMessage, Yield)
  Blocked,  // waits until woken
  Ended,
};

// USER's state of a task (its queue), defined by USER (user/queue.h).
struct TaskUserState;

// A thread's turn to hold the baton: given by the thread that holds it,
// taken by the one thread it belongs to. A pass costs one wake, and only
// when the taker already sleeps; the taker sleeps only when the turn has
// not come yet. (A condition variable under a mutex costs a second wake
// for every pass, as the woken thread takes the mutex back marked as
// contended.)
class Turn {
 public:
  void Give();
  void Take();

 private:
  // 0: not given, nobody sleeps; 1: given; 2: the taker sleeps.
  std::atomic<std::uint32_t> state_{0};
};

struct Task {
  HTASK htask = 0;
  HINSTANCE hInstance = 0;
  HINSTANCE hPrevInstance = 0;
  Module* module = nullptr;
  std::string cmdLine;
  int nCmdShow = 1;
  std::thread thread;
  // What the task's thread waits on for the baton. Shared, so that a thread
  // that has just passed the baton can still wake it when the task has
  // already run to its end and been freed.
  std::shared_ptr<Turn> turn = std::make_shared<Turn>();
  TaskState state = TaskState::New;
  // What the task waits for, for the stall report: the name of the call
  // (a literal, set on every poll, so nothing is copied).
  const char* waitWhat = nullptr;
  bool waitsForInput = false;
  // WinExec: the task that waits for this one's first yield.
  Task* starter = nullptr;
  bool yielded = false;
  int exitCode = 0;
  bool exiting = false;   // Win16ExitTask under way
  bool ending = false;    // its end (windows destroyed, memory freed) under way
  bool forced = false;    // ended by the environment
  Win16Usage usage;
  std::map<FARPROC, int> procInstances;
  TaskUserState* user = nullptr;  // made and freed by USER (LayerHooks)
  // The task's current drive and directories, live while it runs.
  DosCurrent dos;
};

// The task that runs (nullptr on the host thread).
Task* CurrentTask();
Task* TaskFromHandle(HTASK htask);
const std::vector<Task*>& AllTasks();
// The task charged with what the caller allocates: the running task, or
// the first task when the host calls (before or after a run: 0).
HTASK CurrentTaskHandle();

// Thrown through a task's own frames to end it (Win16ExitTask, or the end of
// a run); caught at the bottom of the task's thread and nowhere else.
struct TaskUnwind {};

// Scheduling primitives, for the running task.
// Makes a blocked or polling task ready to run.
void TaskWake(Task* t);
// Blocks the running task until TaskWake; `what` names the wait.
void TaskBlock(const char* what, bool waitsForInput);
// Lets every other ready task run, then the idle hook; returns afterwards.
// False when the caller kept the baton all along: no other task and not
// the host thread ran in between.
bool TaskPoll();
// Hands the baton straight to t (which must be ready); the caller stays
// ready and continues when scheduled again.
void TaskHandTo(Task* t);

// Creates a task for a module (state New); it first runs when scheduled.
// Returns nullptr, having said why on stderr and taken nothing, when no
// handle, no memory for its record or no host thread is to be had.
Task* TaskCreate(Module* m, const char* cmdLine, int nCmdShow);

// Accounting.
void Account(Task* t, Win16Resource kind, int delta);

// Module registry.
Module* ModuleFind(const char* name);
Module* ModuleOfInstance(HINSTANCE hInstance);
Task* TaskOfInstance(HINSTANCE hInstance);
// Whether an instance is running.
bool InstanceExists(HINSTANCE hInstance);

// What a layer above the kernel does with a task (when it is made, when it
// ends, when its record goes), for the stall report and when the
// environment is reset. Each layer adds its hooks once, at start-up
// (Win16Startup), the lowest layer first, and they run in that order. Each
// pointer may be null.
struct LayerHooks {
  // A task was made (it has not run yet): the layer's per-task state.
  void (*taskCreated)(Task* t);
  // Before the task's leftovers are counted: what passes to another
  // instance of its module.
  void (*taskEnding)(Task* t);
  // Frees what the task holds of the layer; forced: the task's procedures
  // are not called any more. May be called a second time, forced, when a
  // procedure called during the first call tried to wait at the end of a run.
  void (*taskEnded)(Task* t, bool forced);
  // The task's record goes, after its end: the last of its per-task state.
  void (*taskFreed)(Task* t);
  // Forgets everything of the layer, for Win16Reset.
  void (*reset)();
  // For the stall report, on the host thread: where the task waits, as a
  // phrase that follows "waits in GetMessage" (USER: " at window ...").
  std::string (*describeWait)(Task* t);
};
void AddLayerHooks(const LayerHooks& hooks);
// Marks the environment as started (every layer's hooks added); Win16Run
// refuses to run before.
void MarkStarted();

// The kernel's own parts of a task's end and of a reset.
void LocalHeapTaskEnded(Task* t);
void GlobalTaskEnded(Task* t);
void AtomTaskEnded(Task* t);
void ProcInstanceTaskEnded(Task* t);
void GlobalReset();
void LocalReset();
void AtomReset();
void ClockReset();
void AllocFailReset();

// True when the next allocation is to fail (test control).
bool AllocShouldFail();
// Whether the next task's thread is to fail to start (Win16FailThreadStarts).
bool ThreadStartShouldFail();

// The first task started by the current run; 0 when none.
Task* AppTask();

}  // namespace win16
