// Text output and measurement in the selected font: TextOut, ExtTextOut,
// extents, metrics and character widths.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gdi/fonts.h"
#include "gdi/objects.h"
#include "gdi/raster.h"

namespace win16::gdi {

namespace {

RealFont* FontOf(HFONT font) {
  GdiRecord* r = Lookup(font, Kind::Font);
  if (!r) r = Lookup(StockObject(SYSTEM_FONT), Kind::Font);
  if (!r->font.real) r->font.real = RealizeFont(r->font.logfont);
  return r->font.real;
}

}  // namespace

RealFont* DcFont(DcRecord* dc) { return FontOf(dc->font); }

int TextSpan(HFONT font, const char* text, int count, int from, int to, int* left, int* right, int* fromPen) {
  RealFont* real = FontOf(font);
  int pen = 0, l = INT32_MAX, r = INT32_MIN;
  if (fromPen) *fromPen = 0;
  for (int i = 0; i < count; ++i) {
    if (i == from && fromPen) *fromPen = pen;
    unsigned char ch = static_cast<unsigned char>(text[i]);
    if (i >= from && i < to) {
      const Glyph& g = FontGlyph(real, ch);
      l = std::min(l, pen + std::min(g.left, 0));
      r = std::max(r, pen + std::max(g.advance + real->tm.tmOverhang, g.left + g.width));
    }
    pen += FontAdvance(real, ch);
  }
  if (fromPen && from >= count) *fromPen = pen;
  if (left) *left = l <= r ? l : 0;
  if (right) *right = l <= r ? r : 0;
  return pen;
}

}  // namespace win16::gdi

using namespace win16::gdi;
using win16::Region;

namespace {

// The width of the text: the sum of its advances, the spacing array's when
// given, else the font's own.
int TextWidth(RealFont* font, LPCSTR text, int count, const INT16* spacing) {
  int width = 0;
  if (spacing) {
    for (int i = 0; i < count; ++i) width += spacing[i];
    return width;
  }
  for (int i = 0; i < count; ++i) width += FontAdvance(font, static_cast<unsigned char>(text[i]));
  return width;
}

// Draws text with its reference point at (x, y) in logical coordinates;
// with a clipping rectangle (device coordinates) the text stays inside it.
void PaintText(DcRecord* dc, int x, int y, LPCSTR text, int count, const INT16* spacing,
              const RECT* clipTo) {
  RealFont* font = DcFont(dc);
  const TEXTMETRIC& tm = font->tm;
  bool updateCp = (dc->textAlign & TA_UPDATECP) != 0;
  // The text's width places it unless it starts at x, moves the current
  // position, and bounds its background and lines; left-aligned,
  // transparent, plain text needs none.
  bool needWidth = (dc->textAlign & TA_CENTER) != TA_LEFT || updateCp || dc->bkMode == OPAQUE ||
                   tm.tmUnderlined || tm.tmStruckOut;
  int width = needWidth ? TextWidth(font, text, count, spacing) : 0;

  if (updateCp) {
    x = dc->curX;
    y = dc->curY;
  }
  int left;
  switch (dc->textAlign & TA_CENTER) {
    case TA_RIGHT: left = x - width; break;
    case TA_CENTER: left = x - width / 2; break;
    default: left = x; break;
  }
  int top;
  switch (dc->textAlign & TA_BASELINE) {
    case TA_BASELINE: top = y - tm.tmAscent; break;
    case TA_BOTTOM: top = y - tm.tmHeight; break;
    default: top = y; break;
  }
  if (updateCp) {
    if ((dc->textAlign & TA_CENTER) == TA_LEFT) dc->curX = x + width;
    else if ((dc->textAlign & TA_CENTER) == TA_RIGHT) dc->curX = x - width;
  }

  int dl = dc->orgX + left, dt = dc->orgY + top;
  // Clipped to a rectangle the clip already lies in (a control's text in
  // its own client area), the clip stays as it is.
  Region saved;
  const auto& clip = dc->clip.Rects();
  bool narrow = clipTo && !(clip.size() == 1 && clip[0].left >= clipTo->left && clip[0].top >= clipTo->top &&
                            clip[0].right <= clipTo->right && clip[0].bottom <= clipTo->bottom);
  if (narrow) {
    saved = dc->clip;
    dc->clip.Intersect(*clipTo);
  }
  if (dc->bkMode == OPAQUE)
    FillSolid(dc, dl, dt, dl + width + tm.tmOverhang, dt + tm.tmHeight, dc->bkColor);
  int pen = dl;
  // Glyphs with ink rows go to the surface in batches, a line in one pass;
  // a glyph wholly left or right of the clip is not drawn at all.
  constexpr int kBatch = 64;
  InkPiece pieces[kBatch];
  int batched = 0;
  const RECT bounds = dc->clip.Bounds();
  for (int i = 0; i < count; ++i) {
    unsigned char ch = static_cast<unsigned char>(text[i]);
    int advance = FontAdvance(font, ch);
    // No glyph of the font reaches the clip from here: this one is not read.
    if (pen + font->reachRight <= bounds.left || pen + font->reachLeft >= bounds.right) {
      pen += spacing ? spacing[i] : advance;
      continue;
    }
    const Glyph& g = *font->glyphs[ch];
    if (!g.inkRows.empty()) {
      int inkLeft = pen + g.left;
      if (g.inkTop < g.inkBottom && inkLeft < bounds.right && inkLeft + g.width > bounds.left) {
        if (batched == kBatch) {
          DrawInkPieces(dc, pieces, batched, dc->textColor);
          batched = 0;
        }
        pieces[batched++] = InkPiece{inkLeft, dt + tm.tmAscent - g.top + g.inkTop, g.width,
                                     g.inkBottom - g.inkTop, g.inkRows.data() + g.inkTop};
      }
    } else if (!g.bits.empty())
      DrawMask(dc, pen + g.left, dt + tm.tmAscent - g.top, g.bits.data(), g.width, g.rows,
               dc->textColor);
    pen += spacing ? spacing[i] : advance;
  }
  DrawInkPieces(dc, pieces, batched, dc->textColor);
  if (tm.tmUnderlined)
    FillSolid(dc, dl, dt + font->underlineY, dl + width, dt + font->underlineY + font->underlineH,
              dc->textColor);
  if (tm.tmStruckOut)
    FillSolid(dc, dl, dt + font->strikeY, dl + width, dt + font->strikeY + font->strikeH,
              dc->textColor);
  if (narrow) dc->clip = std::move(saved);
}

}  // namespace

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc || count < 0 || (count > 0 && !text)) return FALSE;
  PaintText(dc, x, y, text, count, nullptr, nullptr);
  return TRUE;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count,
                const INT16* spacing) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc || (count > 0 && !text) || count > 0x7FFF) return FALSE;
  RECT device{};
  bool haveRect = rect && (options & (ETO_OPAQUE | ETO_CLIPPED));
  if (haveRect) {
    // A rectangle whose right or bottom edge lies before its left or top
    // edge encloses nothing.
    device = RECT{static_cast<INT16>(dc->orgX + rect->left), static_cast<INT16>(dc->orgY + rect->top),
                  static_cast<INT16>(dc->orgX + std::max(rect->left, rect->right)),
                  static_cast<INT16>(dc->orgY + std::max(rect->top, rect->bottom))};
    if (options & ETO_OPAQUE)
      FillSolid(dc, device.left, device.top, device.right, device.bottom, dc->bkColor);
  }
  if (count > 0)
    PaintText(dc, x, y, text, static_cast<int>(count), spacing,
             haveRect && (options & ETO_CLIPPED) ? &device : nullptr);
  return TRUE;
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int count) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc || count < 0 || (count > 0 && !text)) return 0;
  RealFont* font = DcFont(dc);
  int width = TextWidth(font, text, count, nullptr);
  return static_cast<DWORD>(MAKELONG(width, font->tm.tmHeight));
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC metrics) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc || !metrics) return FALSE;
  *metrics = FontMetrics(DcFont(dc));
  return TRUE;
}

int GetTextFace(HDC hdc, int size, LPSTR face) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc || size <= 0 || !face) return 0;
  const char* name = DcFont(dc)->faceName;
  int n = static_cast<int>(std::min<std::size_t>(std::strlen(name), static_cast<std::size_t>(size - 1)));
  std::memcpy(face, name, n);
  face[n] = '\0';
  return n;
}

BOOL GetCharWidth(HDC hdc, UINT first, UINT last, INT16* widths) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc || !widths || first > last || last > 0xFF) return FALSE;
  RealFont* font = DcFont(dc);
  for (UINT c = first; c <= last; ++c)
    widths[c - first] = static_cast<INT16>(FontAdvance(font, static_cast<unsigned char>(c)));
  return TRUE;
}
