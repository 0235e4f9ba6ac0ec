// Dialogs from in-memory templates: the order of creation, the placement in
// dialog units, the modal loop with the owner disabled and the message
// filter hooks before the dialog, EndDialog's value, and failures that
// leave nothing behind.
#include "win16/dialog/dlgtest.h"

using namespace dlgtest;

namespace {

class DialogBoxTest : public DialogTest {};

// Two logged controls, so that their own creation messages show.
TemplateWriter TwoLoggedControls() {
  // Both items use the class "Logged", so RegisterLogged must have run before a dialog is created
  // from this template. The ids 101 and 102 are what the test below looks the controls up by.
  TemplateWriter t(kDialogStyle, 10, 10, 100, 60, "Order");
  t.Item(5, 5, 40, 12, 101, WS_TABSTOP, "Logged", "one");
  t.Item(5, 20, 40, 12, 102, WS_TABSTOP, "Logged", "two");
  return t;
}

// The handlers collect handles and the font while DialogBoxIndirect runs, and the log is compared
// afterwards as a whole. The expected order is the dialog's font first, then for each control its
// creation and font, then WM_INITDIALOG with the first control as wParam, the focus, and at last
// the paints from the parent down.
TEST_F(DialogBoxTest, CreationRunsInWindowsOrder) {
  int result = RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    auto& log = MessageLog::Get();
    RegisterLogged(hinst, "Logged");
    HGLOBAL tpl = TwoLoggedControls().Global();
    HWND first = 0, second = 0;
    WORD font = 0;
    // Keeps the font handle the dialog is given, so that the loop at the end can hold every logged
    // WM_SETFONT against it.
    DlgHandlers()[WM_SETFONT] = [&](HWND, WPARAM w, LPARAM) {
      font = WORD(w);
      return FALSE;
    };
    // This is the first moment the test can look the controls up, since both exist by now. Rows
    // logged from here on carry their names, while earlier ones keep the "?".
    DlgHandlers()[WM_INITDIALOG] = [&](HWND h, WPARAM, LPARAM) {
      first = GetDlgItem(h, 101);
      second = GetDlgItem(h, 102);
      log.Name(first, "one");
      log.Name(second, "two");
      return TRUE;
    };
    // The second control's first paint ends the dialog.
    Handlers()[WM_PAINT] = [](HWND h, WPARAM, LPARAM) {
      // BeginPaint validates the window. Without it the update region would remain and WM_PAINT
      // would keep coming.
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      // Posted rather than sent, so the paint finishes first and the dialog ends from a message of
      // its own loop. Only 102 posts, so the first control's paint is in the log by then.
      if (GetDlgCtrlID(h) == 102) PostMessage(GetParent(h), WM_USER, 0, 0);
      return LRESULT(0);
    };
    DlgHandlers()[WM_USER] = [](HWND h, WPARAM, LPARAM) {
      EndDialog(h, 42);
      return TRUE;
    };
    int r = DialogBoxIndirect(hinst, tpl, 0, LoggingDlgProc);
    EXPECT_EQ(42, r);
    EXPECT_NE(0, font);
    // The controls' own creation rows come before they are named ("?").
    EXPECT_TRUE(LogIs(log.Only({WM_NCCREATE, WM_CREATE, WM_SETFONT, WM_INITDIALOG, WM_SETFOCUS, WM_PAINT}), {
        {"dlg", WM_SETFONT, SENT, ANY, FALSE},
        {"?", WM_NCCREATE, SENT, 0, ANY},
        {"?", WM_CREATE, SENT, 0, ANY},
        {"?", WM_SETFONT, SENT, ANY, FALSE},
        {"?", WM_NCCREATE, SENT, 0, ANY},
        {"?", WM_CREATE, SENT, 0, ANY},
        {"?", WM_SETFONT, SENT, ANY, FALSE},
        {"dlg", WM_INITDIALOG, SENT, LPARAM(first), 0},
        {"one", WM_SETFOCUS, SENT, ANY, 0},
        {"dlg", WM_PAINT, SENT, 0, 0},
        {"one", WM_PAINT, SENT, 0, 0},
        {"two", WM_PAINT, SENT, 0, 0},
    }));
    // Both controls had the dialog's font.
    for (const Row& r : log.Only({WM_SETFONT})) EXPECT_EQ(LPARAM(font), r.wParam);
    GlobalFree(tpl);
    UnregisterClass("Logged", hinst);
    EXPECT_TRUE(NothingLeft());
    return 0;
  });
  EXPECT_EQ(0, result);
}

// A horizontal dialog unit is a quarter of the font's average character width and a vertical one
// an eighth of its height. With a font 6 wide and 13 high, 120 units across are 120 * 6 / 4 = 180
// pixels and 14 units down are 14 * 13 / 8 = 22, the remainder dropped.
TEST_F(DialogBoxTest, DialogUnitsComeFromTheFont) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    TemplateWriter t(kDialogStyle, 20, 16, 120, 64, "Units");
    t.Item(8, 8, 40, 14, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, "BUTTON", "OK");
    HGLOBAL tpl = t.Global();
    DlgHandlers()[WM_INITDIALOG] = [](HWND h, WPARAM, LPARAM) {
      HFONT font = HFONT(SendMessage(h, WM_GETFONT, 0, 0));
      HDC hdc = GetDC(h);
      // The metrics are those of the font selected in the DC, and a DC fresh from GetDC holds the
      // system font. The old font goes back before the DC is released.
      HGDIOBJ old = SelectObject(hdc, font);
      TEXTMETRIC tm;
      GetTextMetrics(hdc, &tm);
      char face[40];
      GetTextFace(hdc, sizeof face, face);
      SelectObject(hdc, old);
      ReleaseDC(h, hdc);
      EXPECT_STREQ("MS Sans Serif", face);
      int bx = tm.tmAveCharWidth, by = tm.tmHeight;
      RECT client, win;
      GetClientRect(h, &client);
      // The template's size is expected to be that of the client area, and its position that of
      // the client area's origin on the screen, so a caption or frame lies outside both.
      EXPECT_EQ(120 * bx / 4, client.right);
      EXPECT_EQ(64 * by / 8, client.bottom);
      POINT origin{0, 0};
      ClientToScreen(h, &origin);
      EXPECT_EQ(20 * bx / 4, origin.x);
      EXPECT_EQ(16 * by / 8, origin.y);
      // GetWindowRect answers in screen coordinates, so the button's place is checked as the
      // dialog's client origin plus its own units.
      GetWindowRect(GetDlgItem(h, IDOK), &win);
      EXPECT_EQ(origin.x + 8 * bx / 4, win.left);
      EXPECT_EQ(origin.y + 8 * by / 8, win.top);
      EXPECT_EQ(40 * bx / 4, win.right - win.left);
      EXPECT_EQ(14 * by / 8, win.bottom - win.top);
      // The button's rectangle in dialog units, as edges instead of sizes: 8 + 40 = 48 on the
      // right and 8 + 14 = 22 at the bottom.
      RECT du{8, 8, 48, 22};
      MapDialogRect(h, &du);
      EXPECT_EQ(8 * bx / 4, du.left);
      EXPECT_EQ(22 * by / 8, du.bottom);
      EndDialog(h, 1);
      return TRUE;
    };
    EXPECT_EQ(1, DialogBoxIndirect(hinst, tpl, 0, CommandDlgProc));
    GlobalFree(tpl);
    EXPECT_TRUE(NothingLeft());
  });
}

// The style here has no DS_SETFONT. WM_GETFONT then answers 0, and the sizes follow
// GetDialogBaseUnits, with the width of a system font character in the low word and its height in
// the high word. For base units of 8 and 16 the client area would be 80 * 8 / 4 = 160 by 40 * 16 /
// 8 = 80 pixels.
TEST_F(DialogBoxTest, WithoutAFontTheSystemFontAndNoSetFont) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    TemplateWriter t(WS_POPUP | WS_CAPTION, 0, 0, 80, 40, "System");
    t.Item(4, 4, 40, 14, IDOK, WS_TABSTOP, "BUTTON", "OK");
    HGLOBAL tpl = t.Global();
    DlgHandlers()[WM_INITDIALOG] = [](HWND h, WPARAM, LPARAM) {
      EXPECT_EQ(0, SendMessage(h, WM_GETFONT, 0, 0));
      DWORD units = GetDialogBaseUnits();
      RECT client;
      GetClientRect(h, &client);
      EXPECT_EQ(80 * LOWORD(units) / 4, client.right);
      EXPECT_EQ(40 * HIWORD(units) / 8, client.bottom);
      EndDialog(h, 3);
      return TRUE;
    };
    EXPECT_EQ(3, DialogBoxIndirect(hinst, tpl, 0, LoggingDlgProc));
    // A dialog without a font of its own sends no WM_SETFONT, neither to itself nor to its
    // controls.
    EXPECT_TRUE(MessageLog::Get().Only({WM_SETFONT}).empty());
    GlobalFree(tpl);
    EXPECT_TRUE(NothingLeft());
  });
}

TEST_F(DialogBoxTest, TheOwnerIsDisabledWhileItRuns) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    RegisterLogged(hinst, "Owner");
    HWND owner = CreateWindow("Owner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, 0, 0, hinst, nullptr);
    MessageLog::Get().Name(owner, "owner");
    TemplateWriter t(kDialogStyle, 10, 10, 100, 50, "Child");
    t.Item(5, 5, 40, 14, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, "BUTTON", "OK");
    HGLOBAL tpl = t.Global();
    // Starts as true, the opposite of what is expected, so the check after the dialog also fails
    // if the paint handler never ran.
    bool ownerEnabledInside = true;
    HWND ownerOfDialog = 0;
    // The first paint comes when the dialog is shown and its loop runs, which is when the owner
    // has to be disabled. The handler stays set and ends the second dialog below in the same way.
    DlgHandlers()[WM_PAINT] = [&](HWND h, WPARAM, LPARAM) {
      ownerEnabledInside = IsWindowEnabled(owner) != 0;
      ownerOfDialog = GetWindow(h, GW_OWNER);
      EXPECT_EQ(h, GetActiveWindow());
      EndDialog(h, 7);
      return FALSE;
    };
    EXPECT_EQ(7, DialogBoxIndirect(hinst, tpl, owner, CommandDlgProc));
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_EQ(owner, ownerOfDialog);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(owner, GetActiveWindow());
    // Exactly one disable and one enable are expected. The log is read before the EnableWindow
    // call below, which would add a row of its own.
    EXPECT_TRUE(LogIs(MessageLog::Get().Only({WM_ENABLE}), {
        {"owner", WM_ENABLE, SENT, FALSE, 0},
        {"owner", WM_ENABLE, SENT, TRUE, 0},
    }));
    // An owner that was disabled before stays disabled.
    EnableWindow(owner, FALSE);
    // The same template serves again, as creating a dialog from it leaves the block with the
    // caller.
    EXPECT_EQ(7, DialogBoxIndirect(hinst, tpl, owner, CommandDlgProc));
    EXPECT_FALSE(IsWindowEnabled(owner));
    GlobalFree(tpl);
    DestroyWindow(owner);
    UnregisterClass("Owner", hinst);
    EXPECT_TRUE(NothingLeft());
  });
}

// The message filter hook sees each message of the modal loop, with
// MSGF_DIALOGBOX, before the dialog does; a message it takes never arrives.
std::vector<std::pair<int, UINT>> gFiltered;

// Each message is recorded before the decision, so a swallowed one is in the list too. Only the
// key-down of Escape gives a nonzero result, which takes the message out of the loop; its key-up
// passes through.
LRESULT CALLBACK SwallowEscape(int code, WPARAM, LPARAM lParam) {
  const MSG* m = reinterpret_cast<const MSG*>(lParam);
  gFiltered.emplace_back(code, m->message);
  return m->message == WM_KEYDOWN && m->wParam == VK_ESCAPE;
}

TEST_F(DialogBoxTest, TheFilterHookSeesTheLoopsMessages) {
  gFiltered.clear();
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    TemplateWriter t(kDialogStyle, 10, 10, 100, 50, "Hooked");
    t.Item(5, 5, 40, 14, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, "BUTTON", "OK");
    t.Item(50, 5, 40, 14, IDCANCEL, WS_TABSTOP, "BUTTON", "Cancel");
    HGLOBAL tpl = t.Global();
    SetWindowsHook(WH_MSGFILTER, SwallowEscape);
    // IDCANCEL is among the ending commands so that an Escape slipping past the hook would end the
    // dialog with IDCANCEL and show in both the result and the command list.
    EndOn() = {IDOK, IDCANCEL};
    // Both keys are injected before the dialog exists and wait in the input queue until its modal
    // loop reads them.
    Press(VK_ESCAPE);   // taken by the hook: the dialog never sees it
    Press(VK_RETURN);   // ends the dialog with IDOK
    EXPECT_EQ(IDOK, DialogBoxIndirect(hinst, tpl, 0, CommandDlgProc));
    UnhookWindowsHook(WH_MSGFILTER, SwallowEscape);
    EXPECT_EQ(std::vector<WORD>{IDOK}, Commands());
    bool sawEscape = false, sawReturn = false;
    for (auto [code, msg] : gFiltered) {
      EXPECT_EQ(MSGF_DIALOGBOX, code);
      // Goes by order, not by key: the first key-down sets sawEscape, and a later one finds it set
      // and sets sawReturn. Both end up true only if the hook saw at least two key-downs.
      if (msg == WM_KEYDOWN) (sawEscape ? sawReturn : sawEscape) = true;
    }
    EXPECT_TRUE(sawEscape && sawReturn);
    GlobalFree(tpl);
    EXPECT_TRUE(NothingLeft());
  });
}

// EndDialog called during WM_INITDIALOG keeps the dialog from ever being shown or painted, and its
// value still comes back. A value of -7 shows that the sign survives and differs from the -1 of a
// failed creation.
TEST_F(DialogBoxTest, EndDialogInInitDialogEndsUnshown) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    TemplateWriter t(kDialogStyle, 10, 10, 100, 50, "Quick");
    HGLOBAL tpl = t.Global();
    DlgHandlers()[WM_INITDIALOG] = [](HWND h, WPARAM, LPARAM) {
      EndDialog(h, -7);
      return TRUE;
    };
    EXPECT_EQ(-7, DialogBoxIndirect(hinst, tpl, 0, LoggingDlgProc));
    EXPECT_TRUE(MessageLog::Get().Only({WM_SHOWWINDOW, WM_PAINT}).empty());
    GlobalFree(tpl);
    EXPECT_TRUE(NothingLeft());
  });
}

// Returning TRUE from WM_INITDIALOG would let the dialog manager set the focus to the first tab
// stop, control 10. The handler picks 11 and returns FALSE to keep it there.
TEST_F(DialogBoxTest, InitDialogGetsTheParamAndChoosesTheFocus) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    TemplateWriter t(kDialogStyle, 10, 10, 100, 50, "Focus");
    t.Item(5, 5, 40, 14, 10, WS_TABSTOP, "BUTTON", "A");
    t.Item(50, 5, 40, 14, 11, WS_TABSTOP, "BUTTON", "B");
    HGLOBAL tpl = t.Global();
    HWND focused = 0;
    LPARAM param = 0;
    DlgHandlers()[WM_INITDIALOG] = [&](HWND h, WPARAM, LPARAM l) {
      param = l;
      SetFocus(GetDlgItem(h, 11));
      return FALSE;  // the focus stays where it was put
    };
    // The focus is looked at here and not in WM_INITDIALOG, because the dialog manager acts on
    // that handler's result only after it returns.
    DlgHandlers()[WM_PAINT] = [&](HWND h, WPARAM, LPARAM) {
      focused = GetFocus();
      EXPECT_EQ(GetDlgItem(h, 11), focused);
      EndDialog(h, 0);
      return FALSE;
    };
    EXPECT_EQ(0, DialogBoxIndirectParam(hinst, tpl, 0, CommandDlgProc, 0x1234));
    EXPECT_EQ(0x1234, param);
    EXPECT_NE(0, focused);
    GlobalFree(tpl);
    EXPECT_TRUE(NothingLeft());
  });
}

// WM_QUIT ends the modal loop, and the dialog returns 0 as nobody called EndDialog. The quit has
// to be posted again with its exit code, so that the task's own GetMessage returns FALSE and finds
// 5 in wParam.
TEST_F(DialogBoxTest, QuitEndsTheDialogAndIsLeftForTheTask) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    TemplateWriter t(kDialogStyle, 10, 10, 100, 50, "Quit");
    HGLOBAL tpl = t.Global();
    DlgHandlers()[WM_INITDIALOG] = [](HWND, WPARAM, LPARAM) {
      PostQuitMessage(5);
      return TRUE;
    };
    EXPECT_EQ(0, DialogBoxIndirect(hinst, tpl, 0, CommandDlgProc));
    MSG m;
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(5, m.wParam);
    GlobalFree(tpl);
    EXPECT_TRUE(NothingLeft());
  });
}

// Failures: DialogBoxIndirect returns -1 and leaves nothing behind.
struct Failure {
  const char* name;
  // Builds the template block, which the test frees afterwards. It may return 0 for no block at
  // all.
  std::function<HGLOBAL(HINSTANCE)> make;
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

class DialogFailureTest : public DialogTest, public ::testing::WithParamInterface<Failure> {};

// A result of -1 from WM_CREATE makes the window's creation fail, although its class is registered
// and WM_NCCREATE went through.
LRESULT CALLBACK RefusingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CREATE) return -1;
  return DefWindowProc(h, m, w, l);
}

TEST_P(DialogFailureTest, ReturnsMinusOne) {
  const Failure& f = GetParam();
  RunTask([&f](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    WNDCLASS wc{};
    wc.lpfnWndProc = RefusingProc;
    wc.hInstance = hinst;
    wc.lpszClassName = "Refuses";
    RegisterClass(&wc);
    HGLOBAL tpl = f.make(hinst);
    bool initDialog = false;
    DlgHandlers()[WM_INITDIALOG] = [&](HWND, WPARAM, LPARAM) {
      initDialog = true;
      return TRUE;
    };
    // Counted after the template and the class are made, so both totals include them and a
    // difference can only come from the failed dialog.
    Win16Usage before = Held();
    EXPECT_EQ(-1, DialogBoxIndirect(hinst, tpl, 0, CommandDlgProc));
    // Creation has to fail before WM_INITDIALOG, so a dialog procedure never sees a dialog with
    // controls missing.
    EXPECT_FALSE(initDialog);
    EXPECT_EQ(0, GetTopWindow(0));
    Win16Usage after = Held();
    EXPECT_EQ(before.Total(), after.Total()) << after.Describe();
    if (tpl) GlobalFree(tpl);
    UnregisterClass("Refuses", hinst);
    EXPECT_TRUE(NothingLeft());
  });
}

// Each case stops the creation at a different point, from a missing block through cut or wrong
// data to classes that are unknown or refuse. CutHeader keeps 9 bytes: 4 of style, 1 of item count
// and 2 of the 4 words of position and size.
INSTANTIATE_TEST_SUITE_P(
    Failures, DialogFailureTest,
    ::testing::Values(
        Failure{"NoBlock", [](HINSTANCE) { return HGLOBAL(0); }},
        Failure{"CutHeader",
                [](HINSTANCE) { return TemplateWriter(kDialogStyle, 0, 0, 10, 10, "Cut").Global(9); }},
        Failure{"CutFaceName",
                [](HINSTANCE) {
                  TemplateWriter t(kDialogStyle, 0, 0, 10, 10, "Cut");
                  // With no items the block ends in the font's face name, so one byte less takes
                  // away its terminating zero.
                  return t.Global(t.Bytes().size() - 1);
                }},
        Failure{"CutControl",
                [](HINSTANCE) {
                  TemplateWriter t(kDialogStyle, 0, 0, 10, 10, "Cut");
                  t.Item(1, 1, 5, 5, 1, 0, "BUTTON", "OK");
                  // An item ends with its text, a zero and one byte for the length of its extra
                  // data. Two bytes less leave the text without its end.
                  return t.Global(t.Bytes().size() - 2);
                }},
        Failure{"ExtraCount",
                [](HINSTANCE) {
                  TemplateWriter t(kDialogStyle, 0, 0, 10, 10, "Count");
                  t.Item(1, 1, 5, 5, 1, 0, "BUTTON", "OK");
                  std::vector<BYTE> b = t.Bytes();
                  // The item count is the byte after the 4 bytes of style. It now promises two
                  // items where only one follows, so reading the second runs past the data.
                  b[4] = 2;
                  HGLOBAL h = GlobalAlloc(GHND, b.size());
                  std::copy(b.begin(), b.end(), static_cast<BYTE*>(GlobalLock(h)));
                  GlobalUnlock(h);
                  return h;
                }},
        Failure{"BadClassCode",
                [](HINSTANCE) {
                  TemplateWriter t(kDialogStyle, 0, 0, 10, 10, "Code");
                  // A class byte with the high bit set is a code for a standard control. The codes
                  // run from 0x80 for BUTTON to 0x85 for COMBOBOX, so 0x8F names none.
                  t.Item(1, 1, 5, 5, 1, 0, "\x8F", "x");
                  return t.Global();
                }},
        Failure{"BadControl",
                [](HINSTANCE) {
                  TemplateWriter t(kDialogStyle, 0, 0, 10, 10, "Class");
                  // A good control comes first, so the failure of the second must also take down a
                  // child that already exists, along with the dialog.
                  t.Item(1, 1, 5, 5, 1, 0, "BUTTON", "first");
                  t.Item(1, 1, 5, 5, 2, 0, "NOSUCHCLASS", "x");
                  return t.Global();
                }},
        Failure{"ControlFails",
                [](HINSTANCE) {
                  TemplateWriter t(kDialogStyle, 0, 0, 10, 10, "Refused");
                  t.Item(1, 1, 5, 5, 1, 0, "EDIT", "first");
                  // Here the class is known and the window's own WM_CREATE refuses, so the failure
                  // comes later than with an unknown class. The EDIT made before it has to go as
                  // well.
                  t.Item(1, 1, 5, 5, 2, 0, "Refuses", "x");
                  return t.Global();
                }},
        Failure{"BadDialog",
                [](HINSTANCE) { return TemplateWriter(kDialogStyle, 0, 0, 10, 10, "C", 8, "MS Sans Serif", "Nope").Global(); }},
        Failure{"AMenu",
                [](HINSTANCE) {
                  TemplateWriter t(WS_POPUP, 0, 0, 10, 10, "Menu");
                  std::vector<BYTE> b = t.Bytes();
                  // The menu name starts at byte 13, after 4 bytes of style, 1 of count and 8 of
                  // position and size. An empty name is a single zero there, so the letters put
                  // before it read as the string "MENU" with that zero as its end.
                  b.insert(b.begin() + 13, {'M', 'E', 'N', 'U'});
                  HGLOBAL h = GlobalAlloc(GHND, b.size());
                  std::copy(b.begin(), b.end(), static_cast<BYTE*>(GlobalLock(h)));
                  GlobalUnlock(h);
                  return h;
                }}),
    [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

TEST_F(DialogBoxTest, ClassCodesNameTheStandardControls) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    TemplateWriter t(kDialogStyle, 10, 10, 100, 50, "Codes");
    t.Item(1, 1, 20, 10, 1, 0, "\x80", "b");
    t.Item(1, 12, 20, 10, 2, 0, "\x81", "e");
    t.Item(1, 24, 20, 10, 3, 0, "\x82", "s");
    HGLOBAL tpl = t.Global();
    DlgHandlers()[WM_INITDIALOG] = [](HWND h, WPARAM, LPARAM) {
      const char* expected[] = {"BUTTON", "EDIT", "STATIC"};
      // The ids run from 1 in the order of the codes 0x80, 0x81 and 0x82, so id - 1 is the index
      // of the expected name.
      for (int id = 1; id <= 3; ++id) {
        char cls[16];
        GetClassName(GetDlgItem(h, id), cls, sizeof cls);
        EXPECT_STREQ(expected[id - 1], cls);
      }
      // The edit's text follows its one-byte class code in the template. Reading it back shows
      // that the code was not taken for the start of a longer string.
      char text[8];
      GetDlgItemText(h, 2, text, sizeof text);
      EXPECT_STREQ("e", text);
      EndDialog(h, 1);
      return TRUE;
    };
    EXPECT_EQ(1, DialogBoxIndirect(hinst, tpl, 0, CommandDlgProc));
    GlobalFree(tpl);
  });
}

TEST_F(DialogBoxTest, DialogItemHelpersReachControlsById) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    TemplateWriter t(kDialogStyle, 10, 10, 100, 50, "Items");
    t.Item(1, 1, 60, 12, 5, WS_TABSTOP | ES_AUTOHSCROLL, "EDIT", "");
    HGLOBAL tpl = t.Global();
    DlgHandlers()[WM_INITDIALOG] = [](HWND h, WPARAM, LPARAM) {
      SetDlgItemText(h, 5, "hello");
      // Four bytes hold three characters and the zero, so "hello" is cut to "hel" and the count
      // returned is 3, without the zero.
      char buf[4];
      EXPECT_EQ(3, GetDlgItemText(h, 5, buf, sizeof buf));
      EXPECT_STREQ("hel", buf);
      // For an id with no control the result is 0 and the buffer is emptied, so the "hel" from the
      // call before does not linger.
      EXPECT_EQ(0, GetDlgItemText(h, 99, buf, sizeof buf));
      EXPECT_STREQ("", buf);
      EXPECT_EQ(5, SendDlgItemMessage(h, 5, WM_GETTEXTLENGTH, 0, 0));
      EXPECT_EQ(0, SendDlgItemMessage(h, 99, WM_GETTEXTLENGTH, 0, 0));
      BOOL ok = FALSE;
      // The text becomes "-12". Read as signed it gives the same 16 bits, 65524 as a WORD; read as
      // unsigned the minus sign is no digit, so the result is 0 and ok turns FALSE.
      SetDlgItemInt(h, 5, WORD(-12), TRUE);
      EXPECT_EQ(WORD(-12), GetDlgItemInt(h, 5, &ok, TRUE));
      EXPECT_TRUE(ok);
      EXPECT_EQ(0u, GetDlgItemInt(h, 5, &ok, FALSE));
      EXPECT_FALSE(ok);
      // 70000 is above 65535, the largest value a WORD can hold, so the number is refused instead
      // of wrapped.
      SetDlgItemText(h, 5, "70000");
      GetDlgItemInt(h, 5, &ok, FALSE);
      EXPECT_FALSE(ok);
      EndDialog(h, 1);
      return TRUE;
    };
    EXPECT_EQ(1, DialogBoxIndirect(hinst, tpl, 0, CommandDlgProc));
    GlobalFree(tpl);
  });
}

TEST_F(DialogBoxTest, AModelessDialogRunsInTheCallersLoop) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    TemplateWriter t(kDialogStyle, 10, 10, 100, 50, "Modeless");
    t.Item(5, 5, 40, 14, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, "BUTTON", "OK");
    std::vector<BYTE> bytes = t.Bytes();
    // Takes a pointer to the template, not a handle, so the plain bytes of the vector do without a
    // global block.
    HWND dlg = CreateDialogIndirect(hinst, bytes.data(), 0, CommandDlgProc);
    ASSERT_NE(0, dlg);
    EXPECT_TRUE(IsWindowVisible(dlg));
    EXPECT_EQ(GetDlgItem(dlg, IDOK), GetFocus());
    Press(VK_RETURN);
    MSG m;
    // The command list is checked first: once the command has arrived, GetMessage is not called
    // again, where it would wait on an empty queue. A message IsDialogMessage has handled must not
    // be dispatched a second time.
    while (Commands().empty() && GetMessage(&m, 0, 0, 0)) {
      if (!IsDialogMessage(dlg, &m)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
    }
    EXPECT_EQ(std::vector<WORD>{IDOK}, Commands());
    // A modeless dialog is the caller's to destroy, as no modal loop does it here.
    DestroyWindow(dlg);
    EXPECT_TRUE(NothingLeft());
  });
}

}  // namespace

namespace {

// A progress dialog as programs build one: its first paint posts a command
// that runs the work, which updates a line and pumps the queue through
// IsDialogMessage, so that a key pressed meanwhile reaches the dialog; the
// dialog ends when the work returns.
struct Progress {
  int paints = 0;
  int works = 0;
  int cancels = 0;
  // Set by the first paint, so that later paints do not start the work again.
  bool posted = false;
};
// Global because ProgressProc is a plain callback and can capture nothing. The test resets it
// before each run.
Progress gProgress;

// The work runs inside the handling of command 13, and its pump delivers further messages to this
// same procedure. A cancel therefore arrives nested, while the loop over the files is still on the
// stack, and reaches it only through gProgress.
BOOL CALLBACK ProgressProc(HWND h, UINT m, WPARAM w, LPARAM) {
  switch (m) {
    case WM_INITDIALOG:
      SetFocus(GetDlgItem(h, IDCANCEL));
      return FALSE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Validating matters twice here: with the update region left in place, PeekMessage in the
      // work's pump would find a WM_PAINT every time and never run dry.
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      ++gProgress.paints;
      if (!gProgress.posted) {
        gProgress.posted = true;
        // Posted, so that the paint is over and the dialog is on the screen before the work
        // begins.
        PostMessage(h, WM_COMMAND, 13, 0);
      }
      return TRUE;
    }
    case WM_COMMAND:
      // A cancel is only counted. The work goes on through all three files, and the count decides
      // the result at the end.
      if (w == IDCANCEL) ++gProgress.cancels;
      if (w == 13) {
        ++gProgress.works;
        for (int file = 0; file < 3; ++file) {
          char line[32];
          wsprintf(line, "FILE%d.TXT", file);
          SetDlgItemText(h, 100, line);
          // Pressed in the middle pass, so that pass's pump turns it into IDCANCEL through
          // IsDialogMessage and one more file still follows.
          if (file == 1) Press(VK_ESCAPE);
          MSG msg;
          while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessage(h, &msg)) {
              TranslateMessage(&msg);
              DispatchMessage(&msg);
            }
          }
        }
        // Reached only after the last file, with 0 for a cancelled run and 1 for a full one. The
        // modal loop ends once this handler has returned to it.
        EndDialog(h, gProgress.cancels ? 0 : 1);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

TEST_F(DialogBoxTest, WorkAfterTheFirstPaintRunsInTheLoop) {
  gProgress = Progress{};
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    RegisterLogged(hinst, "Owner");
    HWND owner = CreateWindow("Owner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, 0, 0, hinst, nullptr);
    TemplateWriter t(kDialogStyle, 20, 39, 206, 78, "Progress");
    t.Item(7, 6, 192, 8, 100, SS_CENTER, "STATIC", "");
    t.Item(78, 58, 50, 14, IDCANCEL, WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, "BUTTON", "Cancel");
    HGLOBAL tpl = t.Global();
    // The result 0 means that the Escape pressed during the work was counted before EndDialog
    // chose its value.
    EXPECT_EQ(0, DialogBoxIndirect(hinst, tpl, owner, ProgressProc));
    GlobalFree(tpl);
    DestroyWindow(owner);
    UnregisterClass("Owner", hinst);
    EXPECT_TRUE(NothingLeft());
  });
  EXPECT_EQ(1, gProgress.works);
  EXPECT_EQ(1, gProgress.cancels);
  // Only a lower bound, as how often the dialog is repainted during the work is not part of what
  // is tested.
  EXPECT_GE(gProgress.paints, 1);
}

}  // namespace
