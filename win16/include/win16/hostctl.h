// Host side of KERNEL and USER: registering modules, running tasks, the
// scheduler's idle hook, the clock, input injection, accounting and test
// controls. Called by the host entry, the display and script code, the
// Program Manager stand-in's registration and tests; never by a program
// running in the environment.
//
// Threading: every task runs on a host thread of its own and exactly one
// of them (or the host thread that called Win16Run, while it runs the idle
// hook) runs at any time. The functions here may be called by whoever runs:
// a task, the idle hook, or the host before and after Win16Run. The idle
// hook reads windows through their records (win16/user/window.h: text,
// class, rectangles, state) rather than by sending messages: a message sent
// from the host thread calls the window procedure there, outside its task.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win16/user.h"

// ---------------------------------------------------------------------------
// Modules

struct Win16Export {
  WORD ordinal;
  const char* name;
  FARPROC proc;
};

// A module linked into the program. The strings and the export table must
// outlive the registration (static data).
struct Win16ModuleDef {
  const char* name;         // module name, e.g. "INS"
  const char* description;  // e.g. "Windows Application"
  WORD heapSize;            // initial local heap in bytes
  WORD stackSize;           // stack in bytes
  WINMAINPROC winMain;
  const Win16Export* exports;
  int exportCount;
  const char* dosPath;      // file name GetModuleFileName reports; null for
                            // "C:\WINDOWS\NAME.EXE" (the host entry sets the
                            // application module's own path)
};

// Registers a module (replacing one of the same name). Returns false for a
// definition without a name or entry point.
bool Win16RegisterModule(const Win16ModuleDef& def);
// Registers a module whose entry point is a host function (tests).
bool Win16RegisterModuleFn(const char* name,
                           std::function<int(HINSTANCE, HINSTANCE, LPSTR, int)> winMain,
                           WORD heapSize = 2048, WORD stackSize = 8192);
// The DOS path GetModuleFileName reports for a module.
bool Win16SetModulePath(const char* name, const std::string& dosPath);
bool Win16IsModuleRegistered(const char* name);
void Win16UnregisterModules();

// Defines a registration object for a module definition in the file that
// holds it: WIN16_MODULE(InsModule) with `const Win16ModuleDef InsModule`.
#define WIN16_MODULE(def) \
  static const bool win16_registered_##def = Win16RegisterModule(def)

// ---------------------------------------------------------------------------
// Running

// Starts the environment: joins its layers (GDI, USER) to the kernel's task
// ends and resets. Called once before the first run (Win16HostMain does);
// further calls do nothing.
void Win16Startup();

// Exit code of a run that stopped because every task waits for input that
// will never come.
#define WIN16_EXIT_STALLED 125

// Starts the module's task with the command line and show state and runs
// every task until that one ends; tasks still running then are ended too.
// Returns the task's WinMain result (or its Win16ExitTask code), -1 when the
// module is not registered or the environment was not started, the code given to Win16StopRun, or
// WIN16_EXIT_STALLED after a stall, which is reported on standard error
// naming the window each task waits at.
int Win16Run(const char* moduleName, const char* cmdLine, int nCmdShow);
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
// waiting). Returns the instance, or 0.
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

// ---------------------------------------------------------------------------
// Clock (GetTickCount)

// Virtual clock (the default): starts at start and moves only when advanced.
void Win16ClockSetVirtual(DWORD start);
// The host's monotonic clock, in milliseconds from now on.
void Win16ClockSetReal();
void Win16ClockAdvance(DWORD ms);
DWORD Win16ClockNow();
bool Win16ClockIsVirtual();

// ---------------------------------------------------------------------------
// Input: events enter the system queue in order and are handed out as
// messages to the task of the focus window (keys) or of the window under the
// cursor or the capture (mouse) when that task retrieves them.

void Win16InjectKey(UINT vk, bool down);
// A mouse event at screen coordinates: WM_MOUSEMOVE, WM_LBUTTONDOWN,
// WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP. The cursor moves there.
void Win16InjectMouse(UINT msg, int x, int y);
// The key presses that type one character of the Windows code page: a key of
// the US keyboard with Shift as needed, or Alt with the numeric-pad code.
void Win16InjectChar(BYTE ch);
// Number of events that wait in the system queue.
int Win16PendingInput();

// ---------------------------------------------------------------------------
// Screen and visible state

void Win16SetScreenSize(int width, int height);
void Win16GetScreenSize(int* width, int* height);
HCURSOR Win16CurrentCursor();
// The IDC_ number of a system cursor handle (32512 for the arrow), or 0.
int Win16CursorId(HCURSOR hcur);
struct Win16HelpCall {
  HWND hwnd;
  std::string file;
  UINT command;
  DWORD data;
};
const std::vector<Win16HelpCall>& Win16HelpCalls();

// ---------------------------------------------------------------------------
// Accounting

enum Win16Resource {
  WIN16_RES_WINDOWS,
  WIN16_RES_CLASSES,
  WIN16_RES_GLOBAL_BLOCKS,
  WIN16_RES_LOCAL_BLOCKS,
  WIN16_RES_ATOMS,
  WIN16_RES_HOOKS,
  WIN16_RES_PROC_INSTANCES,
  WIN16_RES_GDI_OBJECTS,
  WIN16_RES_COUNT
};
struct Win16Usage {
  int count[WIN16_RES_COUNT] = {};
  int Total() const;
  // "2 windows, 1 global block", or "nothing".
  std::string Describe() const;
};
// What a running task holds; false for a task that does not run.
bool Win16TaskUsage(HTASK htask, Win16Usage* usage);
struct Win16TaskReport {
  std::string module;
  HTASK task;
  HINSTANCE instance;
  int exitCode;
  bool endedByEnvironment;  // ended because the run ended or stalled
  Win16Usage leftovers;     // what it held when it ended (then freed)
};
// Every task that ended since the last Win16Reset, in order of ending.
const std::vector<Win16TaskReport>& Win16EndedTasks();
// For other parts of the environment (GDI objects): charge or credit the
// task with a resource.
void Win16Account(HTASK htask, Win16Resource kind, int delta);

// ---------------------------------------------------------------------------
// Test controls

// Makes allocations fail: after `skip` more successful allocations (global
// or local), the next `count` fail. count 0 turns this off.
void Win16FailAllocations(int skip, int count = 1);

// The host entry of a program: reads WIN16_DISPLAY, WIN16_SCREEN,
// WIN16_DRIVE_x, WIN16_SCRIPT and WIN16_SHELL, mounts the drives (A: is the
// program's folder), starts the shell and the application module with the
// program's arguments as command line, and returns the exit code for main
// (the low 8 bits of WinMain's result or of the code the run was stopped
// with, such as a failed script's, or WIN16_EXIT_STALLED). The DOS layer is
// reset after the run, so every handle left open is closed and what was
// written to it is on the disk.
int Win16HostMain(int argc, char** argv, const char* appModule);

// What the host entry hands to the display and script code: the display
// starts once the screen size is set and before any task runs (a failure
// ends the program with exit code 2, the message being the display's), and
// stops after the run.
struct Win16DisplaySettings {
  std::string display;  // "window" or "headless"
  int width;
  int height;
  std::string script;   // script file, or ""
};
