// The BUTTON class: push buttons and default push buttons in the Windows
// 3.1 look (a black frame with cut corners, twice as thick for the default
// button, a raised face that sinks while pressed, a dotted focus frame
// round the text), pressed with the mouse or with Space and reporting
// BN_CLICKED to the parent; check boxes, radio buttons and group boxes in a
// plain form.
#include "user/controls.h"
#include "win16/gdi.h"

namespace win16 {

namespace {

// Window extra bytes: the state word, then the font.
constexpr int kStateOffset = 0;
constexpr int kFontOffset = 2;

// State bits. The check state and the highlight and focus bits are those
// BM_GETSTATE reports.
constexpr WORD kCheckMask = 0x0003;
constexpr WORD kHighlight = 0x0004;
constexpr WORD kFocus = 0x0008;
constexpr WORD kMouseDown = 0x0040;  // pressed with the mouse, captured
constexpr WORD kSpaceDown = 0x0080;  // pressed with the Space key

WORD State(HWND h) { return GetWindowWord(h, kStateOffset); }
void SetState(HWND h, WORD s) { SetWindowWord(h, kStateOffset, s); }
int Type(HWND h) { return int(GetWindowLong(h, GWL_STYLE) & 0x0F); }

bool IsPush(int type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }

// Sets or clears the highlight (pressed look) and redraws when it changed.
void Highlight(HWND h, bool on) {
  WORD s = State(h);
  WORD n = on ? WORD(s | kHighlight) : WORD(s & ~kHighlight);
  if (n == s) return;
  SetState(h, n);
  RedrawNow(h);
}

// A click: the automatic kinds change their check first, then the parent
// hears BN_CLICKED.
void Click(HWND h) {
  int type = Type(h);
  if (type == BS_AUTOCHECKBOX) {
    SendMessage(h, BM_SETCHECK, (State(h) & kCheckMask) ? 0 : 1, 0);
  } else if (type == BS_AUTO3STATE) {
    SendMessage(h, BM_SETCHECK, ((State(h) & kCheckMask) + 1) % 3, 0);
  } else if (type == BS_AUTORADIOBUTTON) {
    SendMessage(h, BM_SETCHECK, 1, 0);
  }
  if (IsWindow(h)) NotifyParent(h, BN_CLICKED);
}

void FillSolid(HDC hdc, int l, int t, int r, int b, COLORREF c) {
  if (r <= l || b <= t) return;
  RECT rc{INT16(l), INT16(t), INT16(r), INT16(b)};
  COLORREF old = SetBkColor(hdc, c);
  ExtTextOut(hdc, 0, 0, ETO_OPAQUE, &rc, "", 0, nullptr);
  SetBkColor(hdc, old);
}

// The caption centred in rc; returns where it went (for the focus frame).
RECT DrawCaption(HWND h, HDC hdc, const RECT& rc, COLORREF color, UINT align) {
  char text[256];
  int n = GetWindowText(h, text, sizeof text);
  RECT calc = rc;
  DrawText(hdc, text, n, &calc, align | DT_SINGLELINE | DT_CALCRECT);
  int w = calc.right - calc.left, ht = calc.bottom - calc.top;
  RECT at;
  at.left = INT16((align & DT_CENTER) ? rc.left + (rc.right - rc.left - w) / 2 : rc.left);
  at.top = INT16(rc.top + (rc.bottom - rc.top - ht) / 2);
  at.right = INT16(at.left + w);
  at.bottom = INT16(at.top + ht);
  SetTextColor(hdc, color);
  SetBkMode(hdc, TRANSPARENT);
  RECT draw = at;
  DrawText(hdc, text, n, &draw, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
  return at;
}

void PaintPush(HWND h, HDC hdc, const RECT& client, WORD state, COLORREF textColor) {
  int W = client.right, H = client.bottom;
  bool def = Type(h) == BS_DEFPUSHBUTTON;
  bool pressed = (state & kHighlight) != 0;
  COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
  // The frame, its corner pixels left out; the default button's is doubled.
  FillSolid(hdc, 1, 0, W - 1, 1, black);
  FillSolid(hdc, 1, H - 1, W - 1, H, black);
  FillSolid(hdc, 0, 1, 1, H - 1, black);
  FillSolid(hdc, W - 1, 1, W, H - 1, black);
  int b = 1;
  if (def) {
    FillSolid(hdc, 1, 1, W - 1, 2, black);
    FillSolid(hdc, 1, H - 2, W - 1, H - 1, black);
    FillSolid(hdc, 1, 1, 2, H - 1, black);
    FillSolid(hdc, W - 2, 1, W - 1, H - 1, black);
    b = 2;
  }
  RECT face{INT16(b), INT16(b), INT16(W - b), INT16(H - b)};
  FillSolid(hdc, face.left, face.top, face.right, face.bottom, GetSysColor(COLOR_BTNFACE));
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  if (pressed) {
    FillSolid(hdc, face.left, face.top, face.right, face.top + 1, shadow);
    FillSolid(hdc, face.left, face.top, face.left + 1, face.bottom, shadow);
  } else {
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    FillSolid(hdc, face.left, face.top, face.right - 1, face.top + 1, light);
    FillSolid(hdc, face.left, face.top, face.left + 1, face.bottom - 1, light);
    FillSolid(hdc, face.left + 1, face.bottom - 2, face.right, face.bottom, shadow);
    FillSolid(hdc, face.right - 2, face.top + 1, face.right, face.bottom, shadow);
  }
  RECT inner{INT16(face.left + 2), INT16(face.top + 2), INT16(face.right - 2), INT16(face.bottom - 2)};
  if (pressed) OffsetRect(&inner, 1, 1);
  COLORREF color = IsWindowEnabled(h) ? textColor : GetSysColor(COLOR_GRAYTEXT);
  RECT at = DrawCaption(h, hdc, inner, color, DT_CENTER);
  if ((state & kFocus) && GetWindowTextLength(h) > 0) {
    InflateRect(&at, 2, 1);
    IntersectRect(&at, &at, &inner);
    DrawFocusRect(hdc, &at);
  }
}

// Check boxes and radio buttons: a box (a check mark as a cross; a radio
// button's box holds a dot) and the text beside it.
void PaintCheck(HWND h, HDC hdc, const RECT& client, WORD state, COLORREF textColor) {
  int type = Type(h);
  bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
  int box = 12;
  int top = (client.bottom - box) / 2;
  bool leftText = (GetWindowLong(h, GWL_STYLE) & BS_LEFTTEXT) != 0;
  int left = leftText ? client.right - box : 0;
  COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  FillSolid(hdc, left, top, left + box, top + box, frame);
  FillSolid(hdc, left + 1, top + 1, left + box - 1, top + box - 1,
            (state & kHighlight) ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW));
  int check = state & kCheckMask;
  if (check && radio) {
    FillSolid(hdc, left + 4, top + 4, left + box - 4, top + box - 4, frame);
  } else if (check) {
    COLORREF mark = check == 2 ? GetSysColor(COLOR_GRAYTEXT) : frame;
    for (int i = 1; i < box - 1; ++i) {
      SetPixel(hdc, left + i, top + i, mark);
      SetPixel(hdc, left + box - 1 - i, top + i, mark);
    }
  }
  RECT text{INT16(leftText ? 0 : box + 4), client.top, INT16(leftText ? client.right - box - 4 : client.right),
            client.bottom};
  COLORREF color = IsWindowEnabled(h) ? textColor : GetSysColor(COLOR_GRAYTEXT);
  RECT at = DrawCaption(h, hdc, text, color, DT_LEFT);
  if ((state & kFocus) && GetWindowTextLength(h) > 0) {
    InflateRect(&at, 1, 0);
    DrawFocusRect(hdc, &at);
  }
}

// A group box: a frame with the text set into its top edge.
void PaintGroup(HWND h, HDC hdc, const RECT& client, COLORREF textColor) {
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  int mid = tm.tmHeight / 2;
  COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  FillSolid(hdc, 0, mid, client.right, mid + 1, frame);
  FillSolid(hdc, 0, client.bottom - 1, client.right, client.bottom, frame);
  FillSolid(hdc, 0, mid, 1, client.bottom, frame);
  FillSolid(hdc, client.right - 1, mid, client.right, client.bottom, frame);
  char text[256];
  int n = GetWindowText(h, text, sizeof text);
  if (n > 0) {
    SetTextColor(hdc, IsWindowEnabled(h) ? textColor : GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(hdc, OPAQUE);
    RECT rc{8, 0, INT16(client.right - 8), INT16(tm.tmHeight)};
    DrawText(hdc, text, n, &rc, DT_LEFT | DT_SINGLELINE);
  }
}

void Paint(HWND h) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(h, &ps);
  if (!hdc) return;
  RECT client;
  GetClientRect(h, &client);
  HBRUSH brush = ControlColor(h, hdc, CTLCOLOR_BTN);
  COLORREF textColor = GetTextColor(hdc);
  if (brush) FillRect(hdc, &client, brush);
  HFONT font = GetWindowWord(h, kFontOffset);
  HGDIOBJ oldFont = font ? SelectObject(hdc, font) : 0;
  WORD state = State(h);
  int type = Type(h);
  if (IsPush(type) || type == BS_USERBUTTON || type == BS_OWNERDRAW) {
    PaintPush(h, hdc, client, state, textColor);
  } else if (type == BS_GROUPBOX) {
    PaintGroup(h, hdc, client, textColor);
  } else {
    PaintCheck(h, hdc, client, state, textColor);
  }
  if (oldFont) SelectObject(hdc, oldFont);
  EndPaint(h, &ps);
}

LRESULT DlgCode(HWND h) {
  switch (Type(h)) {
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

// Losing the focus drops it from the state, and a Space held down is let go
// without a click.
void OnKillFocus(HWND h) {
  WORD s = State(h);
  if (s & kSpaceDown) s &= WORD(~(kSpaceDown | kHighlight));
  SetState(h, WORD(s & ~kFocus));
  RedrawNow(h);
}

// Whether a mouse position in client coordinates is on the button.
bool OnButton(HWND h, LPARAM lParam) {
  RECT rc;
  GetClientRect(h, &rc);
  POINT pt{INT16(LOWORD(lParam)), INT16(HIWORD(lParam))};
  return PtInRect(&rc, pt) != 0;
}

// A press takes the capture and the focus and pushes the button in (a group
// box takes no presses).
void OnButtonDown(HWND h) {
  if (Type(h) == BS_GROUPBOX) return;
  SetCapture(h);
  if (GetFocus() != h) SetFocus(h);
  if (!IsWindow(h)) return;
  SetState(h, WORD(State(h) | kMouseDown));
  Highlight(h, true);
}

// Letting go on the button clicks it; anywhere else it only comes out.
void OnButtonUp(HWND h, LPARAM lParam) {
  WORD s = State(h);
  if (!(s & kMouseDown)) return;
  SetState(h, WORD(s & ~kMouseDown));
  if (GetCapture() == h) ReleaseCapture();
  bool inside = OnButton(h, lParam);
  Highlight(h, false);
  if (inside && IsWindow(h)) Click(h);
}

// A press that is taken away (WM_CANCELMODE) ends without a click.
void CancelPress(HWND h) {
  WORD s = State(h);
  if (!(s & kMouseDown)) return;
  SetState(h, WORD(s & ~kMouseDown));
  if (GetCapture() == h) ReleaseCapture();
  Highlight(h, false);
}

// Space pushes the button in on its key-down and clicks on its key-up.
void OnSpace(HWND h, bool down) {
  WORD s = State(h);
  if (down) {
    if ((s & (kMouseDown | kSpaceDown)) || Type(h) == BS_GROUPBOX) return;
    SetState(h, WORD(s | kSpaceDown));
    Highlight(h, true);
    return;
  }
  if (!(s & kSpaceDown)) return;
  SetState(h, WORD(s & ~kSpaceDown));
  Highlight(h, false);
  if (IsWindow(h)) Click(h);
}

void SetCheck(HWND h, WPARAM wParam) {
  WORD s = State(h);
  WORD n = WORD((s & ~kCheckMask) | (wParam & kCheckMask));
  if (n == s) return;
  SetState(h, n);
  RedrawNow(h);
}

// A new button style (the low byte of the window style), redrawn when asked.
void SetStyle(HWND h, WPARAM wParam, LPARAM lParam) {
  DWORD style = DWORD(GetWindowLong(h, GWL_STYLE));
  DWORD n = (style & ~DWORD(0xFF)) | (DWORD(wParam) & 0xFF);
  if (n == style) return;
  SetWindowLong(h, GWL_STYLE, LONG(n));
  if (lParam) RedrawNow(h);
}

}  // namespace

// The button's window procedure: one case per message, a helper for each
// that does more than a line or two.
LRESULT CALLBACK ButtonWndProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (ControlCommonMessage(h, msg, wParam, lParam, kFontOffset, &result)) return result;
  switch (msg) {
    case WM_GETDLGCODE:
      return DlgCode(h);
    case WM_PAINT:
      Paint(h);
      return 0;
    case WM_SETFOCUS:
      SetState(h, WORD(State(h) | kFocus));
      RedrawNow(h);
      return 0;
    case WM_KILLFOCUS:
      OnKillFocus(h);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnButtonDown(h);
      return 0;
    case WM_MOUSEMOVE:
      if ((State(h) & kMouseDown) && GetCapture() == h) Highlight(h, OnButton(h, lParam));
      return 0;
    case WM_LBUTTONUP:
      OnButtonUp(h, lParam);
      return 0;
    case WM_CANCELMODE:
      CancelPress(h);
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (wParam == VK_SPACE) OnSpace(h, msg == WM_KEYDOWN);
      return 0;
    case WM_CHAR:
      return 0;  // Space works through its key-down and key-up
    case BM_GETCHECK:
      return State(h) & kCheckMask;
    case BM_SETCHECK:
      SetCheck(h, wParam);
      return 0;
    case BM_GETSTATE:
      return State(h) & (kCheckMask | kHighlight | kFocus);
    case BM_SETSTATE:
      Highlight(h, wParam != 0);
      return 0;
    case BM_SETSTYLE:
      SetStyle(h, wParam, lParam);
      return 0;
    default:
      return DefWindowProc(h, msg, wParam, lParam);
  }
}

}  // namespace win16
