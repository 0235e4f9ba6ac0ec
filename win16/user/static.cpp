// The STATIC class: text left-aligned, centred or right-aligned and broken
// between words to fit the control's width (SS_LEFT, SS_CENTER, SS_RIGHT),
// one unbroken line (SS_SIMPLE, SS_LEFTNOWORDWRAP), filled rectangles and
// frames, and the system icons drawn simply. Text is painted in the
// colours and on the brush the parent gives for CTLCOLOR_STATIC. A new
// text of one line is drawn at once, by the control itself, in only the
// columns where it differs from the text that is shown.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "gdi/fonts.h"
#include "user/controls.h"
#include "win16/gdi.h"

namespace win16 {

namespace {

constexpr int kFontOffset = 0;
// What the text was last painted with, kept in the extra bytes after the
// font: the font, the brush, the text and background colours, the
// background mode (0 before the first paint), the client area's size and
// the style's kind and prefix bit; and the width of the text shown plus
// one when it is one line as it stands (0 when not known).
struct Look {
  DWORD text, back;
  WORD font, brush, mode, width, height, style;
  WORD shown, unused;  // no padding: looks compare as bytes, up to shown
};
constexpr int kLookOffset = 2;
constexpr std::size_t kLookCompared = offsetof(Look, shown);
static_assert(sizeof(Look) == 24 && kLookOffset + sizeof(Look) <= kStaticExtra);

WORD LookStyle(DWORD style) { return WORD(style & (0x0F | SS_NOPREFIX)); }

Look KeptLook(const Window* w) {
  Look look;
  std::memcpy(&look, w->extra.data() + kLookOffset, sizeof look);
  return look;
}

int Type(HWND h) { return int(GetWindowLong(h, GWL_STYLE) & 0x0F); }

bool IsTextType(int type) {
  return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
}

// Keeps what a paint of the text used; false when it differs from what the
// last paint used.
bool KeepLook(HWND h, HDC hdc, HBRUSH brush, const RECT& client) {
  Window* w = WinGet(h);
  if (!w || w->extra.size() < kStaticExtra) return false;
  Look now{GetTextColor(hdc), GetBkColor(hdc), GetWindowWord(h, kFontOffset), brush, WORD(GetBkMode(hdc)),
           WORD(client.right), WORD(client.bottom), LookStyle(w->style), 0, 0};
  Look kept = KeptLook(w);
  if (std::memcmp(&now, &kept, kLookCompared) == 0) return true;
  std::memcpy(w->extra.data() + kLookOffset, &now, sizeof now);
  return false;
}

// Text that DrawText lays out as one line as it stands: no line ends, tabs
// or mnemonic prefixes, and no blank at its end.
bool OneLineAsItStands(const char* text, std::size_t n, bool prefixes) {
  if (n > 0 && text[n - 1] == ' ') return false;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c <= '&' && (c == '\r' || c == '\n' || c == '\t' || (c == '&' && prefixes))) return false;
  }
  return true;
}

// The part of the client area that changes when the text shown becomes
// after: the columns that the cells and ink of the characters that differ
// cover, in both texts, and all rows. False when the whole has to be
// painted: the text is not one line as it stands, or the control looks
// otherwise than when it was last painted (its font, size or style
// changed, or it was never painted). *shown gets what Look::shown is to be
// for after.
bool ChangedPart(const Window* w, int type, const char* after, RECT* part, WORD* shown) {
  *shown = 0;
  if (w->extra.size() < kStaticExtra) return false;
  RECT client{0, 0, INT16(w->client.right - w->client.left), INT16(w->client.bottom - w->client.top)};
  HFONT font = GetWindowWord(w->hwnd, kFontOffset);
  Look kept = KeptLook(w);
  if (kept.mode == 0 || kept.font != font || INT16(kept.width) != client.right ||
      INT16(kept.height) != client.bottom || kept.style != LookStyle(w->style))
    return false;
  bool prefixes = !(w->style & SS_NOPREFIX);
  const std::string& before = w->text;
  std::size_t nb = before.size(), na = std::strlen(after);
  if ((kept.shown == 0 && !OneLineAsItStands(before.data(), nb, prefixes)) || !OneLineAsItStands(after, na, prefixes))
    return false;
  // Of the same width, the characters before the first difference and
  // after the last stay where they are; else the whole line moves.
  std::size_t shorter = std::min(nb, na), from = 0, tail = 0;
  while (from < shorter && before[from] == after[from]) ++from;
  while (tail < shorter - from && before[nb - 1 - tail] == after[na - 1 - tail]) ++tail;
  int lb, rb, la, ra, pen;
  int wa = gdi::TextSpan(font, after, int(na), int(from), int(na - tail), &la, &ra, &pen);
  if (wa < 0xFFFF) *shown = WORD(wa + 1);
  int wb;
  if (kept.shown != 0) {
    // The shown text's width is known: only its characters that differ
    // are laid out, from where the common start ends.
    wb = kept.shown - 1;
    gdi::TextSpan(font, before.data() + from, int(nb - tail - from), 0, int(nb - tail - from), &lb, &rb);
    lb += pen;
    rb += pen;
  } else {
    wb = gdi::TextSpan(font, before.data(), int(nb), int(from), int(nb - tail), &lb, &rb);
  }
  bool wraps = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
  if (wraps && (wb > client.right || wa > client.right)) return false;
  if (wb != wa) {
    gdi::TextSpan(font, before.data(), int(nb), 0, int(nb), &lb, &rb);
    gdi::TextSpan(font, after, int(na), 0, int(na), &la, &ra);
  }
  auto origin = [&](int width) {
    if (type == SS_CENTER) return (client.right - width) / 2;
    if (type == SS_RIGHT) return client.right - width;
    return 0;
  };
  int left = INT16_MAX, right = INT16_MIN;
  if (lb < rb) left = std::min(left, origin(wb) + lb), right = std::max(right, origin(wb) + rb);
  if (la < ra) left = std::min(left, origin(wa) + la), right = std::max(right, origin(wa) + ra);
  left = std::max(left, 0);
  right = std::min<int>(right, client.right);
  *part = left < right ? RECT{INT16(left), 0, INT16(right), client.bottom} : RECT{0, 0, 0, 0};
  return true;
}

void FillSolid(HDC hdc, const RECT& rc, COLORREF c) {
  COLORREF old = SetBkColor(hdc, c);
  ExtTextOut(hdc, 0, 0, ETO_OPAQUE, &rc, "", 0, nullptr);
  SetBkColor(hdc, old);
}

void Frame(HDC hdc, const RECT& rc, COLORREF c) {
  FillSolid(hdc, RECT{rc.left, rc.top, rc.right, INT16(rc.top + 1)}, c);
  FillSolid(hdc, RECT{rc.left, INT16(rc.bottom - 1), rc.right, rc.bottom}, c);
  FillSolid(hdc, RECT{rc.left, rc.top, INT16(rc.left + 1), rc.bottom}, c);
  FillSolid(hdc, RECT{INT16(rc.right - 1), rc.top, rc.right, rc.bottom}, c);
}

// The colour of the filled and framed kinds, by the Windows 3.1 scheme.
COLORREF KindColor(int type) {
  switch (type) {
    case SS_BLACKRECT:
    case SS_BLACKFRAME: return GetSysColor(COLOR_WINDOWFRAME);
    case SS_GRAYRECT:
    case SS_GRAYFRAME: return GetSysColor(COLOR_BACKGROUND);
    default: return GetSysColor(COLOR_WINDOW);
  }
}

// A system icon, named by its text ("#32513" for IDI_HAND).
void PaintIcon(HWND h, HDC hdc) {
  char text[16];
  GetWindowText(h, text, sizeof text);
  if (text[0] != '#') return;
  HICON icon = LoadIcon(0, MAKEINTRESOURCE(std::atoi(text + 1)));
  if (icon) DrawIcon(hdc, 0, 0, icon);
}

// The width of the text shown, as kept when it was set, while the control
// still looks as it did then and the text is one line as it stands that
// fits; -1 when DrawText has to lay it out.
int KnownWidth(const Window* w, int type, const RECT& client) {
  if (w->extra.size() < kStaticExtra || w->text.empty() || w->text.size() > 0x7FFF) return -1;
  Look kept = KeptLook(w);
  HFONT font = GetWindowWord(w->hwnd, kFontOffset);
  if (kept.shown == 0 || kept.mode == 0 || !font || kept.font != font || INT16(kept.width) != client.right ||
      INT16(kept.height) != client.bottom || kept.style != LookStyle(w->style))
    return -1;
  if (!OneLineAsItStands(w->text.data(), w->text.size(), !(w->style & SS_NOPREFIX))) return -1;
  int width = kept.shown - 1;
  bool wraps = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
  return wraps && width > client.right ? -1 : width;
}

void PaintText(HWND h, HDC hdc, const RECT& client, int type, DWORD style) {
  UINT format = DT_EXPANDTABS;
  switch (type) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFT: format |= DT_LEFT | DT_WORDBREAK; break;
    default: format |= DT_LEFT | DT_SINGLELINE; break;  // SS_SIMPLE, SS_LEFTNOWORDWRAP
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  if (style & SS_EDITCONTROL) format |= DT_EDITCONTROL;
  if (!IsWindowEnabled(h)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  Window* w = WinGet(h);
  if (!w) return;
  RECT rc = client;
  if (int width = KnownWidth(w, type, client); width >= 0) {
    // Drawn where DrawText puts one line, without measuring it again.
    int x = type == SS_CENTER ? (client.right - width) / 2 : type == SS_RIGHT ? client.right - width : 0;
    UINT align = SetTextAlign(hdc, TA_LEFT | TA_TOP);
    ExtTextOut(hdc, x, client.top, ETO_CLIPPED, &rc, w->text.data(), UINT(w->text.size()), nullptr);
    SetTextAlign(hdc, align);
    return;
  }
  DrawText(hdc, w->text.c_str(), int(w->text.size()), &rc, format);
}

// The background in the parent's brush, then the text or the icon, clipped
// as the caller set; false when a text kind was drawn in another look than
// its last paint's (then all of it is out of date).
bool PaintContents(HWND h, HDC hdc, const RECT& client, int type, DWORD style) {
  HBRUSH brush = ControlColor(h, hdc, CTLCOLOR_STATIC);
  if (brush) {
    FillRect(hdc, &client, brush);
    // Over a background of the text's own background colour, drawing
    // that colour again behind the text changes no pixel.
    LOGBRUSH lb;
    if (GetObject(brush, sizeof lb, &lb) == sizeof lb && lb.lbStyle == BS_SOLID && lb.lbColor == GetBkColor(hdc))
      SetBkMode(hdc, TRANSPARENT);
  }
  HFONT font = GetWindowWord(h, kFontOffset);
  HGDIOBJ oldFont = font ? SelectObject(hdc, font) : 0;
  if (type == SS_ICON) {
    PaintIcon(h, hdc);
  } else {
    PaintText(h, hdc, client, type, style);
  }
  bool same = !IsTextType(type) || KeepLook(h, hdc, brush, client);
  if (oldFont) SelectObject(hdc, oldFont);
  return same;
}

void Paint(HWND h) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(h, &ps);
  if (!hdc) return;
  RECT client;
  GetClientRect(h, &client);
  DWORD style = DWORD(GetWindowLong(h, GWL_STYLE));
  int type = Type(h);
  bool again = false;
  switch (type) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
      FillSolid(hdc, client, KindColor(type));
      break;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
      Frame(hdc, client, KindColor(type));
      break;
    default: {
      // Painted in part in another look than before, the rest is out of
      // date: all of it is painted again.
      bool whole = ps.rcPaint.left <= 0 && ps.rcPaint.top <= 0 && ps.rcPaint.right >= client.right &&
                   ps.rcPaint.bottom >= client.bottom;
      again = !PaintContents(h, hdc, client, type, style) && !whole;
      break;
    }
  }
  EndPaint(h, &ps);
  if (again) RedrawNow(h);
}

// The columns of a new text that differ, painted at once through a device
// context of the control's own; whatever else the control has waiting to be
// painted still waits for WM_PAINT.
void PaintPart(HWND h, const RECT& part) {
  const Window* w = WinGet(h);
  if (!w || !WinIsReallyVisible(w)) return;
  HDC hdc = GetDC(h);
  if (!hdc) return;
  IntersectClipRect(hdc, part.left, part.top, part.right, part.bottom);
  RECT client;
  GetClientRect(h, &client);
  bool same = PaintContents(h, hdc, client, int(w->style & 0x0F), w->style);
  ReleaseDC(h, hdc);
  if (!same) RedrawNow(h);
}

// A new text: a text of one line is painted only where it differs from the
// one shown, the same text again paints nothing.
LRESULT SetText(HWND h, WPARAM wParam, LPARAM lParam) {
  const Window* w = WinGet(h);
  const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
  if (!w || w->text == text) return TRUE;
  RECT part{0, 0, 0, 0};
  WORD shown = 0;
  bool inPart = ChangedPart(w, int(w->style & 0x0F), text, &part, &shown);
  DefWindowProc(h, WM_SETTEXT, wParam, lParam);
  if (Window* now = WinGet(h); now && now->extra.size() >= kStaticExtra)
    std::memcpy(now->extra.data() + kLookOffset + offsetof(Look, shown), &shown, sizeof shown);
  if (!inPart) {
    RedrawNow(h);
  } else if (part.left < part.right) {
    PaintPart(h, part);
  }
  return TRUE;
}

}  // namespace

// The static control's window procedure.
LRESULT CALLBACK StaticWndProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (msg == WM_SETTEXT && IsTextType(Type(h))) return SetText(h, wParam, lParam);
  if (msg == WM_SETFONT) {
    // A new font, even one under the old one's handle, lays the text out
    // anew: the next text is painted whole.
    Window* w = WinGet(h);
    if (w && w->extra.size() >= kStaticExtra) std::memset(w->extra.data() + kLookOffset, 0, sizeof(Look));
  }
  if (ControlCommonMessage(h, msg, wParam, lParam, kFontOffset, &result)) return result;
  switch (msg) {
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_PAINT:
      Paint(h);
      return 0;
    default:
      return DefWindowProc(h, msg, wParam, lParam);
  }
}

}  // namespace win16
