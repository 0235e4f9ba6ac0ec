// Window frames in the Windows 3.1 look, drawn in the system colours:
//  - a border: one line of the window frame colour;
//  - a sizing frame: a frame-coloured outer and inner line with the border
//    colour between them, and notches that mark where the corners start;
//  - a dialog frame: the same lines with the caption colour between them;
//  - a caption bar: the caption colour, a frame-coloured line below it, the
//    title centred in the system font, the system-menu box at the left and
//    the minimize and maximize boxes at the right, each parted from the bar
//    by a frame-coloured line.
#include "user/nonclient.h"

#include <cstring>

#include "gdi/objects.h"
#include "gdi/screen.h"
#include "user/queue.h"

namespace win16 {

namespace {

void Fill(HDC hdc, int l, int t, int r, int b, int color) {
  RECT rc{static_cast<INT16>(l), static_cast<INT16>(t), static_cast<INT16>(r), static_cast<INT16>(b)};
  FillRect(hdc, &rc, SysColorBrush(color));
}

// The ring of [l, r) x [t, b) that lies outside [l + k, r - k) x [t + k, b - k),
// in four pieces (the whole box where the ring would meet itself).
void FillRing(HDC hdc, int l, int t, int r, int b, int k, int color) {
  if (r - l <= 2 * k || b - t <= 2 * k) {
    Fill(hdc, l, t, r, b, color);
    return;
  }
  Fill(hdc, l, t, r, t + k, color);
  Fill(hdc, l, b - k, r, b, color);
  Fill(hdc, l, t + k, l + k, b - k, color);
  Fill(hdc, r - k, t + k, r, b - k, color);
}

// A frame of `width` pixels inside [0, W) x [0, H): one line of the frame
// colour outside and inside, the band colour between, and the frame colour
// over all that lies within it (what the caption, menu and scroll areas
// leave shows it). Each pixel is filled once: the box, the band and the
// inside in turn would fill the caption's rows three times over.
void DrawFrame(HDC hdc, int W, int H, int width, int band) {
  if (width <= 2 || W <= 2 || H <= 2) {
    Fill(hdc, 0, 0, W, H, COLOR_WINDOWFRAME);
    return;
  }
  FillRing(hdc, 0, 0, W, H, 1, COLOR_WINDOWFRAME);
  FillRing(hdc, 1, 1, W - 1, H - 1, width - 2, band);
  Fill(hdc, width - 1, width - 1, W - width + 1, H - width + 1, COLOR_WINDOWFRAME);
}

// The notches across a sizing frame where its corner parts begin.
void DrawNotches(HDC hdc, int W, int H, int width) {
  int cx = GetSystemMetrics(SM_CXSIZE) + width, cy = GetSystemMetrics(SM_CYSIZE) + width;
  if (W <= 2 * cx || H <= 2 * cy) return;
  for (int x : {cx - 1, W - cx}) {
    Fill(hdc, x, 0, x + 1, width, COLOR_WINDOWFRAME);
    Fill(hdc, x, H - width, x + 1, H, COLOR_WINDOWFRAME);
  }
  for (int y : {cy - 1, H - cy}) {
    Fill(hdc, 0, y, width, y + 1, COLOR_WINDOWFRAME);
    Fill(hdc, W - width, y, W, y + 1, COLOR_WINDOWFRAME);
  }
}

// A raised box of the caption bar (minimize, maximize): button face with a
// highlight on its top and left edges and a two-pixel shadow on its bottom
// and right edges.
void DrawRaisedBox(HDC hdc, int l, int t, int r, int b) {
  Fill(hdc, l, t, r, b, COLOR_BTNFACE);
  Fill(hdc, l, t, r - 1, t + 1, COLOR_BTNHIGHLIGHT);
  Fill(hdc, l, t, l + 1, b - 1, COLOR_BTNHIGHLIGHT);
  Fill(hdc, l + 1, b - 2, r, b, COLOR_BTNSHADOW);
  Fill(hdc, r - 2, t + 1, r, b, COLOR_BTNSHADOW);
}

// A solid triangle of the button text colour, `rows` high, pointing up or
// down, its widest row 2 * rows - 1 pixels centred on cx.
void DrawTriangle(HDC hdc, int cx, int top, int rows, bool up) {
  for (int i = 0; i < rows; ++i) {
    int half = up ? i : rows - 1 - i;
    Fill(hdc, cx - half, top + i, cx + half + 1, top + i + 1, COLOR_BTNTEXT);
  }
}

// The system-menu box: button face with a bar, outlined, shadowed below and
// to the right.
void DrawSysMenuBox(HDC hdc, int l, int t, int r, int b) {
  Fill(hdc, l, t, r, b, COLOR_BTNFACE);
  int w = r - l, h = b - t;
  int bl = l + (w - 13) / 2, br = bl + 12, bt = t + (h - 3) / 2, bb = bt + 3;
  Fill(hdc, bl + 1, bt + 1, br + 1, bb + 1, COLOR_BTNSHADOW);
  Fill(hdc, bl, bt, br, bb, COLOR_WINDOWFRAME);
  Fill(hdc, bl + 1, bt + 1, br - 1, bb - 1, COLOR_BTNHIGHLIGHT);
}

void DrawCaption(HDC hdc, Window* w, int W, int frame, bool active) {
  int cxSize = GetSystemMetrics(SM_CXSIZE);
  int left = frame, right = W - frame;
  int top = frame, bottom = frame + GetSystemMetrics(SM_CYCAPTION) - 1;  // the line below is bottom - 1
  Fill(hdc, left, top, right, bottom - 1, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  Fill(hdc, left, bottom - 1, right, bottom, COLOR_WINDOWFRAME);
  int textLeft = left, textRight = right;
  if (w->style & WS_SYSMENU) {
    DrawSysMenuBox(hdc, left, top, left + cxSize, bottom - 1);
    Fill(hdc, left + cxSize, top, left + cxSize + 1, bottom - 1, COLOR_WINDOWFRAME);
    textLeft = left + cxSize + 1;
  }
  int boxRight = right;
  if (w->style & WS_MAXIMIZEBOX) {
    int l = boxRight - cxSize;
    DrawRaisedBox(hdc, l, top, boxRight, bottom - 1);
    int cx = l + cxSize / 2 - 1;
    if (w->style & WS_MAXIMIZE) {
      DrawTriangle(hdc, cx, top + 3, 4, true);
      DrawTriangle(hdc, cx, top + 9, 4, false);
    } else {
      DrawTriangle(hdc, cx, top + 6, 4, true);
    }
    Fill(hdc, l - 1, top, l, bottom - 1, COLOR_WINDOWFRAME);
    boxRight = l - 1;
  }
  if (w->style & WS_MINIMIZEBOX) {
    int l = boxRight - cxSize;
    DrawRaisedBox(hdc, l, top, boxRight, bottom - 1);
    DrawTriangle(hdc, l + cxSize / 2 - 1, top + 6, 4, false);
    Fill(hdc, l - 1, top, l, bottom - 1, COLOR_WINDOWFRAME);
    boxRight = l - 1;
  }
  textRight = boxRight;
  if (w->text.empty() || textRight <= textLeft) return;
  HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  SetTextAlign(hdc, TA_CENTER | TA_TOP);
  int textHeight = HIWORD(GetTextExtent(hdc, "X", 1));
  RECT clip{static_cast<INT16>(textLeft), static_cast<INT16>(top), static_cast<INT16>(textRight),
            static_cast<INT16>(bottom - 1)};
  ExtTextOut(hdc, (textLeft + textRight) / 2, top + (bottom - 1 - top - textHeight) / 2, ETO_CLIPPED, &clip,
             w->text.c_str(), static_cast<UINT>(w->text.size()), nullptr);
  SelectObject(hdc, oldFont);
}

// Scroll bar areas: the scroll bar colour inside a frame-coloured outline.
void DrawScrollAreas(HDC hdc, Window* w) {
  int cl = w->client.left - w->window.left, ct = w->client.top - w->window.top;
  int cr = w->client.right - w->window.left, cb = w->client.bottom - w->window.top;
  if (w->style & WS_VSCROLL) {
    int width = GetSystemMetrics(SM_CXVSCROLL);
    Fill(hdc, cr - 1, ct - 1, cr - 1 + width, cb + 1, COLOR_WINDOWFRAME);
    Fill(hdc, cr, ct, cr - 2 + width, cb, COLOR_SCROLLBAR);
  }
  if (w->style & WS_HSCROLL) {
    int height = GetSystemMetrics(SM_CYHSCROLL);
    Fill(hdc, cl - 1, cb - 1, cr + 1, cb - 1 + height, COLOR_WINDOWFRAME);
    Fill(hdc, cl, cb, cr, cb - 2 + height, COLOR_SCROLLBAR);
  }
}

}  // namespace

void PaintNonClient(HWND hwnd, bool active) {
  Window* w = WinGet(hwnd);
  if (!w || !WinIsReallyVisible(w)) return;
  Region visible = WinVisibleRegion(w, false, true);
  visible.Subtract(w->client);
  if (visible.Empty()) return;
  HDC hdc = gdi::CreateDc(ScreenSurface(), w->window.left, w->window.top, visible);
  int W = w->window.right - w->window.left, H = w->window.bottom - w->window.top;
  if (w->style & WS_MINIMIZE) {
    // An iconic window shows as an icon: a framed white square.
    Fill(hdc, 0, 0, W, H, COLOR_WINDOWFRAME);
    Fill(hdc, 1, 1, W - 1, H - 1, COLOR_WINDOW);
    gdi::DestroyDc(hdc);
    return;
  }
  FrameKind kind = WinFrameKind(w->style, w->exStyle);
  int frame = 0;
  switch (kind) {
    case FrameKind::Border:
      frame = GetSystemMetrics(SM_CXBORDER);
      DrawFrame(hdc, W, H, frame, COLOR_WINDOWFRAME);
      break;
    case FrameKind::ThickFrame:
      frame = GetSystemMetrics(SM_CXFRAME);
      DrawFrame(hdc, W, H, frame, active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
      DrawNotches(hdc, W, H, frame);
      break;
    case FrameKind::DialogFrame:
      frame = GetSystemMetrics(SM_CXDLGFRAME);
      DrawFrame(hdc, W, H, frame, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
      break;
    case FrameKind::None:
      break;
  }
  if (WinHasCaption(w->style)) DrawCaption(hdc, w, W, frame, active);
  DrawScrollAreas(hdc, w);
  gdi::DestroyDc(hdc);
}

}  // namespace win16
