// Push buttons and static controls: clicks with the mouse and with Space,
// the pressed state, and how they look on the screen in the colours the
// parent gives them.
#include "win16/dialog/dlgtest.h"

using namespace dlgtest;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(128, 128, 128);

TemplateWriter TwoButtons() {
  TemplateWriter t(kDialogStyle, 10, 10, 120, 40, "Buttons");
  t.Item(10, 10, 40, 14, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, "BUTTON", "OK");
  t.Item(60, 10, 40, 14, IDCANCEL, WS_TABSTOP, "BUTTON", "Cancel");
  return t;
}

// Mouse input over the buttons, injected once the dialog knows where they
// are; the dialog ends at IDOK or IDCANCEL, or at the F2 marker.
struct MouseCase {
  const char* name;
  std::function<void(HWND)> input;
  std::vector<WORD> commands;
};

void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }

class ButtonMouseTest : public DialogTest, public ::testing::WithParamInterface<MouseCase> {};

HWND gButtonsDlg = 0;
LRESULT CALLBACK EndAtF2(int code, WPARAM, LPARAM lParam) {
  const MSG* m = reinterpret_cast<const MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && m->message == WM_KEYDOWN && m->wParam == VK_F2) {
    EndDialog(gButtonsDlg, 0);
    return 1;
  }
  return 0;
}

TEST_P(ButtonMouseTest, BecomeCommands) {
  const MouseCase& c = GetParam();
  RunTask([&c](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    HGLOBAL tpl = TwoButtons().Global();
    EndOn() = {IDOK, IDCANCEL};
    DlgHandlers()[WM_INITDIALOG] = [&c](HWND h, WPARAM, LPARAM) {
      gButtonsDlg = h;
      c.input(h);
      Press(VK_F2);
      return TRUE;
    };
    SetWindowsHook(WH_MSGFILTER, EndAtF2);
    DialogBoxIndirect(hinst, tpl, 0, CommandDlgProc);
    UnhookWindowsHook(WH_MSGFILTER, EndAtF2);
    EXPECT_EQ(c.commands, Commands());
    GlobalFree(tpl);
    EXPECT_TRUE(NothingLeft());
  });
}

POINT ScreenPoint(HWND h, int x, int y) {
  POINT pt{INT16(x), INT16(y)};
  ClientToScreen(h, &pt);
  return pt;
}

INSTANTIATE_TEST_SUITE_P(
    Mouse, ButtonMouseTest,
    ::testing::Values(
        MouseCase{"AClickOnCancel", [](HWND h) { ClickAt(GetDlgItem(h, IDCANCEL)); }, {IDCANCEL}},
        MouseCase{"AClickOnOk", [](HWND h) { ClickAt(GetDlgItem(h, IDOK)); }, {IDOK}},
        // Pressed on the button, let go outside it: no click.
        MouseCase{"ReleasedOutside",
                  [](HWND h) {
                    HWND b = GetDlgItem(h, IDCANCEL);
                    POINT in = ScreenPoint(b, 5, 5), out = ScreenPoint(b, -20, 5);
                    Win16InjectMouse(WM_LBUTTONDOWN, in.x, in.y);
                    Win16InjectMouse(WM_MOUSEMOVE, out.x, out.y);
                    Win16InjectMouse(WM_LBUTTONUP, out.x, out.y);
                  },
                  {}},
        // Pressed, moved off and back on: the button takes the click.
        MouseCase{"MovedOffAndBack",
                  [](HWND h) {
                    HWND b = GetDlgItem(h, IDCANCEL);
                    POINT in = ScreenPoint(b, 5, 5), out = ScreenPoint(b, -20, 5);
                    Win16InjectMouse(WM_LBUTTONDOWN, in.x, in.y);
                    Win16InjectMouse(WM_MOUSEMOVE, out.x, out.y);
                    Win16InjectMouse(WM_MOUSEMOVE, in.x, in.y);
                    Win16InjectMouse(WM_LBUTTONUP, in.x, in.y);
                  },
                  {IDCANCEL}},
        // Space is a click when let go; a press and release of Space on
        // the focused default button.
        MouseCase{"SpaceOnTheFocus", [](HWND) { Press(VK_SPACE); }, {IDOK}},
        // The focus leaving while Space is down takes the press back.
        MouseCase{"TabCancelsSpace",
                  [](HWND) {
                    Win16InjectKey(VK_SPACE, true);
                    Press(VK_TAB);
                    Win16InjectKey(VK_SPACE, false);
                  },
                  {}}),
    [](const ::testing::TestParamInfo<MouseCase>& info) { return std::string(info.param.name); });

TEST_F(DialogTest, AButtonIsDrawnPressedWhileTheMouseHoldsIt) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    HWND b = CreateWindow("BUTTON", "Push", WS_POPUP | WS_VISIBLE | BS_PUSHBUTTON, 100, 100, 80, 30, 0, 0, hinst,
                          nullptr);
    UpdateWindow(b);
    // Raised: a white line inside the frame at the top left, two rows of
    // shadow at the bottom right.
    EXPECT_EQ(kBlack, ClientPixel(b, 40, 0));
    EXPECT_EQ(kWhite, ClientPixel(b, 40, 1));
    EXPECT_EQ(kShadow, ClientPixel(b, 40, 28));
    EXPECT_EQ(kShadow, ClientPixel(b, 40, 27));
    EXPECT_EQ(0, SendMessage(b, BM_GETSTATE, 0, 0) & 0x0004);
    SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(10, 10));
    EXPECT_EQ(0x0004, SendMessage(b, BM_GETSTATE, 0, 0) & 0x0004);
    EXPECT_EQ(b, GetCapture());
    // Sunk: the shadow at the top left, none at the bottom right.
    EXPECT_EQ(kShadow, ClientPixel(b, 40, 1));
    EXPECT_EQ(kGrey, ClientPixel(b, 40, 27));
    SendMessage(b, WM_LBUTTONUP, 0, MAKELONG(10, 10));
    EXPECT_EQ(0, GetCapture());
    EXPECT_EQ(kWhite, ClientPixel(b, 40, 1));
    DestroyWindow(b);
  });
}

TEST_F(DialogTest, TheDefaultButtonHasTheThickFrame) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    HGLOBAL tpl = TwoButtons().Global();
    DlgHandlers()[WM_PAINT] = [](HWND h, WPARAM, LPARAM) {
      PostMessage(h, WM_USER, 0, 0);
      return FALSE;
    };
    DlgHandlers()[WM_USER] = [](HWND h, WPARAM, LPARAM) {
      HWND ok = GetDlgItem(h, IDOK), cancel = GetDlgItem(h, IDCANCEL);
      RECT rc;
      GetClientRect(ok, &rc);
      int mid = rc.right / 2;
      // The corners are cut; the default button's frame is two pixels.
      EXPECT_EQ(kBlack, ClientPixel(ok, mid, 0));
      EXPECT_EQ(kBlack, ClientPixel(ok, mid, 1));
      EXPECT_EQ(kWhite, ClientPixel(ok, mid, 2));
      EXPECT_NE(kBlack, ClientPixel(ok, 0, 0));
      EXPECT_EQ(kBlack, ClientPixel(cancel, mid, 0));
      EXPECT_EQ(kWhite, ClientPixel(cancel, mid, 1));
      EndDialog(h, 1);
      return TRUE;
    };
    EXPECT_EQ(1, DialogBoxIndirect(hinst, tpl, 0, CommandDlgProc));
    GlobalFree(tpl);
  });
}

TEST_F(DialogTest, AFocusedButtonShowsADottedFrameRoundItsText) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    HWND b = CreateWindow("BUTTON", "Focus", WS_POPUP | BS_PUSHBUTTON, 100, 100, 80, 30, 0, 0, hinst, nullptr);
    ShowWindow(b, SW_SHOWNA);
    UpdateWindow(b);
    ASSERT_NE(b, GetFocus());
    auto snapshot = [b] {
      std::vector<COLORREF> px;
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) px.push_back(ClientPixel(b, x, y));
      return px;
    };
    std::vector<COLORREF> plain = snapshot();
    SetFocus(b);
    EXPECT_EQ(0x0008, SendMessage(b, BM_GETSTATE, 0, 0) & 0x0008);
    std::vector<COLORREF> focused = snapshot();
    // The changed pixels lie inside the bevel and run every other pixel
    // along the frame's top row.
    int changed = 0, top = -1;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 80; ++x) {
        if (plain[std::size_t(y * 80 + x)] == focused[std::size_t(y * 80 + x)]) continue;
        ++changed;
        EXPECT_TRUE(x > 2 && x < 77 && y > 2 && y < 27) << x << "," << y;
        if (top < 0) top = y;
      }
    }
    EXPECT_GT(changed, 20);
    ASSERT_GE(top, 0);
    int run = 0, alternating = 0;
    for (int x = 1; x < 80; ++x) {
      bool a = plain[std::size_t(top * 80 + x)] != focused[std::size_t(top * 80 + x)];
      bool prev = plain[std::size_t(top * 80 + x - 1)] != focused[std::size_t(top * 80 + x - 1)];
      if (a || prev) ++run;
      if (a != prev) ++alternating;
    }
    EXPECT_GT(alternating, run / 2);
    SetFocus(0);
    EXPECT_EQ(plain, snapshot());
    DestroyWindow(b);
  });
}

// The dialog's and the static's colours come from WM_CTLCOLOR: the brush
// fills the field, the background colour goes behind the text (the same
// green as the brush, or a blue of its own).
HBRUSH gGreen = 0;
COLORREF gTextBack = 0;
BOOL CALLBACK ColourProc(HWND, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CTLCOLOR && (HIWORD(l) == CTLCOLOR_DLG || HIWORD(l) == CTLCOLOR_STATIC)) {
    SetTextColor(HDC(w), RGB(255, 0, 0));
    SetBkColor(HDC(w), gTextBack);
    return BOOL(gGreen);
  }
  return FALSE;
}

// A dialog of one static control of the given text, in the colours
// ColourProc gives; the template is the caller's to free.
HWND ColourDialog(HINSTANCE hinst, const char* text, HGLOBAL* tpl) {
  TemplateWriter t(kDialogStyle, 10, 10, 120, 40, "Colours");
  t.Item(10, 10, 100, 10, 100, SS_LEFT, "STATIC", text);
  *tpl = t.Global();
  HWND dlg = CreateDialogIndirect(hinst, GlobalLock(*tpl), 0, ColourProc);
  GlobalUnlock(*tpl);
  return dlg;
}

TEST_F(DialogTest, StaticPaintsInTheDialogsColours) {
  for (COLORREF back : {RGB(0, 128, 0), RGB(0, 0, 200)}) {
    SCOPED_TRACE(back);
    gTextBack = back;
    RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
      gGreen = CreateSolidBrush(RGB(0, 128, 0));
      HGLOBAL tpl;
      HWND dlg = ColourDialog(hinst, "Hello", &tpl);
      ASSERT_NE(0, dlg);
      MSG m;
      while (PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&m);
      HWND st = GetDlgItem(dlg, 100);
      RECT rc;
      GetClientRect(st, &rc);
      int red = 0, green = 0, back = 0, other = 0;
      // The text's own box: as wide as the text and its overhang, as high
      // as the font.
      HDC dc = GetDC(st);
      HFONT font = HFONT(SendMessage(st, WM_GETFONT, 0, 0));
      HGDIOBJ old = font ? SelectObject(dc, font) : 0;
      DWORD box = GetTextExtent(dc, "Hello", 5);
      TEXTMETRIC tm;
      GetTextMetrics(dc, &tm);
      if (old) SelectObject(dc, old);
      ReleaseDC(st, dc);
      int boxWidth = LOWORD(box) + tm.tmOverhang, boxHeight = std::min<int>(HIWORD(box), rc.bottom);
      for (int y = 0; y < rc.bottom; ++y) {
        for (int x = 0; x < rc.right; ++x) {
          COLORREF c = ClientPixel(st, x, y);
          bool inBox = x < boxWidth && y < boxHeight;
          if (c == RGB(255, 0, 0)) ++red;
          else if (c == RGB(0, 128, 0) && (!inBox || gTextBack == RGB(0, 128, 0))) ++green;
          else if (c == gTextBack && inBox) ++back;
          else ++other;
        }
      }
      EXPECT_GT(red, 10);   // the text
      EXPECT_GT(green, red);
      if (gTextBack != RGB(0, 128, 0)) {
        EXPECT_GT(back, red);  // behind the text, its whole box
      }
      EXPECT_EQ(0, other);
      // Text left-aligned: no red in the right half of a short text's field.
      int rightRed = 0;
      for (int y = 0; y < rc.bottom; ++y) {
        for (int x = rc.right / 2; x < rc.right; ++x) rightRed += ClientPixel(st, x, y) == RGB(255, 0, 0);
      }
      EXPECT_EQ(0, rightRed);
      DestroyWindow(dlg);
      GlobalFree(tpl);
      DeleteObject(gGreen);
      EXPECT_TRUE(NothingLeft());
    });
  }
}

// Each control asks its parent for its colours with its own control type
// and paints its background with the brush it is given.
struct ColourCase {
  const char* name;
  const char* cls;
  DWORD style;
  int type;
  int x, y;  // a background pixel of the control's client area
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class ControlColourTest : public DialogTest, public ::testing::WithParamInterface<ColourCase> {};

std::vector<int> gAsked;
HBRUSH gBrush = 0;
BOOL CALLBACK AskedProc(HWND, UINT m, WPARAM, LPARAM l) {
  if (m != WM_CTLCOLOR) return FALSE;
  gAsked.push_back(INT16(HIWORD(l)));
  return HIWORD(l) == CTLCOLOR_DLG ? FALSE : BOOL(gBrush);
}

TEST_P(ControlColourTest, UsesTheParentsBrush) {
  const ColourCase& c = GetParam();
  gAsked.clear();
  RunTask([&c](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    gBrush = CreateSolidBrush(RGB(0, 0, 160));
    TemplateWriter t(kDialogStyle, 10, 10, 120, 40, "Colour");
    t.Item(10, 10, 60, 14, 100, c.style, c.cls, "x");
    HGLOBAL tpl = t.Global();
    HWND dlg = CreateDialogIndirect(hinst, GlobalLock(tpl), 0, AskedProc);
    GlobalUnlock(tpl);
    ASSERT_NE(0, dlg);
    UpdateWindow(dlg);
    EXPECT_EQ(RGB(0, 0, 160), ClientPixel(GetDlgItem(dlg, 100), c.x, c.y));
    DestroyWindow(dlg);
    GlobalFree(tpl);
    DeleteObject(gBrush);
    EXPECT_TRUE(NothingLeft());
  });
  EXPECT_NE(std::find(gAsked.begin(), gAsked.end(), c.type), gAsked.end());
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ControlColourTest,
    ::testing::Values(ColourCase{"Button", "BUTTON", BS_PUSHBUTTON, CTLCOLOR_BTN, 0, 0},
                      ColourCase{"Edit", "EDIT", ES_AUTOHSCROLL, CTLCOLOR_EDIT, 50, 3},
                      ColourCase{"Static", "STATIC", SS_LEFT, CTLCOLOR_STATIC, 50, 3}),
    [](const ::testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

// A control repaints when its text changes, and setting the text it
// already has paints nothing: the colour query of each paint shows it.
TEST_F(DialogTest, SettingTheSameTextPaintsNothing) {
  struct Case {
    const char* cls;
    DWORD style;
    int type;
  };
  for (const Case& c : {Case{"STATIC", SS_LEFT, CTLCOLOR_STATIC}, Case{"BUTTON", BS_PUSHBUTTON, CTLCOLOR_BTN}}) {
    SCOPED_TRACE(c.cls);
    gAsked.clear();
    RunTask([&c](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
      gBrush = CreateSolidBrush(RGB(0, 0, 160));
      TemplateWriter t(kDialogStyle, 10, 10, 120, 40, "Texts");
      t.Item(10, 10, 60, 14, 100, c.style, c.cls, "one");
      HGLOBAL tpl = t.Global();
      HWND dlg = CreateDialogIndirect(hinst, GlobalLock(tpl), 0, AskedProc);
      GlobalUnlock(tpl);
      ASSERT_NE(0, dlg);
      UpdateWindow(dlg);
      HWND item = GetDlgItem(dlg, 100);
      auto paints = [&c] { return std::count(gAsked.begin(), gAsked.end(), c.type); };
      auto before = paints();
      EXPECT_GT(before, 0);
      SetWindowText(item, "one");
      EXPECT_EQ(before, paints()) << "the same text";
      SetWindowText(item, "two");
      EXPECT_EQ(before + 1, paints()) << "a new text";
      SetDlgItemText(dlg, 100, "two");
      EXPECT_EQ(before + 1, paints()) << "the same text through the dialog";
      char text[8];
      GetWindowText(item, text, sizeof text);
      EXPECT_STREQ("two", text);
      DestroyWindow(dlg);
      GlobalFree(tpl);
      DeleteObject(gBrush);
      EXPECT_TRUE(NothingLeft());
    });
  }
}

// Rows and columns of a window's client area that hold ink (not the colour
// of its bottom right pixel).
struct Ink {
  int rows = 0;
  int left = 10000, right = -1;
};
Ink InkOf(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  COLORREF bk = ClientPixel(h, rc.right - 1, rc.bottom - 1);
  Ink ink;
  for (int y = 0; y < rc.bottom; ++y) {
    bool any = false;
    for (int x = 0; x < rc.right; ++x) {
      if (ClientPixel(h, x, y) == bk) continue;
      any = true;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
    }
    ink.rows += any;
  }
  return ink;
}

TEST_F(DialogTest, StaticTextAlignsAndBreaksBetweenWords) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    struct Row {
      DWORD style;
      int third;  // the third of the width the short text lies in
    };
    for (Row r : {Row{SS_LEFT, 0}, Row{SS_CENTER, 1}, Row{SS_RIGHT, 2}}) {
      HWND s = CreateWindow("STATIC", "ab", WS_POPUP | WS_VISIBLE | r.style, 50, 50, 150, 40, 0, 0, hinst, nullptr);
      UpdateWindow(s);
      Ink ink = InkOf(s);
      ASSERT_GE(ink.right, ink.left) << r.style;
      EXPECT_EQ(r.third, ink.left / 50) << r.style;
      EXPECT_EQ(r.third, ink.right / 50) << r.style;
      DestroyWindow(s);
    }
    TEXTMETRIC tm;
    HDC hdc = GetDC(0);
    GetTextMetrics(hdc, &tm);
    ReleaseDC(0, hdc);
    const char* text = "one two three four five six seven eight";
    HWND one = CreateWindow("STATIC", text, WS_POPUP | WS_VISIBLE | SS_LEFTNOWORDWRAP, 50, 50, 90, 100, 0, 0, hinst, nullptr);
    UpdateWindow(one);
    Ink single = InkOf(one);
    DestroyWindow(one);
    HWND wrap = CreateWindow("STATIC", text, WS_POPUP | WS_VISIBLE | SS_LEFT, 50, 50, 90, 100, 0, 0, hinst, nullptr);
    UpdateWindow(wrap);
    Ink wrapped = InkOf(wrap);
    DestroyWindow(wrap);
    EXPECT_LE(single.rows, tm.tmHeight);
    EXPECT_GT(wrapped.rows, tm.tmHeight);  // two lines or more
    EXPECT_TRUE(NothingLeft());
  });
}

// Every pixel of a window's client area, row by row.
std::vector<COLORREF> ClientPixels(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  std::vector<COLORREF> p;
  for (int y = 0; y < rc.bottom; ++y) {
    for (int x = 0; x < rc.right; ++x) p.push_back(ClientPixel(h, x, y));
  }
  return p;
}

// A new text of one line repaints only the columns where it differs from
// the text shown; whatever is repainted, the control ends up as a whole
// repaint draws it. A pixel drawn over the background, away from the
// text, shows whether the rest was left alone.
struct NewTextCase {
  const char* name;
  DWORD style;
  bool italic;
  const char* before;
  const char* after;
  bool inPart;  // whether the marker pixel outlives the new text
};

void PrintTo(const NewTextCase& c, std::ostream* os) { *os << c.name; }

class StaticNewTextTest : public DialogTest, public ::testing::WithParamInterface<NewTextCase> {};

TEST_P(StaticNewTextTest, RepaintsTheChange) {
  const NewTextCase& c = GetParam();
  // The text shown comes with the window, or from a text set before.
  for (bool setBefore : {false, true}) {
    SCOPED_TRACE(setBefore ? "text set before" : "text of the window");
    RunTask([&c, setBefore](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
      HWND s = CreateWindow("STATIC", setBefore ? "?" : c.before, WS_POPUP | WS_VISIBLE | c.style, 40, 40, 220, 30,
                            0, 0, hinst, nullptr);
      HFONT font = c.italic ? CreateFont(-20, 0, 0, 0, FW_BOLD, TRUE, 0, 0, 0, 0, 0, 0, 0, "Arial") : 0;
      if (font) SendMessage(s, WM_SETFONT, WPARAM(font), TRUE);
      UpdateWindow(s);
      if (setBefore) SetWindowText(s, c.before);
      RECT rc;
      GetClientRect(s, &rc);
      POINT marker{INT16((c.style & 0x0F) == SS_LEFT || (c.style & 0x0F) == SS_LEFTNOWORDWRAP ? rc.right - 1 : 0),
                   INT16(rc.bottom - 1)};
      HDC dc = GetDC(s);
      SetPixel(dc, marker.x, marker.y, RGB(255, 0, 255));
      ReleaseDC(s, dc);
      SetWindowText(s, c.after);
      EXPECT_EQ(c.inPart, ClientPixel(s, marker.x, marker.y) == RGB(255, 0, 255));
      std::vector<COLORREF> shown = ClientPixels(s);
      InvalidateRect(s, nullptr, TRUE);
      UpdateWindow(s);
      std::vector<COLORREF> whole = ClientPixels(s);
      // All but the marker, which only a whole repaint paints over.
      std::size_t at = std::size_t(marker.y) * std::size_t(rc.right) + std::size_t(marker.x);
      shown[at] = whole[at];
      EXPECT_TRUE(shown == whole);
      DestroyWindow(s);
      if (font) DeleteObject(font);
      EXPECT_TRUE(NothingLeft());
    });
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StaticNewTextTest,
    ::testing::Values(NewTextCase{"LeftDigit", SS_LEFT, false, "F0000123.DAT", "F0000124.DAT", true},
                      NewTextCase{"CentredDigit", SS_CENTER, false, "F0000123.DAT", "F0000124.DAT", true},
                      NewTextCase{"RightDigit", SS_RIGHT, false, "F0000123.DAT", "F0000124.DAT", true},
                      NewTextCase{"CentredEnds", SS_CENTER, false, "A0000A", "B0000B", true},
                      NewTextCase{"CentredWider", SS_CENTER, false, "short", "a longer text", true},
                      NewTextCase{"RightNarrower", SS_RIGHT, false, "WWWW", "iiii", true},
                      NewTextCase{"LineToEmpty", SS_LEFTNOWORDWRAP, false, "abc", "", true},
                      NewTextCase{"EmptyToText", SS_LEFT, false, "", "xyz", true},
                      NewTextCase{"ItalicSlant", SS_CENTER, true, "ffff", "fjff", true},
                      NewTextCase{"ItalicWider", SS_LEFT, true, "Wf", "Wff", true},
                      NewTextCase{"ItalicDigit", SS_LEFT, true, "1717", "1711", true},
                      NewTextCase{"Mnemonic", SS_LEFT, false, "one &two", "one &twa", false},
                      NewTextCase{"Tab", SS_LEFT, false, "a\tb", "a\tc", false},
                      NewTextCase{"Wraps", SS_LEFT, false, "one two three four five six seven eight nine ten",
                                  "one two three four five six seven eight nine tan", false}),
    [](const ::testing::TestParamInfo<NewTextCase>& info) { return std::string(info.param.name); });

// The columns of a new text are painted at once: not through a window that
// covers the control, not while the control is hidden, and without taking
// the place of a repaint the control already waits for.
TEST_F(DialogTest, StaticNewTextStaysInWhatCanBeSeen) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    HWND s = CreateWindow("STATIC", "F0000123.DAT", WS_POPUP | WS_VISIBLE | SS_LEFT, 40, 40, 220, 30, 0, 0, hinst,
                          nullptr);
    UpdateWindow(s);
    // A black window over the start of the text, the changing digit with it.
    HWND cover = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE | SS_BLACKRECT, 30, 35, 110, 40, 0, 0, hinst,
                              nullptr);
    UpdateWindow(cover);
    std::vector<COLORREF> covered = ClientPixels(cover);
    RECT rc;
    GetClientRect(s, &rc);
    RECT waiting{INT16(rc.right - 20), 0, rc.right, rc.bottom};
    InvalidateRect(s, &waiting, FALSE);
    SetWindowText(s, "F0000124.DAT");
    EXPECT_TRUE(covered == ClientPixels(cover));
    RECT still;
    EXPECT_TRUE(GetUpdateRect(s, &still, FALSE));
    EXPECT_EQ(waiting.left, still.left);
    EXPECT_EQ(waiting.right, still.right);

    DestroyWindow(cover);
    UpdateWindow(s);
    ShowWindow(s, SW_HIDE);
    std::vector<COLORREF> under;
    for (int x = 40; x < 260; ++x) under.push_back(ScreenPixel(x, 50));
    SetWindowText(s, "F0000125.DAT");
    for (int x = 40; x < 260; ++x) EXPECT_EQ(under[std::size_t(x - 40)], ScreenPixel(x, 50)) << x;
    DestroyWindow(s);
    EXPECT_TRUE(NothingLeft());
  });
}

// A font that takes the handle of the one the text was painted in, set
// without a repaint, still has the next text painted whole in it.
TEST_F(DialogTest, ANewFontUnderTheOldHandleRepaintsAll) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    HWND s = CreateWindow("STATIC", "F0000123.DAT", WS_POPUP | WS_VISIBLE | SS_LEFT, 40, 40, 220, 40, 0, 0, hinst,
                          nullptr);
    HFONT big = CreateFont(-28, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SendMessage(s, WM_SETFONT, WPARAM(big), TRUE);
    UpdateWindow(s);
    SendMessage(s, WM_SETFONT, 0, FALSE);
    DeleteObject(big);
    // Handles come round again once the others have been used.
    HFONT small = 0;
    for (int i = 0; i < 0x10000 && small != big; ++i) {
      if (small) DeleteObject(small);
      small = CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    }
    ASSERT_EQ(big, small);  // the case this is about
    SendMessage(s, WM_SETFONT, WPARAM(small), FALSE);
    SetWindowText(s, "F0000124.DAT");
    std::vector<COLORREF> shown = ClientPixels(s);
    InvalidateRect(s, nullptr, TRUE);
    UpdateWindow(s);
    EXPECT_TRUE(shown == ClientPixels(s));
    DestroyWindow(s);
    DeleteObject(small);
    EXPECT_TRUE(NothingLeft());
  });
}

// A parent that gives other colours with the new text gets the whole
// control painted in them.
TEST_F(DialogTest, StaticNewTextInNewColoursRepaintsTheWhole) {
  gTextBack = RGB(0, 128, 0);
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    gGreen = CreateSolidBrush(RGB(0, 128, 0));
    HGLOBAL tpl;
    HWND dlg = ColourDialog(hinst, "F0000123.DAT", &tpl);
    ASSERT_NE(0, dlg);
    UpdateWindow(dlg);
    HWND st = GetDlgItem(dlg, 100);
    RECT rc;
    GetClientRect(st, &rc);
    EXPECT_EQ(RGB(0, 128, 0), ClientPixel(st, rc.right - 1, rc.bottom - 1));
    HBRUSH green = gGreen;
    gGreen = CreateSolidBrush(RGB(0, 0, 200));
    gTextBack = RGB(0, 0, 200);
    SetDlgItemText(dlg, 100, "F0000124.DAT");
    EXPECT_EQ(RGB(0, 0, 200), ClientPixel(st, rc.right - 1, rc.bottom - 1));
    EXPECT_EQ(RGB(0, 0, 200), ClientPixel(st, 0, rc.bottom - 1));
    DestroyWindow(dlg);
    GlobalFree(tpl);
    DeleteObject(gGreen);
    DeleteObject(green);
    EXPECT_TRUE(NothingLeft());
  });
}

}  // namespace
