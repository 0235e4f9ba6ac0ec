// The STATIC class: text left-aligned, centred or right-aligned and broken
// between words to fit the control's width (SS_LEFT, SS_CENTER, SS_RIGHT),
// one unbroken line (SS_SIMPLE, SS_LEFTNOWORDWRAP), filled rectangles and
// frames, and the system icons drawn simply. Text is painted in the
// colours and on the brush the parent gives for CTLCOLOR_STATIC.
#include <cstdlib>

#include "user/controls.h"
#include "win16/gdi.h"

namespace win16 {

namespace {

constexpr int kFontOffset = 0;

int Type(HWND h) { return int(GetWindowLong(h, GWL_STYLE) & 0x0F); }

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
  DrawText(hdc, w->text.c_str(), int(w->text.size()), &rc, format);
}

void Paint(HWND h) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(h, &ps);
  if (!hdc) return;
  RECT client;
  GetClientRect(h, &client);
  DWORD style = DWORD(GetWindowLong(h, GWL_STYLE));
  int type = Type(h);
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
      if (oldFont) SelectObject(hdc, oldFont);
      break;
    }
  }
  EndPaint(h, &ps);
}

}  // namespace

// The static control's window procedure.
LRESULT CALLBACK StaticWndProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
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
