// The single-line edit control: keys, typing, selection with Shift and the
// mouse, the case styles, the text limit, scrolling, and its notifications.
#include "win16/dialog/dlgtest.h"

using namespace dlgtest;

namespace {

// Names the field both in the templates and in the later lookups through gDlg, so no test has to
// keep the control's own handle.
constexpr WORD kEdit = 101;

// One step of input: a key (with Shift when asked), or a text typed.
struct Step {
  // Looked at only when text is null: RunEdit tests text first, so the 0 that T puts here is never
  // injected as a key.
  UINT vk;
  bool shift;
  const char* text;
};
Step K(UINT vk) { return Step{vk, false, nullptr}; }
Step S(UINT vk) { return Step{vk, true, nullptr}; }
Step T(const char* text) { return Step{0, false, text}; }

// One row of the table: a field's style, width and starting text, the input fed to it, and the
// text and selection expected once all of that input has been handled. Equal selStart and selEnd
// mean a bare caret with nothing selected.
struct EditCase {
  const char* name;
  DWORD style;
  int cx;  // dialog units
  const char* initial;
  UINT limit;  // 0: the default
  std::vector<Step> steps;
  const char* text;
  int selStart, selEnd;
};

// Googletest finds this overload by argument type and prints the row's name in a failure, not the
// raw bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// A hook procedure has a fixed signature with no room for a context pointer, so results leave the
// dialog through these globals. They are read after the dialog has ended, and each run has to set
// them afresh.
std::string gText;
DWORD gSel = 0;
HWND gDlg = 0;

// At the F2 marker, before the dialog sees it: what the edit field holds.
LRESULT CALLBACK ReadAtMarker(int code, WPARAM, LPARAM lParam) {
  const MSG* m = reinterpret_cast<const MSG*>(lParam);
  // The code is tested first because lParam is known to point to a MSG only for a dialog's loop.
  // Returning 0 lets all other messages go on to the dialog.
  if (code != MSGF_DIALOGBOX || m->message != WM_KEYDOWN || m->wParam != VK_F2) return 0;
  char buf[256];
  GetDlgItemText(gDlg, kEdit, buf, sizeof buf);
  gText = buf;
  // The start comes back in the low word and the end in the high word: characters 0 to 3 selected
  // read as 0x00030000.
  gSel = DWORD(SendDlgItemMessage(gDlg, kEdit, EM_GETSEL, 0, 0));
  EndDialog(gDlg, 0);
  // A nonzero answer marks the message as handled, so F2 itself never reaches the field.
  return 1;
}

// Runs a dialog with one edit field through the steps.
void RunEdit(const EditCase& c) {
  // No row expects "?", so a hook that never ran shows as a mismatch and not as the result of the
  // run before.
  gText = "?";
  gSel = 0;
  RunTask([&c](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    TemplateWriter t(kDialogStyle, 10, 10, c.cx + 20, 40, "Edit");
    t.Item(10, 10, c.cx, 12, kEdit, WS_BORDER | WS_TABSTOP | c.style, "EDIT", c.initial);
    HGLOBAL tpl = t.Global();
    UINT limit = c.limit;
    // Runs before the first queued key is handled, so gDlg is set by the time the hook needs it.
    // Answering TRUE leaves the initial focus to the dialog manager, which selects the field's
    // whole text.
    DlgHandlers()[WM_INITDIALOG] = [limit](HWND h, WPARAM, LPARAM) {
      gDlg = h;
      if (limit) SendDlgItemMessage(h, kEdit, EM_LIMITTEXT, limit, 0);
      return TRUE;
    };
    // All input is queued before the dialog exists, because DialogBoxIndirect does not return
    // until the dialog has ended. The dialog's own loop then takes the keys in this order.
    for (const Step& s : c.steps) {
      if (s.text) {
        Type(s.text);
      } else {
        Press(s.vk, s.shift);
      }
    }
    // Queued last, so the hook reads the field only after every step has taken effect. It also
    // ends the dialog, which nothing else in these steps is meant to do.
    Press(VK_F2);
    SetWindowsHook(WH_MSGFILTER, ReadAtMarker);
    DialogBoxIndirect(hinst, tpl, 0, CommandDlgProc);
    UnhookWindowsHook(WH_MSGFILTER, ReadAtMarker);
    GlobalFree(tpl);
    // Comes after the template is freed, since the check wants the task to hold nothing at all.
    EXPECT_TRUE(NothingLeft());
  });
}

class EditKeysTest : public DialogTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditKeysTest, TextAndSelection) {
  const EditCase& c = GetParam();
  RunEdit(c);
  EXPECT_EQ(c.text, gText);
  EXPECT_EQ(c.selStart, LOWORD(gSel));
  EXPECT_EQ(c.selEnd, HIWORD(gSel));
}

// Every row of the table has this style, so the field's width does not cut the text short; the
// test after the table leaves it out.
constexpr DWORD kAuto = ES_AUTOHSCROLL;

// In ShiftLeftThenType, End puts the caret at 4, two shifted Lefts select 2 to 4, and X replaces
// "cd": "abX" with the caret at 3. In AtTheLimitReplacing, X takes the place of the selected "e",
// which keeps the length at 5, and Y would be a sixth character and is refused. The last argument
// turns each row's name into part of a test name, so names must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditKeysTest,
    ::testing::Values(
        // The dialog selects the whole text when the field gets the focus.
        EditCase{"StartsAllSelected", kAuto, 100, "OLD", 0, {}, "OLD", 0, 3},
        EditCase{"TypingReplaces", kAuto, 100, "OLD", 0, {T("new")}, "new", 3, 3},
        EditCase{"HomeThenType", kAuto, 100, "abc", 0, {K(VK_HOME), T("x")}, "xabc", 1, 1},
        EditCase{"EndThenBackspace", kAuto, 100, "abc", 0, {K(VK_END), K(VK_BACK)}, "ab", 2, 2},
        EditCase{"BackspaceSelection", kAuto, 100, "abc", 0, {K(VK_BACK)}, "", 0, 0},
        EditCase{"LeftThenDelete", kAuto, 100, "abc", 0, {K(VK_END), K(VK_LEFT), K(VK_DELETE)}, "ab", 2, 2},
        EditCase{"LeftCollapsesToStart", kAuto, 100, "abc", 0, {K(VK_LEFT)}, "abc", 0, 0},
        EditCase{"RightCollapsesToEnd", kAuto, 100, "abc", 0, {K(VK_RIGHT)}, "abc", 3, 3},
        EditCase{"ShiftLeftThenType", kAuto, 100, "abcd", 0,
                 {K(VK_END), S(VK_LEFT), S(VK_LEFT), T("X")}, "abX", 3, 3},
        EditCase{"ShiftHomeSelects", kAuto, 100, "abcd", 0,
                 {K(VK_END), K(VK_LEFT), S(VK_HOME)}, "abcd", 0, 3},
        EditCase{"ShiftEndThenDelete", kAuto, 100, "abcd", 0,
                 {K(VK_HOME), K(VK_RIGHT), S(VK_END), K(VK_DELETE)}, "a", 1, 1},
        EditCase{"BackspaceAtTheStart", kAuto, 100, "abc", 0, {K(VK_HOME), K(VK_BACK)}, "abc", 0, 0},
        EditCase{"DeleteAtTheEnd", kAuto, 100, "abc", 0, {K(VK_END), K(VK_DELETE)}, "abc", 3, 3},
        EditCase{"RightStopsAtTheEnd", kAuto, 100, "ab", 0, {K(VK_END), K(VK_RIGHT), T("c")}, "abc", 3, 3},
        EditCase{"UppercaseStyle", kAuto | ES_UPPERCASE, 100, "", 0, {T("c:\\apps\\new")}, "C:\\APPS\\NEW", 11, 11},
        EditCase{"LowercaseStyle", kAuto | ES_LOWERCASE, 100, "", 0, {T("ABC")}, "abc", 3, 3},
        EditCase{"TheLimitStopsTyping", kAuto, 100, "", 5, {T("abcdefg")}, "abcde", 5, 5},
        EditCase{"AtTheLimitReplacing", kAuto, 100, "abcde", 5,
                 {K(VK_END), S(VK_LEFT), T("XY")}, "abcdX", 5, 5},
        EditCase{"ReadOnlyRefuses", kAuto | ES_READONLY, 100, "abc", 0,
                 {T("x"), K(VK_END), K(VK_BACK)}, "abc", 3, 3},
        EditCase{"LongTextScrolls", kAuto, 30, "", 0,
                 {T("the quick brown fox jumps over the lazy dog")}, "the quick brown fox jumps over the lazy dog",
                 43, 43}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// How many letters fit depends on the font, so only bounds are checked: some were taken, but not
// all. The expected text and selection in this row are placeholders, as RunEdit does not compare
// them.
TEST_F(DialogTest, WithoutAutoHScrollTextStopsAtTheFieldsWidth) {
  RunEdit(EditCase{"", 0, 30, "", 0, {T("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW")}, "", 0, 0});
  EXPECT_GT(gText.size(), 0u);
  EXPECT_LT(gText.size(), 30u);
  EXPECT_EQ(std::string(gText.size(), 'W'), gText);
}

TEST_F(DialogTest, TheDefaultLimitIsThirtyThousandCharacters) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    HWND e = CreateWindow("EDIT", "", WS_POPUP | ES_AUTOHSCROLL, 0, 0, 100, 20, 0, 0, hinst, nullptr);
    // Five characters more than the limit, so the insertion has to be cut to 30000 and not refused
    // as a whole.
    std::string big(30005, 'a');
    SendMessage(e, EM_REPLACESEL, 0, LPARAM(big.c_str()));
    EXPECT_EQ(30000, GetWindowTextLength(e));
    // WM_SETTEXT is not held to the limit; typing then only deletes.
    SendMessage(e, EM_LIMITTEXT, 3, 0);
    SetWindowText(e, "abcdef");
    EXPECT_EQ(6, GetWindowTextLength(e));
    // Puts the caret behind the last character, so Backspace has something to delete. The length
    // is then 5, still over the limit of 3: a field that is too full can shrink step by step.
    SendMessage(e, EM_SETSEL, 0, MAKELONG(6, 6));
    SendMessage(e, WM_CHAR, 'x', 0);
    EXPECT_EQ(6, GetWindowTextLength(e));
    SendMessage(e, WM_CHAR, VK_BACK, 0);
    EXPECT_EQ(5, GetWindowTextLength(e));
    DestroyWindow(e);
    EXPECT_TRUE(NothingLeft());
  });
}

TEST_F(DialogTest, EditTellsOfChangesNotOfCaretMoves) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    TemplateWriter t(kDialogStyle, 10, 10, 120, 40, "Notify");
    t.Item(10, 10, 100, 12, kEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, "EDIT", "ab");
    t.Item(10, 24, 40, 14, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, "BUTTON", "OK");
    HGLOBAL tpl = t.Global();
    std::vector<WORD> codes;
    // A handler in the map runs in place of CommandDlgProc's own WM_COMMAND branch, which drops
    // notifications other than BN_CLICKED. The id is in w and the notification code in the high
    // word of l.
    DlgHandlers()[WM_COMMAND] = [&](HWND h, WPARAM w, LPARAM l) {
      if (w == kEdit) codes.push_back(HIWORD(l));
      if (w == IDOK) EndDialog(h, IDOK);
      return TRUE;
    };
    // End and Left must add no code. The "x" makes "axb" and brings EN_UPDATE, then EN_CHANGE; Tab
    // moves the focus to OK and brings EN_KILLFOCUS, and Return presses OK to end the dialog.
    Press(VK_END);
    Press(VK_LEFT);
    Type("x");
    Press(VK_TAB);
    Press(VK_RETURN);
    EXPECT_EQ(IDOK, DialogBoxIndirect(hinst, tpl, 0, CommandDlgProc));
    std::vector<WORD> expected = {EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_KILLFOCUS};
    EXPECT_EQ(expected, codes);
    GlobalFree(tpl);
  });
}

TEST_F(DialogTest, MouseClicksPlaceTheCaretAndDraggingSelects) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    TemplateWriter t(kDialogStyle, 10, 10, 120, 40, "Mouse");
    t.Item(10, 10, 100, 12, kEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, "EDIT", "abcdefgh");
    HGLOBAL tpl = t.Global();
    DWORD afterClick = 0, afterDrag = 0;
    // The mouse needs screen positions, which exist only once the field does, so the input is
    // injected here and not before the dialog starts. It still waits in the queue until the
    // dialog's loop runs.
    DlgHandlers()[WM_INITDIALOG] = [](HWND h, WPARAM, LPARAM) {
      gDlg = h;
      HWND e = GetDlgItem(h, kEdit);
      // Where the characters are, in the field's font.
      HDC hdc = GetDC(e);
      // Widths are measured in the field's own font, as another font would put the points between
      // other characters. The old font goes back before the DC is released.
      HGDIOBJ old = SelectObject(hdc, HFONT(SendMessage(e, WM_GETFONT, 0, 0)));
      int two = LOWORD(GetTextExtent(hdc, "ab", 2)), six = LOWORD(GetTextExtent(hdc, "abcdef", 6));
      SelectObject(hdc, old);
      ReleaseDC(e, hdc);
      RECT rc;
      GetClientRect(e, &rc);
      POINT a{INT16(2 + two), INT16(rc.bottom / 2)}, b{INT16(2 + six), INT16(rc.bottom / 2)};
      ClientToScreen(e, &a);
      ClientToScreen(e, &b);
      // A press and release at the second character boundary leave a caret at 2. F3 marks the
      // moment to read it, before the drag from there to the sixth boundary selects 2 to 6 and F4
      // asks for the second reading.
      Win16InjectMouse(WM_LBUTTONDOWN, a.x, a.y);
      Win16InjectMouse(WM_LBUTTONUP, a.x, a.y);
      Press(VK_F3);
      Win16InjectMouse(WM_LBUTTONDOWN, a.x, a.y);
      Win16InjectMouse(WM_MOUSEMOVE, b.x, b.y);
      Win16InjectMouse(WM_LBUTTONUP, b.x, b.y);
      Press(VK_F4);
      return TRUE;
    };
    struct Marks {
      // A static member has the plain function type a hook needs, but cannot reach the test's
      // locals, so both readings go through globals.
      static LRESULT CALLBACK Hook(int code, WPARAM, LPARAM lParam) {
        const MSG* m = reinterpret_cast<const MSG*>(lParam);
        if (code != MSGF_DIALOGBOX || m->message != WM_KEYDOWN) return 0;
        if (m->wParam == VK_F3) {
          gSel = DWORD(SendDlgItemMessage(gDlg, kEdit, EM_GETSEL, 0, 0));
          return 1;
        }
        if (m->wParam == VK_F4) {
          // gSel already holds the first reading, so the second travels as decimal text: 2 to 6 is
          // 6 * 65536 + 2, or "393218", which stoul turns back.
          gText = std::to_string(SendDlgItemMessage(gDlg, kEdit, EM_GETSEL, 0, 0));
          EndDialog(gDlg, 0);
          return 1;
        }
        return 0;
      }
    };
    SetWindowsHook(WH_MSGFILTER, Marks::Hook);
    DialogBoxIndirect(hinst, tpl, 0, CommandDlgProc);
    UnhookWindowsHook(WH_MSGFILTER, Marks::Hook);
    afterClick = gSel;
    afterDrag = DWORD(std::stoul(gText));
    EXPECT_EQ(DWORD(MAKELONG(2, 2)), afterClick);
    EXPECT_EQ(DWORD(MAKELONG(2, 6)), afterDrag);
    GlobalFree(tpl);
  });
}

TEST_F(DialogTest, EditMessagesSetAndReadTheSelectionAndText) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    HWND e = CreateWindow("EDIT", "hello", WS_POPUP | ES_AUTOHSCROLL, 0, 0, 100, 20, 0, 0, hinst, nullptr);
    EXPECT_EQ(DWORD(MAKELONG(0, 0)), DWORD(SendMessage(e, EM_GETSEL, 0, 0)));
    // An end of -1 becomes 0xFFFF in the high word and is held to the text's length, so 1 to 5 is
    // selected and "ELP" replaces "ello".
    SendMessage(e, EM_SETSEL, 0, MAKELONG(1, -1));
    EXPECT_EQ(DWORD(MAKELONG(1, 5)), DWORD(SendMessage(e, EM_GETSEL, 0, 0)));
    SendMessage(e, EM_REPLACESEL, 0, LPARAM("ELP"));
    char buf[16];
    GetWindowText(e, buf, sizeof buf);
    EXPECT_STREQ("hELP", buf);
    EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
    // Setting the text from the program clears the modified flag that the replacement set, and
    // takes the caret back to the start.
    SetWindowText(e, "new");
    EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
    EXPECT_EQ(DWORD(MAKELONG(0, 0)), DWORD(SendMessage(e, EM_GETSEL, 0, 0)));
    EXPECT_EQ(3, SendMessage(e, WM_GETTEXTLENGTH, 0, 0));
    // The size of 3 counts the terminating zero, so two characters are copied, and the result
    // counts only those.
    EXPECT_EQ(2, SendMessage(e, WM_GETTEXT, 3, LPARAM(buf)));
    EXPECT_STREQ("ne", buf);
    DestroyWindow(e);
    // A multi-line edit field is refused, with nothing left.
    EXPECT_EQ(0, CreateWindow("EDIT", "", WS_POPUP | ES_MULTILINE, 0, 0, 100, 20, 0, 0, hinst, nullptr));
    EXPECT_TRUE(NothingLeft());
  });
}

}  // namespace
