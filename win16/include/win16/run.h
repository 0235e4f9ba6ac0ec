// Running the environment from the host: the run of a program's task and
// the tasks it starts, stopping it, the scheduler's idle hook and the reset
// between runs. Called by the host entry, the display and script code and
// tests; never by a program running in the environment.
//
// Threading: every task runs on a host thread of its own and exactly one
// of them (or the host thread that called Win16Run, while it runs the idle
// hook) runs at any time. The functions here and in the other host headers
// (clock.h, inject.h, screenstate.h, accounting.h) may be called by
// whoever runs: a task, the idle hook, or the host before and after
// Win16Run. The idle hook reads windows through their records
// (win16/user/window.h: text, class, rectangles, state) rather than by
// sending messages: SendMessage from a thread that is no task, for a window
// of a task, is refused (it returns 0 and says so on stderr), since the
// procedure would run outside its task.
#pragma once

#include <functional>
#include <string>

#include "win16/kernel.h"

// Starts the environment: joins its layers (GDI, USER) to the kernel's task
// ends and resets. Called once before the first run (Win16HostMain does);
// further calls do nothing.
void Win16Startup();

// Exit code of a run that stopped because every task waits for input that
// will never come.
#define WIN16_EXIT_STALLED 125

// Starts the module's task with the command line and show state and runs
// every task until that one ends (or, with a session shell, until the shell
// ends too); tasks still running then are ended too.
// Returns the task's WinMain result (or its Win16ExitTask code), -1 when the
// module is not registered or the environment was not started, the code
// given to Win16StopRun, or
// WIN16_EXIT_STALLED after a stall, which is reported on standard error
// naming the window each task waits at. A task whose thread cannot be made
// (or memory for it had) does not run: Win16Run says so on stderr and
// returns 1, the code of a program that runs out of memory; memory that
// runs out in the host's own turn (the idle hook) stops the run with 1.
int Win16Run(const char* moduleName, const char* cmdLine, int nCmdShow);
// Ends the process at once with the code, from any thread: what was
// written through the DOS layer is put on the disk first. For a failure
// after which the run cannot go on in order.
[[noreturn]] void Win16EndProcess(int exitCode);
// A session shell that outlives the program, as Program Manager outlives
// the programs of a Windows session: when the program's task ends while a
// task of this module runs, the run goes on as long as that task runs and
// stays() says so (it is asked between the tasks' turns, on the host
// thread), and as long as input may still come; then it ends as it does
// when the program ends, and Win16Run returns the program's code. A null
// module (the default, and after Win16Reset) ends the run with the program.
void Win16SetSessionShell(const char* moduleName, std::function<bool()> stays);
// Stops the run: Win16Run ends every task as it ends those left when the
// program's task ends (each one unwound from where it waits, its windows
// destroyed without calling their procedures, what it held freed and
// reported in Win16EndedTasks with this code) and returns code. Called from
// the idle hook it returns, and the tasks end once the hook has returned;
// called from a task, that task ends at once (unless it is already ending:
// then it finishes its end). A stop asked for while the run already ends
// (its program's task ended, it stalled, or it was stopped) keeps the code
// the run ends with. Outside a run it does nothing but say so.
void Win16StopRun(int code);
// Starts a further module before or during a run (as WinExec does, without
// waiting). Returns the instance, or 0 (for a task that cannot be started,
// after saying why on stderr).
HINSTANCE Win16StartModule(const char* moduleName, const char* cmdLine, int nCmdShow);
// The message of the last stall, "" when the last run did not stall.
const std::string& Win16StallMessage();
// Forgets every window, class, atom, memory block, hook, queued input and
// report, and resets the clock, the screen size and the test controls.
// Must not be called during a run. Modules stay registered.
void Win16Reset();

// What the scheduler's idle hook is told.
struct Win16IdleInfo {
  bool tasksPolling;  // a task polls (PeekMessage or Yield in a loop) and
                      // will run again whatever the hook does
  DWORD now;          // the clock
};
enum Win16IdleResult {
  WIN16_IDLE_CONTINUE,      // something may come: run the tasks again
  WIN16_IDLE_NOTHING_MORE,  // no input will ever come again
};
// Called on the host thread whenever no task can run (every task waits for
// a message, or only polling tasks are left). Without a hook, or when the
// hook says nothing more will come, polling tasks see the clock advance by
// 10 ms per idle turn, and a run in which every task waits stops (stall).
void Win16SetIdleHook(std::function<Win16IdleResult(const Win16IdleInfo&)> hook);
// Called on the thread of a task that polls (PeekMessage on an empty queue,
// Yield) when no other task can run, instead of handing the baton to the
// host thread for an idle turn: true asks for that turn (the idle hook then
// runs on the host thread); false lets the polling tasks go on, and the hook
// itself lets pass the time that the turn would have let pass. The other
// tasks are stopped while it runs, as for the idle hook; it must not call a
// window procedure or stop the run. With no poll hook every such poll is an
// idle turn.
void Win16SetPollHook(std::function<bool(const Win16IdleInfo&)> hook);

// True when the task waits in GetMessage or WaitMessage with nothing for it
// to take (the script runner's "waits for input").
bool Win16TaskWaitsForInput(HTASK htask);
