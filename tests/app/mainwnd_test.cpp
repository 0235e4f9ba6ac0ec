// The main window: its classes, its creation whatever the show state, and
// the window procedure's answers.
#include "app/mainwnd.h"

#include <gtest/gtest.h>

#include "app/setupstr.h"
#include "dlgkit/meter.h"
#include "progman/ddeclient.h"
#include "support/test_strings.h"
#include "win16/win16test.h"

namespace {

class MainWindowTest : public w16test::Win16Test {
 protected:
  void SetUp() override {
    Win16Test::SetUp();
    // Set after the base class's own set-up; the window title checked below comes from these
    // strings.
    SetSampleStrings();
  }
};

TEST_F(MainWindowTest, RegistersAndUnregistersItsClasses) {
  struct Row {
    const char* name;
    UINT style;
    int wndExtra;
    bool cursor;
    bool icon;
  };
  const Row rows[] = {
      {MAIN_CLASS, CS_HREDRAW | CS_VREDRAW, 0, true, true},
      {METER_CLASS, CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW, 4, true, false},
      {DDE_CLIENT_CLASS, 0, 2, false, false},
  };
  w16test::RunTask([&](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    EXPECT_NE(RegisterClasses(hinst), 0);
    for (const Row& r : rows) {
      SCOPED_TRACE(r.name);
      WNDCLASS wc;
      ASSERT_TRUE(GetClassInfo(hinst, r.name, &wc));
      EXPECT_EQ(wc.style, r.style);
      EXPECT_EQ(wc.cbClsExtra, 0);
      EXPECT_EQ(wc.cbWndExtra, r.wndExtra);
      EXPECT_EQ(wc.hbrBackground, 0) << "each paints every pixel itself";
      EXPECT_EQ(Win16CursorId(wc.hCursor), r.cursor ? 32512 : 0);
      EXPECT_EQ(wc.hIcon != 0, r.icon);
    }
    EXPECT_EQ(UnregisterClasses(hinst), TRUE);
    WNDCLASS wc;
    for (const Row& r : rows) EXPECT_FALSE(GetClassInfo(hinst, r.name, &wc)) << r.name;
  });
  EXPECT_EQ(Win16EndedTasks().back().leftovers.Total(), 0);
}

TEST_F(MainWindowTest, ItIsShownMaximizedWhateverTheState) {
  for (int show : {SW_HIDE, SW_SHOWMINIMIZED, SW_SHOWNORMAL}) {
    SCOPED_TRACE(show);
    w16test::RunTask([&](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
      InitSettings(&InstallSettings);
      ASSERT_NE(RegisterClasses(hinst), 0);
      ASSERT_TRUE(CreateMainWindow(hinst, show));
      EXPECT_EQ(AppInstance, hinst);
      ASSERT_NE(MainWindow, 0);
      EXPECT_TRUE(IsWindowVisible(MainWindow));
      EXPECT_TRUE(IsZoomed(MainWindow));
      char title[100];
      GetWindowText(MainWindow, title, sizeof title);
      EXPECT_STREQ(title, "Marlin Notepad 2.1 - Installation");
      DestroyWindow(MainWindow);
      MainWindow = 0;
      UnregisterClasses(hinst);
    });
  }
}

TEST_F(MainWindowTest, WindowProcedureAnswers) {
  w16test::RunTask([&](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ASSERT_NE(RegisterClasses(hinst), 0);
    ASSERT_TRUE(CreateMainWindow(hinst, SW_SHOWNORMAL));
    HWND w = MainWindow;
    // A nonzero answer lets Windows end the session.
    EXPECT_EQ(SendMessage(w, WM_QUERYENDSESSION, 0, 0), 1);
    EXPECT_EQ(SendMessage(w, WM_COMMAND, 55, 0), 0);
    EXPECT_TRUE(IsWindow(w)) << "other commands are swallowed";
    MSG m;
    // Nothing is waiting, not even a WM_QUIT, so the end of the loop seen below can only come from
    // the close command.
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(SendMessage(w, WM_COMMAND, IDM_CLOSE, 0), 0);
    EXPECT_FALSE(IsWindow(w)) << "command 100 closes the window";
    // GetMessage returns 0 only for WM_QUIT, whose wParam is the exit code.
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0)) << "and the loop ends";
    EXPECT_EQ(m.wParam, 0);
    UnregisterClasses(hinst);
  });
}

}  // namespace
