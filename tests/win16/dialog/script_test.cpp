// A script drives a dialog and a message box as a person would: it waits
// for the dialog by its caption, types into the edit field, clicks a button
// by its text and answers the message box.
#include "win16/dialog/dlgtest.h"
#include "win16/script.h"

using namespace dlgtest;

namespace {

std::string gEntered;
int gBoxResult = -1;

BOOL CALLBACK AskProc(HWND h, UINT m, WPARAM w, LPARAM) {
  if (m == WM_COMMAND && (w == IDOK || w == IDCANCEL)) {
    char buf[80];
    GetDlgItemText(h, 101, buf, sizeof buf);
    gEntered = buf;
    EndDialog(h, w);
    return TRUE;
  }
  return FALSE;
}

int SetupProgram(HINSTANCE hinst, HINSTANCE, LPSTR, int) {
  TemplateWriter t(kDialogStyle, 20, 39, 206, 61, "Sample Setup");
  t.Item(10, 6, 187, 12, 100, WS_GROUP, "STATIC", "Install into:");
  t.Item(10, 20, 187, 12, 101, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_UPPERCASE, "EDIT", "C:\\SAMPLE");
  t.Item(40, 40, 50, 14, IDOK, WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, "BUTTON", "OK");
  t.Item(111, 40, 50, 14, IDCANCEL, WS_GROUP | WS_TABSTOP, "BUTTON", "Cancel");
  HGLOBAL tpl = t.Global();
  int r = DialogBoxIndirect(hinst, tpl, 0, AskProc);
  GlobalFree(tpl);
  gBoxResult = MessageBox(0, "The directory cannot be created.", "Sample Setup", MB_OKCANCEL | MB_ICONHAND);
  return r;
}

class DialogScriptTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_EQ(win16::OpenDisplay("headless"), 0);
    Win16RegisterModuleFn("SETUP", SetupProgram);
  }
  void TearDown() override {
    win16::CloseDisplay();
    DialogTest::TearDown();
  }
};

TEST_F(DialogScriptTest, AScriptTypesClicksAndAnswers) {
  gEntered.clear();
  gBoxResult = -1;
  win16::Script s;
  std::string error;
  ASSERT_TRUE(win16::ParseScript("wait \"Sample Setup\"\n"
                                 "key END\n"
                                 "type \"\\new\"\n"
                                 "click \"OK\"\n"
                                 "wait-text \"cannot be created\"\n"
                                 "click \"Cancel\"\n",
                                 "dialog.scr", &s, &error))
      << error;
  win16::RunScript(s, true);
  EXPECT_EQ(IDOK, Win16Run("SETUP", "", SW_SHOWNORMAL));
  EXPECT_EQ(win16::GetScriptStatus(), win16::ScriptStatus::Finished) << win16::ScriptFailure();
  EXPECT_EQ("C:\\SAMPLE\\NEW", gEntered);
  EXPECT_EQ(IDCANCEL, gBoxResult);
  ASSERT_FALSE(Win16EndedTasks().empty());
  EXPECT_EQ(0, Win16EndedTasks().back().leftovers.Total()) << Win16EndedTasks().back().leftovers.Describe();
}

// A run that stops while a dialog and a message box are open (the script
// ends, or a wait fails) unwinds the task from inside their modal loops; the
// dialogs then go as the task ends, without touching the loops' frames.
TEST_F(DialogScriptTest, AStopInsideModalLoopsEndsThemCleanly) {
  struct Case {
    const char* what;
    const char* script;
    int exit;
  } cases[] = {
      {"the script ends at the dialog", "wait \"Sample Setup\"\n", WIN16_EXIT_STALLED},
      {"the script ends at the message box", "wait \"Sample Setup\"\nkey RETURN\n"
                                              "wait-text \"cannot be created\"\n",
       WIN16_EXIT_STALLED},
      {"a wait fails at the dialog", "wait \"Sample Setup\"\nwait \"Finished\" 1\n",
       WIN16_EXIT_STALLED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    win16::Script s;
    std::string error;
    ASSERT_TRUE(win16::ParseScript(c.script, "stop.scr", &s, &error)) << error;
    ::testing::internal::CaptureStderr();
    win16::RunScript(s, true);
    EXPECT_EQ(Win16Run("SETUP", "", SW_SHOWNORMAL), c.exit);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(win16::DialogRecordCount(), 0);
  }
}

}  // namespace
