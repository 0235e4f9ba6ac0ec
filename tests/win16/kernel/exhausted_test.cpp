// Tasks when the host has no thread or no memory to give: a task that
// cannot start is a clean failure (WinExec returns 0, Win16Run 1) that says
// so and leaves nothing; memory that runs out inside a task or in the
// host's turn ends the run with code 1 and a message, not an abort.
#include <new>
#include <string>
#include <system_error>

#include "win16/win16test.h"

using namespace w16test;

namespace {

class Exhausted : public Win16Test {};

std::string Err() { return testing::internal::GetCapturedStderr(); }

TEST_F(Exhausted, TheFirstTaskWithoutAThreadEndsTheRunWithCode1) {
  bool ran = false;
  Win16RegisterModuleFn("FIRST", [&](HINSTANCE, HINSTANCE prev, LPSTR, int) {
    ran = true;
    EXPECT_EQ(prev, 0) << "the failed start is no previous instance";
    return 0;
  });
  Win16FailThreadStarts(0, 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(1, Win16Run("FIRST", "", SW_SHOWNORMAL));
  EXPECT_NE(Err().find("cannot start a task: no thread could be made (Resource temporarily unavailable)"),
            std::string::npos);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(Win16EndedTasks().empty());
  EXPECT_EQ(0, GetModuleHandle("FIRST")) << "no instance of the module counts as running";
  // Nothing of the failed start is left: the next run starts as usual.
  EXPECT_EQ(0, Win16Run("FIRST", "", SW_SHOWNORMAL));
  EXPECT_TRUE(ran);
  ASSERT_EQ(Win16EndedTasks().size(), 1u);
  EXPECT_EQ(Win16EndedTasks()[0].leftovers.Total(), 0);
}

TEST_F(Exhausted, WinExecWithoutAThreadReturnsZero) {
  int childRuns = 0;
  Win16RegisterModuleFn("CHILD", [&](HINSTANCE, HINSTANCE prev, LPSTR, int) {
    ++childRuns;
    EXPECT_EQ(prev, 0) << "the failed start is no previous instance";
    return 0;
  });
  testing::internal::CaptureStderr();
  EXPECT_EQ(0, RunTask([] {
    Win16FailThreadStarts(0, 1);
    EXPECT_EQ(0u, WinExec("CHILD", SW_SHOWNORMAL)) << "0: out of memory or resources";
    EXPECT_EQ(0, GetModuleHandle("CHILD"));
    EXPECT_EQ(1u, GetNumTasks());
    UINT r = WinExec("CHILD", SW_SHOWNORMAL);
    EXPECT_GT(r, 32u);
    while (GetModuleHandle("CHILD")) Yield();
  }));
  EXPECT_NE(Err().find("cannot start a task: no thread could be made"), std::string::npos);
  EXPECT_EQ(childRuns, 1);
  for (const Win16TaskReport& r : Win16EndedTasks()) EXPECT_EQ(r.leftovers.Total(), 0) << r.module;
}

// What escapes a task's code ends that task with code 1 and a message that
// names what ran out; the environment frees what it held.
TEST_F(Exhausted, AnExceptionInATaskEndsItWithCode1AndAMessage) {
  struct Case {
    const char* what;
    void (*raise)();
    const char* message;
  };
  const Case cases[] = {
      {"memory", [] { throw std::bad_alloc(); }, "win16: task TEST ended: out of memory"},
      {"a string past its size", [] { std::string().reserve(std::string().max_size() + 1); },
       "win16: task TEST ended: out of memory (a buffer would outgrow its largest size)"},
      {"a thread",
       [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); },
       "win16: task TEST ended: a system call failed (Resource temporarily unavailable)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Win16Reset();
    testing::internal::CaptureStderr();
    int rc = RunTask([&c](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
      RegisterLogged(hinst, "Logged");
      CreateWindow("Logged", "", WS_POPUP, 0, 0, 1, 1, 0, 0, hinst, nullptr);
      GlobalAlloc(GHND, 16);
      c.raise();
    });
    std::string err = Err();
    EXPECT_EQ(rc, 1);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(err.find("ended leaving"), std::string::npos) << "the environment frees it";
    ASSERT_EQ(Win16EndedTasks().size(), 1u);
    EXPECT_TRUE(Win16EndedTasks()[0].endedByEnvironment);
  }
}

// Memory that runs out in the host's turn (a script's screenshot) stops the
// run: every task is ended as at the end of a run and the code is 1.
TEST_F(Exhausted, MemoryOutInTheHostsTurnStopsTheRunWith1) {
  Win16SetIdleHook([](const Win16IdleInfo&) -> Win16IdleResult { throw std::bad_alloc(); });
  testing::internal::CaptureStderr();
  int rc = RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    RegisterLogged(hinst, "Logged");
    CreateWindow("Logged", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0, hinst, nullptr);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
  });
  EXPECT_EQ(rc, 1);
  EXPECT_NE(Err().find("win16: the run stops: out of memory"), std::string::npos);
  ASSERT_EQ(Win16EndedTasks().size(), 1u);
  EXPECT_EQ(Win16EndedTasks()[0].exitCode, 1);
}

}  // namespace
