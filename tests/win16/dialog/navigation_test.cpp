// The keyboard interface of dialogs: the tab order, the arrow keys within a
// group, Enter and Escape, the controls' WM_GETDLGCODE answers, and the
// default push button following the focus.
#include "win16/dialog/dlgtest.h"

using namespace dlgtest;

namespace {

// The input dialog's layout: a label, an edit field, OK (the default) and
// Cancel, each starting a group, and a disabled tab stop last.
TemplateWriter InputLayout() {
  TemplateWriter t(kDialogStyle, 20, 39, 206, 61, "Input");
  t.Item(10, 6, 187, 12, 100, WS_GROUP, "STATIC", "Prompt");
  t.Item(10, 20, 187, 12, 101, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, "EDIT", "C:\\APPS");
  t.Item(40, 40, 50, 14, IDOK, WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, "BUTTON", "OK");
  t.Item(111, 40, 50, 14, IDCANCEL, WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON, "BUTTON", "Cancel");
  t.Item(160, 6, 30, 12, 103, WS_GROUP | WS_TABSTOP | WS_DISABLED, "BUTTON", "Off");
  return t;
}

struct Keys {
  UINT vk;
  bool shift;
};

// Runs a dialog, presses keys, then F2 is pressed as a marker: the edit
// field passes it to the dialog procedure's WM_USER, which reads the
// focus there and ends the dialog.
struct FocusCase {
  const char* name;
  std::vector<Keys> keys;
  int focusId;
};

void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

class TabOrderTest : public DialogTest, public ::testing::WithParamInterface<FocusCase> {};

// Hook that ends the run at the marker key, before the dialog sees it.
int gFocusAtMarker = -1;
HWND gDialog = 0;
LRESULT CALLBACK MarkerHook(int code, WPARAM, LPARAM lParam) {
  const MSG* m = reinterpret_cast<const MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && m->message == WM_KEYDOWN && m->wParam == VK_F2) {
    gFocusAtMarker = GetDlgCtrlID(GetFocus());
    EndDialog(gDialog, 0);
    return 1;
  }
  return 0;
}

TEST_P(TabOrderTest, FocusEndsOnTheControl) {
  const FocusCase& c = GetParam();
  gFocusAtMarker = -1;
  RunTask([&c](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    HGLOBAL tpl = InputLayout().Global();
    DlgHandlers()[WM_INITDIALOG] = [](HWND h, WPARAM, LPARAM) {
      gDialog = h;
      return TRUE;
    };
    for (const Keys& k : c.keys) Press(k.vk, k.shift);
    Press(VK_F2);
    SetWindowsHook(WH_MSGFILTER, MarkerHook);
    DialogBoxIndirect(hinst, tpl, 0, CommandDlgProc);
    UnhookWindowsHook(WH_MSGFILTER, MarkerHook);
    GlobalFree(tpl);
    EXPECT_TRUE(Commands().empty());
    EXPECT_TRUE(NothingLeft());
  });
  EXPECT_EQ(c.focusId, gFocusAtMarker);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TabOrderTest,
    ::testing::Values(FocusCase{"FirstTabStop", {}, 101},
                      FocusCase{"Tab", {{VK_TAB, false}}, IDOK},
                      FocusCase{"TabTab", {{VK_TAB, false}, {VK_TAB, false}}, IDCANCEL},
                      FocusCase{"SkipsDisabled",
                                {{VK_TAB, false}, {VK_TAB, false}, {VK_TAB, false}}, 101},
                      FocusCase{"ShiftTabWraps", {{VK_TAB, true}}, IDCANCEL},
                      FocusCase{"TabShiftTab", {{VK_TAB, false}, {VK_TAB, true}}, 101},
                      // Each button is a group of its own, so arrows stay on
                      // it; the edit field keeps its arrows for its caret.
                      FocusCase{"ArrowsInAGroup", {{VK_TAB, false}, {VK_RIGHT, false}}, IDOK},
                      FocusCase{"ArrowsInAnEdit", {{VK_DOWN, false}, {VK_RIGHT, false}}, 101}),
    [](const ::testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

// Enter and Escape become commands to the dialog.
struct CommandCase {
  const char* name;
  std::vector<Keys> keys;
  std::vector<WORD> commands;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class DialogKeysTest : public DialogTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(DialogKeysTest, KeysBecomeCommands) {
  const CommandCase& c = GetParam();
  RunTask([&c](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    HGLOBAL tpl = InputLayout().Global();
    DlgHandlers()[WM_INITDIALOG] = [](HWND h, WPARAM, LPARAM) {
      gDialog = h;
      return TRUE;
    };
    EndOn() = {IDOK, IDCANCEL};
    for (const Keys& k : c.keys) Press(k.vk, k.shift);
    int r = DialogBoxIndirect(hinst, tpl, 0, CommandDlgProc);
    EXPECT_EQ(c.commands, Commands());
    EXPECT_EQ(c.commands.back(), r);
    GlobalFree(tpl);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeysTest,
    ::testing::Values(CommandCase{"EnterInTheEdit", {{VK_RETURN, false}}, {IDOK}},
                      CommandCase{"EnterOnCancel",
                                  {{VK_TAB, false}, {VK_TAB, false}, {VK_RETURN, false}}, {IDCANCEL}},
                      CommandCase{"EnterOnOk", {{VK_TAB, false}, {VK_RETURN, false}}, {IDOK}},
                      CommandCase{"EscapeIsCancel", {{VK_ESCAPE, false}}, {IDCANCEL}},
                      CommandCase{"EscapeOnOk", {{VK_TAB, false}, {VK_ESCAPE, false}}, {IDCANCEL}},
                      CommandCase{"SpaceOnCancel",
                                  {{VK_TAB, true}, {VK_SPACE, false}}, {IDCANCEL}}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

TEST_F(DialogTest, EnterWithoutADefaultButtonSendsOk) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    TemplateWriter plain(kDialogStyle, 0, 0, 100, 40, "Plain");
    plain.Item(5, 5, 60, 12, 101, WS_TABSTOP, "EDIT", "");
    HGLOBAL tpl = plain.Global();
    EndOn() = {IDOK, IDCANCEL};
    Press(VK_RETURN);
    EXPECT_EQ(IDOK, DialogBoxIndirect(hinst, tpl, 0, CommandDlgProc));
    EXPECT_EQ(std::vector<WORD>{IDOK}, Commands());
    GlobalFree(tpl);

    Commands().clear();
    TemplateWriter off(kDialogStyle, 0, 0, 100, 40, "Off");
    off.Item(5, 5, 60, 12, 101, WS_TABSTOP, "EDIT", "");
    off.Item(5, 20, 40, 14, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON | WS_DISABLED, "BUTTON", "OK");
    tpl = off.Global();
    Press(VK_RETURN);
    Press(VK_ESCAPE);
    EXPECT_EQ(IDCANCEL, DialogBoxIndirect(hinst, tpl, 0, CommandDlgProc));
    EXPECT_EQ(std::vector<WORD>{IDCANCEL}, Commands());
    GlobalFree(tpl);
  });
}

// A control that wants keys: with DLGC_WANTALLKEYS it gets Tab, Enter and
// Escape itself; with DLGC_WANTTAB only Tab.
LRESULT gWantCode = 0;
std::vector<std::pair<UINT, WPARAM>> gWanterGot;

LRESULT CALLBACK WanterProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_GETDLGCODE: return gWantCode;
    case WM_KEYDOWN:
    case WM_CHAR: gWanterGot.emplace_back(m, w); return 0;
    case WM_LBUTTONDOWN: SetFocus(h); return 0;
    default: return DefWindowProc(h, m, w, l);
  }
}

struct WantCase {
  const char* name;
  LRESULT code;
  std::vector<std::pair<UINT, WPARAM>> controlGets;
  std::vector<WORD> commands;
};

void PrintTo(const WantCase& c, std::ostream* os) { *os << c.name; }

class DlgCodeTest : public DialogTest, public ::testing::WithParamInterface<WantCase> {};

TEST_P(DlgCodeTest, TheControlGetsWhatItAsksFor) {
  const WantCase& c = GetParam();
  gWantCode = c.code;
  gWanterGot.clear();
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    WNDCLASS wc{};
    wc.lpfnWndProc = WanterProc;
    wc.hInstance = hinst;
    wc.lpszClassName = "Wanter";
    RegisterClass(&wc);
    TemplateWriter t(kDialogStyle, 0, 0, 100, 40, "Wants");
    t.Item(5, 5, 60, 12, 50, WS_TABSTOP, "Wanter", "");
    t.Item(5, 20, 40, 14, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, "BUTTON", "OK");
    HGLOBAL tpl = t.Global();
    EndOn() = {IDOK, IDCANCEL};
    Press(VK_TAB);
    Press(VK_RETURN);
    Press(VK_ESCAPE);
    Press(VK_F2);
    DlgHandlers()[WM_INITDIALOG] = [](HWND h, WPARAM, LPARAM) {
      gDialog = h;
      return TRUE;
    };
    SetWindowsHook(WH_MSGFILTER, MarkerHook);
    DialogBoxIndirect(hinst, tpl, 0, CommandDlgProc);
    UnhookWindowsHook(WH_MSGFILTER, MarkerHook);
    GlobalFree(tpl);
    UnregisterClass("Wanter", hinst);
  });
  EXPECT_EQ(c.controlGets, gWanterGot);
  EXPECT_EQ(c.commands, Commands());
}

INSTANTIATE_TEST_SUITE_P(
    Codes, DlgCodeTest,
    ::testing::Values(
        WantCase{"AllKeys",
                 DLGC_WANTALLKEYS,
                 {{WM_KEYDOWN, VK_TAB}, {WM_CHAR, '\t'}, {WM_KEYDOWN, VK_RETURN}, {WM_CHAR, '\r'},
                  {WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 27}},
                 {}},
        // Tab stays in the control; Enter and Escape go to the dialog, and
        // the first ends it.
        WantCase{"TabOnly", DLGC_WANTTAB, {{WM_KEYDOWN, VK_TAB}, {WM_CHAR, '\t'}}, {IDOK}},
        // Nothing wanted: Tab moves to OK, and Enter there ends the dialog.
        WantCase{"Nothing", 0, {}, {IDOK}}),
    [](const ::testing::TestParamInfo<WantCase>& info) { return std::string(info.param.name); });

TEST_F(DialogTest, TheDefaultButtonFollowsTheFocus) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    HGLOBAL tpl = InputLayout().Global();
    std::vector<std::pair<LONG, LONG>> styles;  // OK's and Cancel's type at each marker
    DlgHandlers()[WM_INITDIALOG] = [](HWND h, WPARAM, LPARAM) {
      gDialog = h;
      return TRUE;
    };
    DlgHandlers()[WM_COMMAND] = [&](HWND h, WPARAM w, LPARAM) {
      if (w != IDCANCEL) return TRUE;
      styles.emplace_back(GetWindowLong(GetDlgItem(h, IDOK), GWL_STYLE) & 0x0F,
                          GetWindowLong(GetDlgItem(h, IDCANCEL), GWL_STYLE) & 0x0F);
      EXPECT_EQ(DWORD(MAKELONG(IDOK, DC_HASDEFID)), DWORD(SendMessage(h, DM_GETDEFID, 0, 0)));
      if (styles.size() == 3) EndDialog(h, 0);
      return TRUE;
    };
    Press(VK_ESCAPE);             // focus in the edit field: OK is the default
    Press(VK_TAB, true);          // to Cancel (backwards past the disabled one)
    Press(VK_ESCAPE);             // Cancel is drawn as the default
    Press(VK_TAB);                // to the edit field: OK again
    Press(VK_ESCAPE);
    DialogBoxIndirect(hinst, tpl, 0, CommandDlgProc);
    std::vector<std::pair<LONG, LONG>> expected = {{BS_DEFPUSHBUTTON, BS_PUSHBUTTON},
                                                   {BS_PUSHBUTTON, BS_DEFPUSHBUTTON},
                                                   {BS_DEFPUSHBUTTON, BS_PUSHBUTTON}};
    EXPECT_EQ(expected, styles);
    GlobalFree(tpl);
  });
}

TEST_F(DialogTest, ArrowKeysMoveWithinAGroupAndWrap) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    TemplateWriter t(kDialogStyle, 0, 0, 150, 40, "Group");
    t.Item(5, 5, 40, 14, 10, WS_GROUP | WS_TABSTOP, "BUTTON", "A");
    t.Item(50, 5, 40, 14, 11, 0, "BUTTON", "B");
    t.Item(95, 5, 40, 14, 12, 0, "BUTTON", "C");
    t.Item(5, 22, 40, 14, 13, WS_GROUP | WS_TABSTOP, "BUTTON", "D");
    HGLOBAL tpl = t.Global();
    DlgHandlers()[WM_INITDIALOG] = [](HWND h, WPARAM, LPARAM) {
      EXPECT_EQ(GetDlgItem(h, 11), GetNextDlgGroupItem(h, GetDlgItem(h, 10), FALSE));
      EXPECT_EQ(GetDlgItem(h, 12), GetNextDlgGroupItem(h, GetDlgItem(h, 10), TRUE));
      EXPECT_EQ(GetDlgItem(h, 10), GetNextDlgGroupItem(h, GetDlgItem(h, 12), FALSE));
      EXPECT_EQ(GetDlgItem(h, 13), GetNextDlgGroupItem(h, GetDlgItem(h, 13), FALSE));
      EXPECT_EQ(GetDlgItem(h, 13), GetNextDlgTabItem(h, GetDlgItem(h, 10), FALSE));
      EXPECT_EQ(GetDlgItem(h, 10), GetNextDlgTabItem(h, 0, FALSE));
      EXPECT_EQ(GetDlgItem(h, 13), GetNextDlgTabItem(h, 0, TRUE));
      return TRUE;
    };
    EndOn() = {10, 11, 12, 13};
    Press(VK_RIGHT);  // B
    Press(VK_RIGHT);  // C
    Press(VK_DOWN);   // wraps to A
    Press(VK_UP);     // back to C
    Press(VK_RETURN);
    EXPECT_EQ(12, DialogBoxIndirect(hinst, tpl, 0, CommandDlgProc));
    GlobalFree(tpl);
  });
}

}  // namespace
