// Running dialog code as a task with a script as its input, in-process.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "win16/display.h"
#include "win16/script.h"
#include "win16/win16test.h"

namespace kittest {

class ScriptedTest : public w16test::Win16Test {
 protected:
  void SetUp() override {
    Win16Test::SetUp();
    ASSERT_EQ(win16::ConfigureScreen("640x480"), 0);
    w16test::ResetLog();
  }

  // Runs body as a task while the script's commands are its input; the
  // script must finish, and the task keep nothing.
  void RunScripted(const std::string& script, const std::function<void(HINSTANCE)>& body) {
    win16::Script parsed;
    std::string error;
    ASSERT_TRUE(win16::ParseScript(script, "test.script", &parsed, &error)) << error;
    win16::SetScriptFailureExits(false);
    win16::RunScript(parsed, true);
    int rc = w16test::RunTask([&](HINSTANCE hinst, HINSTANCE, LPSTR, int) { body(hinst); });
    EXPECT_EQ(rc, 0) << Win16StallMessage();
    EXPECT_EQ(win16::GetScriptStatus(), win16::ScriptStatus::Finished) << win16::ScriptFailure();
    ASSERT_FALSE(Win16EndedTasks().empty());
    EXPECT_EQ(Win16EndedTasks().back().leftovers.Total(), 0) << Win16EndedTasks().back().leftovers.Describe();
  }
};

}  // namespace kittest
