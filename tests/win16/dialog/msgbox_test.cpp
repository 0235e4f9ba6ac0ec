// MessageBox: the buttons of each type and what pressing them returns,
// Escape, the hooks called with MSGF_MESSAGEBOX, the text broken to fit,
// the box centred on the screen, the owner disabled, and nothing left.
#include "win16/dialog/dlgtest.h"

using namespace dlgtest;

namespace {

// Finds the message box that runs (the active window) from a hook.
HWND ActiveBox() { return GetActiveWindow(); }

// Pairs of hook code and message, in the order the filter saw them.
std::vector<std::pair<int, UINT>> gSeen;
LRESULT CALLBACK RecordFilter(int code, WPARAM, LPARAM lParam) {
  const MSG* m = reinterpret_cast<const MSG*>(lParam);
  gSeen.emplace_back(code, m->message);
  // Answering 0 leaves every message to the box, so recording does not change how it behaves.
  return 0;
}

// One row: the box's style, the labels it must show, the keys that close it and the id MessageBox
// must then return.
struct BoxCase {
  const char* name;
  UINT style;
  std::vector<const char*> buttons;  // labels, left to right
  std::vector<UINT> keys;
  int result;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class MessageBoxTypeTest : public DialogTest, public ::testing::WithParamInterface<BoxCase> {};

std::vector<std::string> gLabels;
// Reads the labels once, on the first message of the box's loop: after that gLabels is no longer
// empty, and without this guard each further message would add the same labels again. The children
// are walked in window order, which the test expects to be left to right, and those that are not
// buttons, such as the text, are passed over.
LRESULT CALLBACK ReadButtons(int code, WPARAM, LPARAM) {
  if (code != MSGF_MESSAGEBOX || !gLabels.empty()) return 0;
  HWND box = ActiveBox();
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[16], text[32];
    GetClassName(c, cls, sizeof cls);
    if (lstrcmpi(cls, "BUTTON") != 0) continue;
    GetWindowText(c, text, sizeof text);
    gLabels.push_back(text);
  }
  return 0;
}

TEST_P(MessageBoxTypeTest, ButtonsAndResult) {
  const BoxCase& c = GetParam();
  // Must be emptied for each row, or the hook would take the labels of the row before as already
  // read.
  gLabels.clear();
  RunTask([&c] {
    SetWindowsHook(WH_MSGFILTER, ReadButtons);
    // Queued before the box opens, since MessageBox returns only when it has been closed. The hook
    // sees the first of these before the box does, so the labels are read while the box is still
    // there.
    for (UINT vk : c.keys) Press(vk);
    EXPECT_EQ(c.result, MessageBox(0, "Message", "Caption", c.style));
    UnhookWindowsHook(WH_MSGFILTER, ReadButtons);
    EXPECT_TRUE(NothingLeft());
  });
  std::vector<std::string> expected(c.buttons.begin(), c.buttons.end());
  EXPECT_EQ(expected, gLabels);
}

// In OkCancelTab the focus starts on OK, Tab moves it to Cancel, and Return presses the button
// that has it. In AbortRetry two Tabs lead from Abort over Retry to Ignore. YesNoNoEsc proves that
// Escape was ignored by its result: the box is still open for the Return that follows, which
// presses Yes.
INSTANTIATE_TEST_SUITE_P(
    Types, MessageBoxTypeTest,
    ::testing::Values(BoxCase{"OkByEnter", MB_OK, {"OK"}, {VK_RETURN}, IDOK},
                      BoxCase{"OkByEscape", MB_OK, {"OK"}, {VK_ESCAPE}, IDOK},
                      BoxCase{"OkBySpace", MB_OK | MB_ICONHAND, {"OK"}, {VK_SPACE}, IDOK},
                      BoxCase{"OkCancelEsc", MB_OKCANCEL, {"OK", "Cancel"}, {VK_ESCAPE}, IDCANCEL},
                      BoxCase{"OkCancelTab", MB_OKCANCEL, {"OK", "Cancel"}, {VK_TAB, VK_RETURN}, IDCANCEL},
                      // Escape does nothing without a Cancel button.
                      BoxCase{"YesNoNoEsc", MB_YESNO | MB_ICONQUESTION, {"Yes", "No"},
                              {VK_ESCAPE, VK_RETURN}, IDYES},
                      BoxCase{"YesNoDefault2", MB_YESNO | MB_DEFBUTTON2, {"Yes", "No"}, {VK_RETURN}, IDNO},
                      BoxCase{"YesNoCancel", MB_YESNOCANCEL, {"Yes", "No", "Cancel"}, {VK_ESCAPE}, IDCANCEL},
                      BoxCase{"AbortRetry", MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION,
                              {"Abort", "Retry", "Ignore"}, {VK_TAB, VK_TAB, VK_RETURN}, IDIGNORE},
                      BoxCase{"RetryCancel", MB_RETRYCANCEL | MB_ICONASTERISK, {"Retry", "Cancel"}, {VK_RETURN},
                              IDRETRY}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

TEST_F(DialogTest, MessageBoxLoopCallsHooksWithItsCode) {
  gSeen.clear();
  RunTask([] {
    SetWindowsHook(WH_MSGFILTER, RecordFilter);
    Press(VK_RETURN);
    EXPECT_EQ(IDOK, MessageBox(0, "Done.", "Setup", MB_OK));
    UnhookWindowsHook(WH_MSGFILTER, RecordFilter);
    EXPECT_TRUE(NothingLeft());
  });
  // With nothing recorded the loop below would check nothing and still pass.
  ASSERT_FALSE(gSeen.empty());
  bool keyDown = false;
  for (auto [code, msg] : gSeen) {
    EXPECT_EQ(MSGF_MESSAGEBOX, code);
    // Shows that the filter is given the keys meant for the box, not merely other messages.
    keyDown |= msg == WM_KEYDOWN;
  }
  EXPECT_TRUE(keyDown);
}

// A hook that checks the box while it runs, then presses its button.
struct Look {
  // Both rectangles are in screen coordinates, so they can be compared with each other and with
  // the screen's size.
  RECT window{};
  RECT text{};
  int lines = 0;
  // Starts as true so that the owner test, which expects false, fails if the hook never ran.
  bool ownerEnabled = true;
  std::string caption;
  std::string shown;
};
// Filled by LookAtBox while the box is open and read after it has closed. Each test resets it
// first, so no values stay from an earlier box.
Look gLook;
HWND gOwner = 0;

// Acts only on the F2 each test queues, and lets everything else pass. By then the box is active
// and in its loop, so its final size, place and text can be read.
LRESULT CALLBACK LookAtBox(int code, WPARAM, LPARAM lParam) {
  const MSG* m = reinterpret_cast<const MSG*>(lParam);
  if (code != MSGF_MESSAGEBOX || m->message != WM_KEYDOWN || m->wParam != VK_F2) return 0;
  HWND box = ActiveBox();
  GetWindowRect(box, &gLook.window);
  char buf[4096];
  GetWindowText(box, buf, sizeof buf);
  gLook.caption = buf;
  // The control that shows the message has the id 0xFFFF, which is -1 as a WORD.
  HWND text = GetDlgItem(box, 0xFFFF);
  GetWindowRect(text, &gLook.text);
  GetWindowText(text, buf, sizeof buf);
  gLook.shown = buf;
  // Without an owner there is nothing to ask about, so the field keeps its starting value.
  if (gOwner) gLook.ownerEnabled = IsWindowEnabled(gOwner) != 0;
  // Posted and not sent, so the box closes from its own loop after the hook has returned. The
  // wParam is what MessageBox gives back, hence the IDOK the tests expect.
  PostMessage(box, WM_COMMAND, IDOK, 0);
  return 1;
}

TEST_F(DialogTest, ALongTextIsBrokenIntoLinesInACentredBox) {
  gLook = Look{};
  gOwner = 0;
  std::string text =
      "The destination directory C:\\PROGRAMS\\SAMPLE cannot be created. Check that the drive exists, that it is not "
      "write-protected and that the name is a valid directory name, then try again.";
  RunTask([&text] {
    SetWindowsHook(WH_MSGFILTER, LookAtBox);
    Press(VK_F2);
    EXPECT_EQ(IDOK, MessageBox(0, text.c_str(), "Sample Setup", MB_OK));
    UnhookWindowsHook(WH_MSGFILTER, LookAtBox);
    EXPECT_TRUE(NothingLeft());
  });
  EXPECT_EQ("Sample Setup", gLook.caption);
  EXPECT_EQ(text, gLook.shown);
  int w = gLook.window.right - gLook.window.left, h = gLook.window.bottom - gLook.window.top;
  // The text may take five eighths of the screen, 400 of 640 pixels, and 80 more are allowed for
  // margins and frame: 480 at most.
  EXPECT_LE(w, 640 * 5 / 8 + 80);
  // A box 400 wide would start at 120. The tolerance of 1 allows for rounding when the space left
  // over is odd.
  EXPECT_NEAR((640 - w) / 2, gLook.window.left, 1);
  EXPECT_NEAR((480 - h) / 2, gLook.window.top, 1);
  // More than one line of the system font.
  EXPECT_GT(gLook.text.bottom - gLook.text.top, HIWORD(GetDialogBaseUnits()));
}

// The box is as wide as its text, its button and its caption need, on any
// screen, and never wider than the screen; a word wider than the widest
// text is broken, so all of it lies inside the box.
TEST_F(DialogTest, ABoxIsAsWideAsItsTextAndCaptionNeed) {
  // The path has no blank to break at, so it has to be split inside a word.
  std::string path = "A:\\" + std::string(60, 'D') + "\\" + std::string(20, 'E') + "\\MARLN.PKG";
  std::string longCaption(120, 'C');
  struct Row {
    const char* what;
    const char* screen;
    std::string text, caption;
  };
  const Row rows[] = {
      {"short text, small screen", "640x480", "The installation finished.", "Setup"},
      {"short text, large screen", "1024x768", "The installation finished.", "Setup"},
      {"a caption wider than the text", "640x480", "Done.", "Marlin Notepad 2.1 - Installation"},
      {"a caption wider than the screen", "640x480", "Done.", longCaption},
      {"a path without blanks", "640x480", "Setup could not open the package file " + path + ".", "Setup"},
  };
  std::map<std::string, int> widths;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Set for each row before its task starts, since both the widest text and the centring depend
    // on the screen's size.
    ASSERT_EQ(win16::ConfigureScreen(r.screen), 0);
    int sw = 0, sh = 0;
    win16::ParseScreenSize(r.screen, &sw, &sh);
    gLook = Look{};
    gOwner = 0;
    int textW = 0, captionW = 0;
    RunTask([&] {
      HDC dc = GetDC(0);
      // The text and caption are measured unbroken, in the system font, to know beforehand which
      // of the checks below applies. The old font is selected again before the DC is released.
      HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
      textW = LOWORD(GetTextExtent(dc, r.text.c_str(), int(r.text.size())));
      captionW = LOWORD(GetTextExtent(dc, r.caption.c_str(), int(r.caption.size())));
      SelectObject(dc, old);
      ReleaseDC(0, dc);
      SetWindowsHook(WH_MSGFILTER, LookAtBox);
      Press(VK_F2);
      EXPECT_EQ(IDOK, MessageBox(0, r.text.c_str(), r.caption.c_str(), MB_OK));
      UnhookWindowsHook(WH_MSGFILTER, LookAtBox);
      EXPECT_TRUE(NothingLeft());
    });
    int w = gLook.window.right - gLook.window.left;
    // Kept under the row's description, as two rows are compared after the loop; those lookups
    // must repeat the descriptions exactly, because a missing key would read as 0.
    widths[r.what] = w;
    EXPECT_GE(gLook.window.left, 0);
    EXPECT_LE(gLook.window.right, sw);
    EXPECT_NEAR((sw - w) / 2, gLook.window.left, 1);
    // The text lies inside the box.
    EXPECT_GE(gLook.text.left, gLook.window.left);
    EXPECT_LE(gLook.text.right, gLook.window.right);
    int lineHeight = HIWORD(GetDialogBaseUnits());
    int lines = (gLook.text.bottom - gLook.text.top) / lineHeight;
    // The widest text is 400 pixels on a screen of 640 and 640 on one of 1024. Up to that width
    // the message must stay on one line; beyond it, it must take at least two.
    if (textW <= sw * 5 / 8) {
      EXPECT_EQ(lines, 1);
      // The one line, its margins and the frame; or the caption, if wider.
      EXPECT_LT(w, std::max(textW, captionW) + 120);
    } else {
      EXPECT_GE(lines, 2) << "the path is broken";
      EXPECT_LE(w, sw * 5 / 8 + 80);
    }
    // Asked only when the caption and two title bar buttons fit on the screen. The caption of 120
    // letters is checked after the loop instead, where the box must fill all 640 pixels.
    if (captionW + 2 * GetSystemMetrics(SM_CXSIZE) < sw) {
      EXPECT_GE(w, captionW + 2 * GetSystemMetrics(SM_CXSIZE)) << "the caption shows";
    }
  }
  // The same short message gives the same width on both screens: the box follows its text, not the
  // screen.
  EXPECT_EQ(widths["short text, small screen"], widths["short text, large screen"]);
  EXPECT_EQ(widths["a caption wider than the screen"], 640);
}

TEST_F(DialogTest, AMessageBoxDisablesItsOwner) {
  gLook = Look{};
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    RegisterLogged(hinst, "Owner");
    // Kept in a global so that the hook can ask, while the box is open, whether this window is
    // enabled.
    gOwner = CreateWindow("Owner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, 0, 0, hinst, nullptr);
    SetWindowsHook(WH_MSGFILTER, LookAtBox);
    Press(VK_F2);
    // A null caption is part of the test: the box must then show "Error", which is checked after
    // the task.
    EXPECT_EQ(IDOK, MessageBox(gOwner, "Text", nullptr, MB_OK));
    UnhookWindowsHook(WH_MSGFILTER, LookAtBox);
    // Once the box is gone its owner must be enabled and active again, so both are checked before
    // the window is destroyed.
    EXPECT_TRUE(IsWindowEnabled(gOwner));
    EXPECT_EQ(gOwner, GetActiveWindow());
    DestroyWindow(gOwner);
    // Comes after DestroyWindow, as a class cannot be unregistered while a window of it exists.
    UnregisterClass("Owner", hinst);
    EXPECT_TRUE(NothingLeft());
  });
  EXPECT_FALSE(gLook.ownerEnabled);
  EXPECT_EQ("Error", gLook.caption);
  // The window is destroyed, so a later LookAtBox must not ask about its handle.
  gOwner = 0;
}

TEST_F(DialogTest, AMessageBoxThatCannotBeShownReturnsZero) {
  RunTask([] {
    // An owner that is no window.
    EXPECT_EQ(0, MessageBox(0x1234, "Text", "Caption", MB_OK));
    EXPECT_TRUE(NothingLeft());
  });
  // Outside a task there is nobody to show it to.
  EXPECT_EQ(0, MessageBox(0, "Text", "Caption", MB_OK));
}

TEST_F(DialogTest, AMessageBoxOverADialogGivesFocusBack) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    TemplateWriter t(kDialogStyle, 10, 10, 120, 40, "Progress");
    t.Item(10, 10, 60, 12, 101, WS_TABSTOP | ES_AUTOHSCROLL, "EDIT", "");
    t.Item(10, 24, 40, 14, IDCANCEL, WS_TABSTOP | BS_DEFPUSHBUTTON, "BUTTON", "Cancel");
    HGLOBAL tpl = t.Global();
    // Only posts a message, so the box opens from the dialog's running loop, after the initial
    // focus has been set, and not in the middle of its creation.
    DlgHandlers()[WM_INITDIALOG] = [](HWND h, WPARAM, LPARAM) {
      PostMessage(h, WM_USER, 0, 0);
      return TRUE;
    };
    DlgHandlers()[WM_USER] = [](HWND h, WPARAM, LPARAM) {
      // Moves the focus away from the edit field, the first tab stop, so that focus given back to
      // Cancel can be told from focus merely set to its default.
      SetFocus(GetDlgItem(h, IDCANCEL));
      // Queued just before the box opens, so the box's loop takes the Return and the Cancel button
      // behind it does not.
      Press(VK_RETURN);
      EXPECT_EQ(IDOK, MessageBox(0, "Cannot open the package.", "Setup", MB_OK));
      EXPECT_EQ(h, GetActiveWindow());
      EXPECT_EQ(GetDlgItem(h, IDCANCEL), GetFocus());
      // Neither IDOK nor IDCANCEL, so a 5 from DialogBoxIndirect shows that this handler ended the
      // dialog and not a button press.
      EndDialog(h, 5);
      return TRUE;
    };
    EXPECT_EQ(5, DialogBoxIndirect(hinst, tpl, 0, CommandDlgProc));
    GlobalFree(tpl);
    EXPECT_TRUE(NothingLeft());
  });
}

}  // namespace
