// The install sequence inside the running installer: a close request from
// another program while the sequence runs, and a prompt that cannot be
// shown.
#include "app/install.h"

#include <gtest/gtest.h>

#include "app/mainwnd.h"
#include "app/setupstr.h"
#include "dlgkit/helpers.h"
#include "support/test_strings.h"
#include "win16/display.h"
#include "win16/script.h"
#include "win16/win16test.h"

namespace {

class Sequence : public w16test::Win16Test {
 protected:
  void SetUp() override {
    Win16Test::SetUp();
    ASSERT_EQ(win16::ConfigureScreen("640x480"), 0);
    SetSampleStrings();
    ASSERT_TRUE(RegisterInstallerModule());
  }
  void Script(const std::string& text) {
    win16::Script s;
    std::string error;
    ASSERT_TRUE(win16::ParseScript(text, "test.script", &s, &error)) << error;
    win16::SetScriptFailureExits(false);
    win16::RunScript(s, true);
  }
};

// Another program asks the installer to close while its prompt shows: the
// window stays until the sequence is over, and the installer then ends as
// usual.
TEST_F(Sequence, ACloseRequestDuringTheSequenceWaitsForItsEnd) {
  Script("wait \"Marlin Notepad 2.1 - Installation\"\nkey ESCAPE\n");
  bool aliveAfterClose = false;
  int rc = w16test::RunTask([&] {
    ASSERT_GT(WinExec("INS", SW_SHOWNORMAL), 32u);
    HWND main = 0;
    HWND prompt = 0;
    for (int i = 0; i < 10000 && !prompt; ++i) {
      Yield();
      main = FindWindow(MAIN_CLASS, nullptr);
      HWND active = GetActiveWindow();
      if (main && active && active != main && GetWindowTask(active) == GetWindowTask(main)) prompt = active;
    }
    ASSERT_NE(prompt, 0) << "the prompt did not show";
    SendMessage(main, WM_CLOSE, 0, 0);
    aliveAfterClose = IsWindow(main) != FALSE;
    for (int i = 0; i < 100000 && IsWindow(main); ++i) Yield();
    EXPECT_FALSE(IsWindow(main)) << "the installer closed after Cancel";
  }, "HELPER");
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(aliveAfterClose);
  EXPECT_EQ(win16::GetScriptStatus(), win16::ScriptStatus::Finished) << win16::ScriptFailure();
  for (const Win16TaskReport& r : Win16EndedTasks()) {
    if (r.module != "INS") continue;
    EXPECT_FALSE(r.endedByEnvironment);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.leftovers.Total(), 0) << r.leftovers.Describe();
  }
}

// When the prompt cannot be shown and its default cannot be created, the
// sequence ends after saying so once, instead of asking again and again.
TEST_F(Sequence, APromptThatCannotBeShownEndsTheSequence) {
  SetTestString(S_DESTINATION, "Q:\\NOWHERE");
  InitSettings(&InstallSettings);
  Script("wait-text \"Could not create directory Q:\\NOWHERE\"\nkey RETURN\n");
  INT16 result = -2;
  int rc = w16test::RunTask([&](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ASSERT_NE(RegisterClasses(hinst), 0);
    ASSERT_TRUE(CreateMainWindow(hinst, SW_SHOWNORMAL));
    CreateDialogBrush();
    // Every global allocation fails from here on: no template, no dialog.
    Win16FailAllocations(0, 1000000);
    result = InstallSequence(MainWindow);
    Win16FailAllocations(0, 0);
    DestroyWindow(MainWindow);
    DestroyDialogBrush();
    UnregisterClasses(hinst);
  });
  EXPECT_EQ(rc, 0) << Win16StallMessage();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(win16::GetScriptStatus(), win16::ScriptStatus::Finished) << win16::ScriptFailure();
}

}  // namespace
