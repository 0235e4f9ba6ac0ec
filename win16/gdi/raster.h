// Pixel operations under a device context's clipping, in device
// coordinates. Every operation that touches the screen marks what it
// changed, so the display presents only that.
#pragma once

#include <cstdint>

#include "gdi/objects.h"

namespace win16::gdi {

// Fills [left, right) x [top, bottom) with one colour.
void FillSolid(DcRecord* dc, int left, int top, int right, int bottom, COLORREF color);
// Fills with a brush: solid, hatched (its lines in the brush colour, the
// gaps in the background colour when the mode is OPAQUE) or null (nothing).
void FillBrush(DcRecord* dc, int left, int top, int right, int bottom, const GdiRecord* brush);
// Combines each pixel of the rectangle with a colour through a binary
// raster operation (R2_*).
void CombineRect(DcRecord* dc, int left, int top, int right, int bottom, COLORREF color, int rop2);
// One pixel through a binary raster operation, when it is inside the clip.
void PlotPixel(DcRecord* dc, int x, int y, COLORREF color, int rop2);
// Marks a device rectangle as changed when the device context draws on the
// screen.
void Damage(DcRecord* dc, int left, int top, int right, int bottom);

}  // namespace win16::gdi

namespace win16::gdi {

// Sets the pixels of a one-byte-a-pixel mask (1 = ink) placed with its
// top-left corner at (x, y) to a colour, within the clip.
void DrawMask(DcRecord* dc, int x, int y, const std::uint8_t* bits, int width, int rows, COLORREF color);
// One glyph's ink for DrawInkPieces: where its first row goes on the
// surface, and its rows, one word each (column i in bit i), at most 64
// columns wide.
struct InkPiece {
  int x, y, width, count;
  const std::uint64_t* rows;
};
// Draws the pieces in one colour, each clipped to the clipping region, and
// marks the screen changed where they went: a line of text in one pass.
void DrawInkPieces(DcRecord* dc, const InkPiece* pieces, int n, COLORREF color);
// The loops that set ink rows: the processor's best, the portable one (bit
// by bit), eight columns at a time (AVX2) and sixteen by masked stores
// (AVX-512). UseInkRows picks one for DrawInkPieces (for tests of each);
// false, and no change, when this processor cannot run it.
enum class InkRows { kBest, kByBit, kBlended8, kMasked16 };
bool UseInkRows(InkRows kind);

}  // namespace win16::gdi
