// Tasks and modules: WinExec and the first yield, unknown modules, module
// file names and exports, the runtime exit, stalls, stopped runs and the
// scheduler's fixed order.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "win16/dosmount.h"

#include "win16/win16test.h"

using namespace w16test;

namespace {

class TaskTest : public Win16Test {};

std::vector<std::string> gTrace;

TEST_F(TaskTest, WinExecReturnsOnceTheNewTaskFirstYields) {
  gTrace.clear();
  Win16RegisterModuleFn("CHILD", [](HINSTANCE, HINSTANCE, LPSTR cmd, int show) {
    gTrace.push_back(std::string("child starts with '") + cmd + "' " + std::to_string(show));
    Yield();
    gTrace.push_back("child after its yield");
    return 0;
  });
  RunTask([] {
    gTrace.push_back("parent calls WinExec");
    UINT r = WinExec("c:\\windows\\child.exe  one two", SW_RESTORE);
    EXPECT_GT(r, 32u);
    gTrace.push_back("WinExec returned");
    while (GetModuleHandle("CHILD")) Yield();
    gTrace.push_back("child ended");
    // Only modules the environment knows are started, never a host program.
    EXPECT_EQ(2u, WinExec("NOSUCH", SW_SHOWNORMAL));
    EXPECT_EQ(2u, WinExec("/bin/sh -c true", SW_SHOWNORMAL));
    EXPECT_EQ(2u, WinExec("", SW_SHOWNORMAL));
  });
  EXPECT_EQ((std::vector<std::string>{"parent calls WinExec", "child starts with 'one two' 9",
                                      "WinExec returned", "child after its yield", "child ended"}),
            gTrace);
}

int PASCAL DefinedWinMain(HINSTANCE hinst, HINSTANCE, LPSTR, int) {
  char buf[32];
  EXPECT_EQ(12, GetModuleFileName(hinst, buf, sizeof buf));
  EXPECT_STREQ("A:\\SETUP.EXE", buf);
  // At most size - 1 characters and a NUL.
  EXPECT_EQ(4, GetModuleFileName(hinst, buf, 5));
  EXPECT_STREQ("A:\\S", buf);
  EXPECT_EQ(0, GetModuleFileName(hinst, buf, 0));
  EXPECT_EQ(0, GetModuleFileName(0x1234, buf, sizeof buf));
  EXPECT_NE(0, GetModuleHandle("setup"));
  EXPECT_EQ(0, GetModuleHandle("OTHER"));
  EXPECT_EQ(FARPROC(DefinedWinMain), GetProcAddress(hinst, MAKEINTRESOURCE(2)));
  EXPECT_EQ(FARPROC(DefinedWinMain), GetProcAddress(hinst, "SECOND"));
  EXPECT_EQ(nullptr, GetProcAddress(hinst, MAKEINTRESOURCE(3)));
  return 0x1234;
}

TEST_F(TaskTest, ModuleDefinitionGivesNameExportsAndCode) {
  static const Win16Export exports[] = {{1, "FIRST", nullptr}, {2, "SECOND", FARPROC(DefinedWinMain)}};
  static const Win16ModuleDef def = {"SETUP", "Windows Application", 2048, 8192, DefinedWinMain, exports, 2, "A:\\SETUP.EXE"};
  ASSERT_TRUE(Win16RegisterModule(def));
  EXPECT_EQ(0x1234, Win16Run("SETUP", "", SW_SHOWNORMAL));
  static const Win16ModuleDef noEntry = {"BROKEN", "", 0, 0, nullptr, nullptr, 0, nullptr};
  EXPECT_FALSE(Win16RegisterModule(noEntry));
  EXPECT_EQ(-1, Win16Run("BROKEN", "", SW_SHOWNORMAL));
}

void ExitFromHere() { Win16ExitTask(7); }
void OneCallDown() { ExitFromHere(); }

TEST_F(TaskTest, RuntimeExitEndsTheTaskAndFreesAll) {
  EXPECT_EQ(7, RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    RegisterLogged(hinst, "Logged");
    CreateWindow("Logged", "", WS_POPUP, 0, 0, 1, 1, 0, 0, hinst, nullptr);
    GlobalAlloc(GHND, 4);
    OneCallDown();
    ADD_FAILURE() << "the task went on after its exit";
    return 0;
  }));
  ASSERT_EQ(1u, Win16EndedTasks().size());
  EXPECT_EQ(7, Win16EndedTasks()[0].exitCode);
  EXPECT_EQ("1 window, 1 class, 1 global block", Win16EndedTasks()[0].leftovers.Describe());
  EXPECT_FALSE(Win16EndedTasks()[0].endedByEnvironment);
}

TEST_F(TaskTest, WaitingForInputThatNeverComesStops) {
  int rc = RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    RegisterLogged(hinst, "Waiter");
    HWND h = CreateWindow("Waiter", "Setup Prompt", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0, hinst, nullptr);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    ADD_FAILURE() << "GetMessage returned";
    DestroyWindow(h);
    return 0;
  });
  EXPECT_EQ(WIN16_EXIT_STALLED, rc);
  const std::string& msg = Win16StallMessage();
  EXPECT_NE(std::string::npos, msg.find("task TEST waits in GetMessage at window \"Setup Prompt\" (class Waiter)")) << msg;
  ASSERT_EQ(1u, Win16EndedTasks().size());
  EXPECT_TRUE(Win16EndedTasks()[0].endedByEnvironment);
  // The environment is usable again after a stall.
  EXPECT_EQ(0, RunTask([] {}));
}

// A run stopped with Win16StopRun, from the idle hook (where the script
// runner runs) or from a task, ends every task as the end of a run does and
// returns the code; the environment runs again afterwards.
TEST_F(TaskTest, AStoppedRunEndsEveryTaskAndReturnsTheCode) {
  static bool fromTask = false;
  static HWND windows[2];
  static int idleCalls = 0;
  Win16RegisterModuleFn("CHILD", [](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    RegisterLogged(hinst, "ChildWin");
    windows[1] = CreateWindow("ChildWin", "Child", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0, hinst, nullptr);
    if (fromTask) {
      Yield();  // the program's task is back in its message loop
      Win16StopRun(42);
      ADD_FAILURE() << "the task went on after it stopped the run";
    }
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    ADD_FAILURE() << "the child's GetMessage returned";
    return 0;
  });
  for (bool task : {false, true}) {
    SCOPED_TRACE(task ? "from a task" : "from the idle hook");
    Win16Reset();
    fromTask = task;
    idleCalls = 0;
    windows[0] = windows[1] = 0;
    // Outside a run a stop does nothing: the next run is not stopped by it.
    ::testing::internal::CaptureStderr();
    Win16StopRun(9);
    EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStderr().find("outside a run"));
    Win16SetIdleHook([](const Win16IdleInfo&) {
      // Both tasks wait for input; the first stop stands.
      ++idleCalls;
      if (!fromTask) {
        Win16StopRun(42);
        Win16StopRun(43);
      }
      return WIN16_IDLE_CONTINUE;
    });
    int rc = RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
      RegisterLogged(hinst, "Waiter");
      windows[0] = CreateWindow("Waiter", "Setup", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0, hinst, nullptr);
      GlobalAlloc(GHND, 16);
      WinExec("CHILD", SW_SHOWNORMAL);
      MSG m;
      while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
      ADD_FAILURE() << "GetMessage returned";
      return 0;
    });
    EXPECT_EQ(42, rc);
    if (!task) {
      EXPECT_EQ(1, idleCalls);  // the tasks ended right after the hook
    }
    EXPECT_EQ(0u, GetNumTasks());
    EXPECT_EQ("", Win16StallMessage());
    const std::vector<Win16TaskReport>& reports = Win16EndedTasks();
    ASSERT_EQ(2u, reports.size());
    std::map<std::string, std::string> left;
    for (const Win16TaskReport& r : reports) {
      EXPECT_EQ(42, r.exitCode) << r.module;
      EXPECT_TRUE(r.endedByEnvironment) << r.module;
      EXPECT_FALSE(IsTask(r.task)) << r.module;
      left[r.module] = r.leftovers.Describe();
    }
    EXPECT_EQ((std::map<std::string, std::string>{{"TEST", "1 window, 1 class, 1 global block"},
                                                  {"CHILD", "1 window, 1 class"}}),
              left);
    EXPECT_FALSE(IsWindow(windows[0]));
    EXPECT_FALSE(IsWindow(windows[1]));
    Win16SetIdleHook(nullptr);
    EXPECT_EQ(5, RunTask([] { return 5; }));
  }
}

// Writes a new file on a drive at root without closing it, then ends the
// process from the host thread.
void WriteThenExit(const std::string& root) {
  DosMount('C', root);
  int h = dos_creat("C:\\OUT.TXT");
  dos_write(h, "written before the exit", 23);
  Win16ExitTask(3);
}

// Ending the process from the host thread closes the DOS layer's handles
// first: bytes still gathered for a new file reach the disk.
TEST_F(TaskTest, AnExitOutsideATaskKeepsWhatWasWritten) {
  char tmpl[] = "/tmp/win16exitXXXXXX";
  std::string root = mkdtemp(tmpl);
  EXPECT_EXIT(WriteThenExit(root), ::testing::ExitedWithCode(3), "outside a task");
  FILE* f = std::fopen((root + "/OUT.TXT").c_str(), "rb");
  ASSERT_NE(nullptr, f);
  char buf[64] = {};
  std::size_t n = std::fread(buf, 1, sizeof buf, f);
  std::fclose(f);
  EXPECT_EQ("written before the exit", std::string(buf, n));
  std::system(("rm -rf '" + root + "'").c_str());
}

// A polling task sees the clock advance while it waits, and the idle hook
// is called when every task waits.
TEST_F(TaskTest, IdleHookRunsWhenNoTaskCanRun) {
  static int idleCalls = 0;
  idleCalls = 0;
  Win16SetIdleHook([](const Win16IdleInfo& info) {
    ++idleCalls;
    if (!info.tasksPolling) {
      // What a script runner does: input arrives while the task waits.
      Win16InjectChar('q');
      return WIN16_IDLE_CONTINUE;
    }
    return WIN16_IDLE_NOTHING_MORE;
  });
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    DWORD start = GetTickCount();
    MSG m;
    while (GetTickCount() - start < 3000) PeekMessage(&m, 0, WM_USER, WM_USER, PM_REMOVE);
    EXPECT_GE(GetTickCount() - start, 3000u);
    RegisterLogged(hinst, "Logged");
    HWND h = CreateWindow("Logged", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0, hinst, nullptr);
    SetFocus(h);
    do {
      EXPECT_TRUE(GetMessage(&m, 0, 0, 0));
      TranslateMessage(&m);
      DispatchMessage(&m);
    } while (m.message != WM_CHAR);
    EXPECT_EQ('q', m.wParam);
    DestroyWindow(h);
    return 0;
  });
  EXPECT_GE(idleCalls, 300);
}

// A session shell outlives the program while it is to stay: the run goes on
// until the shell ends (the user's key ends it here), and returns the
// program's code. Not to stay, the run ends with the program; and once no
// input can come, the session ends without a stall.
TEST_F(TaskTest, ASessionShellOutlivesTheProgramWhileItIsToStay) {
  struct Row {
    const char* what;
    bool stays;
    bool userTypes;  // the idle hook gives the shell a key after the program ended
    bool shellGotKey;
  };
  const Row rows[] = {
      {"the shell stays until the user ends it", true, true, true},
      {"not to stay, the run ends with the program", false, true, false},
      {"no more input: the session ends", true, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Win16Reset();
    static bool programEnded, shellGotKey;
    programEnded = shellGotKey = false;
    Win16RegisterModuleFn("SHELL", [](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
      RegisterLogged(hinst, "Shell");
      HWND h = CreateWindow("Shell", "Shell", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, 0, 0, hinst, nullptr);
      SetFocus(h);
      MSG m;
      while (GetMessage(&m, 0, 0, 0)) {
        if (m.message == WM_KEYDOWN) {
          shellGotKey = true;
          break;
        }
        DispatchMessage(&m);
      }
      DestroyWindow(h);
      UnregisterClass("Shell", hinst);
      return 0;
    });
    bool stays = r.stays, userTypes = r.userTypes;
    Win16SetSessionShell("shell", [stays] { return stays; });
    Win16SetIdleHook([userTypes](const Win16IdleInfo&) {
      if (!programEnded || !userTypes) return WIN16_IDLE_NOTHING_MORE;
      if (!Win16PendingInput()) Win16InjectChar('x');
      return WIN16_IDLE_CONTINUE;
    });
    int rc = RunTask([](HINSTANCE, HINSTANCE, LPSTR, int) {
      Win16StartModule("SHELL", "", SW_SHOWNORMAL);
      Yield();
      programEnded = true;
      return 7;
    });
    EXPECT_EQ(rc, 7);
    EXPECT_EQ(shellGotKey, r.shellGotKey);
    EXPECT_EQ(Win16StallMessage(), "");
  }
}

// A task that polls while no other can run keeps the baton: the poll hook
// is asked instead of giving the host thread a turn on every poll, and the
// idle hook runs only when the poll hook asks for it. Polling never starves
// the others: two polling tasks take turns, and a waiting task that is
// sent a message runs at the poller's next poll.
TEST_F(TaskTest, APollingTaskKeepsTheBatonUntilAsked) {
  static int polls = 0, idles = 0;
  polls = idles = 0;
  gTrace.clear();
  Win16SetIdleHook([](const Win16IdleInfo& info) {
    ++idles;
    EXPECT_TRUE(info.tasksPolling);
    return WIN16_IDLE_CONTINUE;
  });
  Win16SetPollHook([](const Win16IdleInfo&) {
    if (++polls % 100 == 0) return true;
    Win16ClockAdvance(10);
    return false;
  });
  RunTask([] {
    MSG m;
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(9900u, GetTickCount());  // ten of the polls were the host's turns
  });
  EXPECT_EQ(1000, polls);
  EXPECT_EQ(10, idles);

  Win16Reset();
  polls = idles = 0;
  Win16SetIdleHook([](const Win16IdleInfo&) {
    ++idles;
    return WIN16_IDLE_CONTINUE;
  });
  Win16SetPollHook([](const Win16IdleInfo&) {
    ++polls;
    return false;
  });
  static HTASK waiter = 0;
  Win16RegisterModuleFn("WAITER", [](HINSTANCE, HINSTANCE, LPSTR, int) {
    waiter = GetCurrentTask();
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) gTrace.push_back("waiter gets " + std::to_string(m.message));
    return 0;
  });
  Win16RegisterModuleFn("POLLER", [](HINSTANCE, HINSTANCE, LPSTR, int) {
    MSG m;
    for (int i = 0; i < 3; ++i) {
      gTrace.push_back("poller " + std::to_string(i));
      PeekMessage(&m, 0, 0, 0, PM_REMOVE);
    }
    return 0;
  });
  RunTask([] {
    WinExec("WAITER", SW_SHOWNORMAL);
    WinExec("POLLER", SW_SHOWNORMAL);
    MSG m;
    for (int i = 0; i < 3; ++i) {
      gTrace.push_back("main " + std::to_string(i));
      if (i == 1) PostAppMessage(waiter, WM_USER, 0, 0);
      PeekMessage(&m, 0, 0, 0, PM_REMOVE);
    }
    PostAppMessage(waiter, WM_QUIT, 0, 0);
    while (GetModuleHandle("WAITER") || GetModuleHandle("POLLER")) Yield();
  });
  EXPECT_EQ((std::vector<std::string>{"poller 0", "main 0", "poller 1", "main 1", "waiter gets 1024",
                                      "poller 2", "main 2"}),
            gTrace);
  // The host's only turns: when the waiter waits again and when it ends,
  // each time with the others polling.
  EXPECT_EQ(2, idles);
  EXPECT_GT(polls, 0);
}

}  // namespace

namespace {

// Each task has its own current drive and directory; a started task begins
// in its starter's.
TEST_F(TaskTest, EachTaskKeepsItsOwnCurrentDirectory) {
  char tmpl[] = "/tmp/win16taskXXXXXX";
  std::string root = mkdtemp(tmpl);
  ASSERT_TRUE(DosMount('C', root));
  static std::string childStart, childEnd, parentAfter;
  Win16RegisterModuleFn("CHILD", [](HINSTANCE, HINSTANCE, LPSTR, int) {
    char buf[80];
    childStart = dos_getcwd(buf, sizeof buf);
    dos_chdir("C:\\");
    Yield();
    childEnd = dos_getcwd(buf, sizeof buf);
    return 0;
  });
  RunTask([] {
    EXPECT_EQ(0, dos_mkdir("C:\\WORK"));
    EXPECT_EQ(0, dos_chdir("C:\\WORK"));
    WinExec("CHILD", SW_SHOWNORMAL);
    char buf[80];
    parentAfter = dos_getcwd(buf, sizeof buf);
    while (GetModuleHandle("CHILD")) Yield();
  });
  EXPECT_EQ("C:\\WORK", childStart);
  EXPECT_EQ("C:\\", childEnd);
  EXPECT_EQ("C:\\WORK", parentAfter);
  DosReset();
  std::system(("rm -rf '" + root + "'").c_str());
}

}  // namespace
