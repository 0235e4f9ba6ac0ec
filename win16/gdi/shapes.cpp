// Rectangles, lines, pixels and pattern fills in logical coordinates.
#include <algorithm>
#include <cstdlib>

#include "gdi/screen.h"
#include "gdi/objects.h"
#include "gdi/raster.h"

using namespace win16::gdi;

namespace {

// Whether pixel number i of a styled line is drawn in the pen colour
// (dots of one pixel, dashes of six with gaps of two).
bool StyleOn(UINT style, int i) {
  switch (style) {
    case PS_DOT: return (i % 2) == 0;
    case PS_DASH: return (i % 8) < 6;
    case PS_DASHDOT: { int k = i % 12; return k < 6 || (k >= 8 && k < 9); }
    case PS_DASHDOTDOT: { int k = i % 14; return k < 6 || k == 8 || k == 11; }
    default: return true;
  }
}

// Plots one point of a pen: a square of its width centred on the point.
void PenPoint(DcRecord* dc, const PenRecord& pen, int x, int y, int index) {
  if (pen.width <= 1) {
    if (StyleOn(pen.style, index)) PlotPixel(dc, x, y, pen.color, dc->rop2);
    else if (dc->bkMode == OPAQUE) PlotPixel(dc, x, y, dc->bkColor, dc->rop2);
    return;
  }
  int a = x - (pen.width - 1) / 2, b = y - (pen.width - 1) / 2;
  if (dc->rop2 == R2_COPYPEN) FillSolid(dc, a, b, a + pen.width, b + pen.width, pen.color);
  else CombineRect(dc, a, b, a + pen.width, b + pen.width, pen.color, dc->rop2);
}

// Bresenham line from (x0, y0) to (x1, y1) in device coordinates, the end
// point excluded, as LineTo draws it.
void DeviceLine(DcRecord* dc, const PenRecord& pen, int x0, int y0, int x1, int y1) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy, i = 0;
  while (x0 != x1 || y0 != y1) {
    PenPoint(dc, pen, x0, y0, i++);
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

const PenRecord* DcPen(DcRecord* dc) {
  GdiRecord* r = Lookup(dc->pen, Kind::Pen);
  return r ? &r->pen : nullptr;
}

}  // namespace

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc) return FALSE;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  int l = dc->orgX + left, t = dc->orgY + top, r = dc->orgX + right, b = dc->orgY + bottom;
  const PenRecord* pen = DcPen(dc);
  const GdiRecord* brush = Lookup(dc->brush, Kind::Brush);
  if (!pen || pen->style == PS_NULL) {
    FillBrush(dc, l, t, r - 1, b - 1, brush);
    return TRUE;
  }
  if (r - l < 2 || b - t < 2) {
    // Too small for an interior: the outline alone covers it.
    FillSolid(dc, l, t, r, b, pen->color);
    return TRUE;
  }
  // The outline runs along the first and last pixel rows and columns of
  // [l, r) x [t, b). A wide pen is centred on that path, except an
  // inside-frame pen, which stays inside the rectangle.
  int w = std::max(1, pen->width);
  int outL, outT, outR, outB;
  if (pen->style == PS_INSIDEFRAME || w == 1) {
    outL = l; outT = t; outR = r; outB = b;
  } else {
    outL = l - (w - 1) / 2; outT = t - (w - 1) / 2;
    outR = r + w / 2; outB = b + w / 2;
  }
  int inL = outL + w, inT = outT + w, inR = outR - w, inB = outB - w;
  FillBrush(dc, inL, inT, inR, inB, brush);
  if (pen->style == PS_SOLID || pen->style == PS_INSIDEFRAME || w > 1) {
    auto band = [&](int a, int bb, int c, int d) {
      if (dc->rop2 == R2_COPYPEN) FillSolid(dc, a, bb, c, d, pen->color);
      else CombineRect(dc, a, bb, c, d, pen->color, dc->rop2);
    };
    band(outL, outT, outR, std::min(outB, inT));                 // top
    band(outL, std::max(outT, inB), outR, outB);                 // bottom
    band(outL, inT, std::min(outR, inL), inB);                   // left
    band(std::max(outL, inR), inT, outR, inB);                   // right
  } else {
    DeviceLine(dc, *pen, l, t, r - 1, t);
    DeviceLine(dc, *pen, r - 1, t, r - 1, b - 1);
    DeviceLine(dc, *pen, r - 1, b - 1, l, b - 1);
    DeviceLine(dc, *pen, l, b - 1, l, t);
  }
  return TRUE;
}

DWORD MoveTo(HDC hdc, int x, int y) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc) return 0;
  DWORD old = static_cast<DWORD>(MAKELONG(dc->curX, dc->curY));
  dc->curX = x;
  dc->curY = y;
  return old;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc) return FALSE;
  const PenRecord* pen = DcPen(dc);
  if (pen && pen->style != PS_NULL)
    DeviceLine(dc, *pen, dc->orgX + dc->curX, dc->orgY + dc->curY, dc->orgX + x, dc->orgY + y);
  dc->curX = x;
  dc->curY = y;
  return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc) return FALSE;
  int l = dc->orgX + x, t = dc->orgY + y, r = l + width, b = t + height;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  const GdiRecord* brush = Lookup(dc->brush, Kind::Brush);
  switch (rop) {
    case PATCOPY: FillBrush(dc, l, t, r, b, brush); return TRUE;
    case PATINVERT:
      if (brush && brush->brush.style == BS_SOLID)
        CombineRect(dc, l, t, r, b, brush->brush.color, R2_XORPEN);
      return TRUE;
    case DSTINVERT: CombineRect(dc, l, t, r, b, 0, R2_NOT); return TRUE;
    case BLACKNESS: FillSolid(dc, l, t, r, b, RGB(0, 0, 0)); return TRUE;
    case WHITENESS: FillSolid(dc, l, t, r, b, RGB(255, 255, 255)); return TRUE;
    default: return FALSE;
  }
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc) return 0xFFFFFFFF;
  int dx = dc->orgX + x, dy = dc->orgY + y;
  if (!dc->clip.Contains(dx, dy)) return 0xFFFFFFFF;
  PlotPixel(dc, dx, dy, color & 0x00FFFFFF, R2_COPYPEN);
  return color & 0x00FFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc) return 0xFFFFFFFF;
  int dx = dc->orgX + x, dy = dc->orgY + y;
  if (!dc->clip.Contains(dx, dy)) return 0xFFFFFFFF;
  win16::Surface* s = dc->surface;
  return win16::ColorFromPixel(s->pixels[static_cast<std::size_t>(dy) * s->width + dx]);
}

int FillRect(HDC hdc, LPCRECT rect, HBRUSH brush) {
  DcRecord* dc = LookupDc(hdc);
  GdiRecord* b = Lookup(brush, Kind::Brush);
  if (!dc || !rect || !b) return 0;
  if (!b->brush.realized) {
    b->brush.realized = true;
    b->brush.orgX = dc->brushOrgX;
    b->brush.orgY = dc->brushOrgY;
  }
  FillBrush(dc, dc->orgX + rect->left, dc->orgY + rect->top, dc->orgX + rect->right,
            dc->orgY + rect->bottom, b);
  return 1;
}

int FrameRect(HDC hdc, LPCRECT rect, HBRUSH brush) {
  DcRecord* dc = LookupDc(hdc);
  GdiRecord* b = Lookup(brush, Kind::Brush);
  if (!dc || !rect || !b) return 0;
  int l = dc->orgX + rect->left, t = dc->orgY + rect->top;
  int r = dc->orgX + rect->right, bt = dc->orgY + rect->bottom;
  if (l >= r || t >= bt) return 1;
  FillBrush(dc, l, t, r, t + 1, b);
  FillBrush(dc, l, bt - 1, r, bt, b);
  FillBrush(dc, l, t + 1, l + 1, bt - 1, b);
  FillBrush(dc, r - 1, t + 1, r, bt - 1, b);
  return 1;
}

void InvertRect(HDC hdc, LPCRECT rect) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc || !rect) return;
  CombineRect(dc, dc->orgX + rect->left, dc->orgY + rect->top, dc->orgX + rect->right,
              dc->orgY + rect->bottom, 0, R2_NOT);
}

void DrawFocusRect(HDC hdc, LPCRECT rect) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc || !rect) return;
  int l = dc->orgX + rect->left, t = dc->orgY + rect->top;
  int r = dc->orgX + rect->right, b = dc->orgY + rect->bottom;
  if (l >= r || t >= b) return;
  // The frame's pixels whose distance from the top-left corner (x + y) is
  // even are inverted, so calling it twice restores the pixels.
  auto dot = [&](int x, int y) {
    if (((x - l) + (y - t)) % 2 == 0) PlotPixel(dc, x, y, 0, R2_NOT);
  };
  for (int x = l; x < r; ++x) {
    dot(x, t);
    if (b - 1 > t) dot(x, b - 1);
  }
  for (int y = t + 1; y < b - 1; ++y) {
    dot(l, y);
    if (r - 1 > l) dot(r - 1, y);
  }
}
