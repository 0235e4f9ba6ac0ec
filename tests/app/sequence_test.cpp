// The install sequence inside the running installer: a close request from
// another program while the sequence runs, and a prompt that cannot be
// shown; the strings that make the Program Manager group.
#include "app/install.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/mainwnd.h"
#include "app/setupstr.h"
#include "dlgkit/helpers.h"
#include "support/test_strings.h"
#include "win16/display.h"
#include "win16/script.h"
#include "support/dosfixture.h"
#include "win16/shell.h"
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

// The installer's prompt of a task: its active window other than its main
// window, or 0.
HWND PromptOf(HWND main) {
  HWND active = GetActiveWindow();
  if (!main || !active || active == main || GetWindowTask(active) != GetWindowTask(main)) return 0;
  return active;
}

void PressEscape() {
  Win16InjectKey(VK_ESCAPE, true);
  Win16InjectKey(VK_ESCAPE, false);
}

// A second copy started while the first one runs uses the first copy's
// classes, runs its own sequence, and both end cleanly in either order.
TEST_F(Sequence, ASecondCopyUsesTheFirstCopysClasses) {
  for (bool firstEndsFirst : {false, true}) {
    SCOPED_TRACE(firstEndsFirst ? "the first copy ends first" : "the second copy ends first");
    Win16Reset();
    ASSERT_EQ(win16::ConfigureScreen("640x480"), 0);
    int rc = w16test::RunTask([&] {
      HINSTANCE first = HINSTANCE(WinExec("INS", SW_SHOWNORMAL));
      ASSERT_GT(first, 32);
      HWND main1 = 0;
      for (int i = 0; i < 10000 && !PromptOf(main1); ++i) {
        Yield();
        main1 = FindWindow(MAIN_CLASS, nullptr);
      }
      ASSERT_NE(PromptOf(main1), 0);
      HINSTANCE second = HINSTANCE(WinExec("INS", SW_SHOWNORMAL));
      ASSERT_GT(second, 32);
      HWND main2 = 0;
      for (int i = 0; i < 10000 && !PromptOf(main2); ++i) {
        Yield();
        HWND top = FindWindow(MAIN_CLASS, nullptr);
        if (top != main1) main2 = top;
      }
      ASSERT_NE(PromptOf(main2), 0) << "the second copy shows its own prompt";
      EXPECT_TRUE(IsZoomed(main2));
      WNDCLASS wc;
      ASSERT_TRUE(GetClassInfo(second, MAIN_CLASS, &wc));
      EXPECT_EQ(wc.hInstance, first) << "the class is the first copy's";

      HWND endFirst = firstEndsFirst ? main1 : main2;
      HWND endLast = firstEndsFirst ? main2 : main1;
      // The focus is in the newest prompt; the first copy's prompt is made
      // active when it is to end first.
      if (firstEndsFirst) {
        HWND p1 = 0;
        for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
          if (GetWindowTask(w) == GetWindowTask(main1) && w != main1 && IsWindowVisible(w)) p1 = w;
        ASSERT_NE(p1, 0);
        SetActiveWindow(p1);
        for (int i = 0; i < 10000 && PromptOf(main1) != p1; ++i) Yield();
        ASSERT_EQ(PromptOf(main1), p1);
      }
      PressEscape();
      for (int i = 0; i < 100000 && IsWindow(endFirst); ++i) Yield();
      ASSERT_FALSE(IsWindow(endFirst));
      for (int i = 0; i < 10000 && !PromptOf(endLast); ++i) Yield();
      ASSERT_NE(PromptOf(endLast), 0);
      PressEscape();
      for (int i = 0; i < 100000 && IsWindow(endLast); ++i) Yield();
      EXPECT_FALSE(IsWindow(endLast));
    }, "HELPER");
    EXPECT_EQ(rc, 0) << Win16StallMessage();
    int copies = 0;
    for (const Win16TaskReport& r : Win16EndedTasks()) {
      if (r.module != "INS") continue;
      ++copies;
      EXPECT_FALSE(r.endedByEnvironment);
      EXPECT_EQ(r.exitCode, 0);
      EXPECT_EQ(r.leftovers.Total(), 0) << r.leftovers.Describe();
    }
    EXPECT_EQ(copies, 2);
  }
}

// When the prompt cannot be shown and its default cannot be created, the
// sequence ends after saying so once, instead of asking again and again.
TEST_F(Sequence, APromptThatCannotBeShownEndsTheSequence) {
  SetTestString(S_DESTINATION, "Q:\\NOWHERE");
  Script("wait-text \"Could not create directory Q:\\NOWHERE\"\nkey RETURN\n");
  INT16 result = -2;
  int rc = w16test::RunTask([&](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    InitSettings(&InstallSettings);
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

// A whole installation from the separate package, with Program Manager
// started for the group: the installer ends with nothing left behind.
class WholeRun : public DosFixture {
 protected:
  void TearDown() override {
    Win16Reset();
    Win16UnregisterModules();
    DosFixture::TearDown();
  }
};

TEST_F(WholeRun, AnInstallationLeavesNothingBehind) {
  Win16Reset();
  ASSERT_EQ(win16::ConfigureScreen("640x480"), 0);
  SetSampleStrings();
  ASSERT_TRUE(RegisterInstallerModule());
  ASSERT_TRUE(Win16RegisterProgman());
  ASSERT_TRUE(Win16SetModulePath("INS", "A:\\SETUP.EXE"));
  std::ifstream package(SAMPLE_PACKAGE, std::ios::binary);
  WriteHost("a/MARLN.PKG", std::vector<unsigned char>(std::istreambuf_iterator<char>(package), {}));
  win16::Script s;
  std::string error;
  ASSERT_TRUE(win16::ParseScript("wait \"Marlin Notepad 2.1 - Installation\"\nkey RETURN\n"
                                 "wait-text \"The installation finished.\" 60\nkey RETURN\n",
                                 "test.script", &s, &error))
      << error;
  win16::SetScriptFailureExits(false);
  win16::RunScript(s, true);
  EXPECT_EQ(Win16Run("INS", "", SW_SHOWNORMAL), 0) << Win16StallMessage();
  EXPECT_EQ(win16::GetScriptStatus(), win16::ScriptStatus::Finished) << win16::ScriptFailure();
  EXPECT_TRUE(HostExists("c/APPS/MARLIN/WELCOME.MNP"));
  EXPECT_TRUE(HostExists("c/WINDOWS/MARLINNO.GRP"));
  bool sawInstaller = false, sawProgman = false;
  for (const Win16TaskReport& r : Win16EndedTasks()) {
    if (r.module == "PROGMAN") sawProgman = true;
    if (r.module != "INS") continue;
    sawInstaller = true;
    EXPECT_FALSE(r.endedByEnvironment);
    EXPECT_EQ(r.leftovers.Total(), 0) << r.leftovers.Describe();
  }
  EXPECT_TRUE(sawInstaller);
  EXPECT_TRUE(sawProgman) << "Program Manager was started for the group";
}

// The group's programs come from S06 to S15 in (file, title) pairs, all
// five of them when every file name is set.
TEST(ProgmanItems, TheTablePairsTheItemStrings) {
  SetSampleStrings();
  SetTestString(S_GROUP, "The Group");
  for (int i = 0; i < 2 * PROGMAN_MAX_ITEMS; ++i)
    SetTestString(S_ITEM1_FILE + i, (i % 2 ? "Title " : "FILE") + std::to_string(i / 2 + 1));
  PROGMANGROUP g = {};
  BuildProgmanItems(&g, SETUP_STRING(S_GROUP), ProgmanItemTable, "C:\\D");
  EXPECT_STREQ(g.groupName, "The Group");
  ASSERT_EQ(g.itemCount, PROGMAN_MAX_ITEMS);
  for (int i = 0; i < PROGMAN_MAX_ITEMS; ++i) {
    EXPECT_EQ(std::string(g.items[i].commandLine), "C:\\D\\FILE" + std::to_string(i + 1));
    EXPECT_EQ(std::string(g.items[i].title), "Title " + std::to_string(i + 1));
  }
  EXPECT_STREQ(*ProgmanItemTable[PROGMAN_MAX_ITEMS].file, "");
  SetSampleStrings();
}

}  // namespace
