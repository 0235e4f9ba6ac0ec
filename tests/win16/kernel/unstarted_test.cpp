// A program that forgets to start the environment is told so: Win16Run
// refuses to run a task whose layers are not joined to the kernel, and runs
// it once Win16Startup was called.
#include <gtest/gtest.h>

#include <string>

#include "win16/module.h"
#include "win16/run.h"
#include "win16/windows.h"

namespace {

TEST(Unstarted, RunRefusesBeforeTheStartAndRunsAfterIt) {
  static bool ran;
  ran = false;
  ASSERT_TRUE(Win16RegisterModuleFn("EARLY", [](HINSTANCE, HINSTANCE, LPSTR, int) {
    ran = true;
    PostQuitMessage(7);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    return int(m.wParam);
  }));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(-1, Win16Run("EARLY", "", SW_SHOWNORMAL));
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, said.find("before Win16Startup")) << said;
  EXPECT_FALSE(ran);

  Win16Startup();
  EXPECT_EQ(7, Win16Run("EARLY", "", SW_SHOWNORMAL));
  EXPECT_TRUE(ran);
  Win16Reset();
  Win16UnregisterModules();
}

}  // namespace
