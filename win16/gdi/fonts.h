// Realized fonts: a LOGFONT matched to a FreeType face found through
// fontconfig, sized, with its Windows text metrics and its glyphs rendered
// without anti-aliasing (one bit a pixel), indexed by Windows-1252 byte.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "win16/cp1252.h"
#include "win16/gdi.h"

namespace win16::gdi {

struct Glyph {
  int advance;          // pixels to the next character's origin
  int left;             // bitmap's left edge from the origin
  int top;              // rows of the bitmap above the baseline
  int width, rows;
  // The ink as one word per row, column i in bit i, for glyphs up to 64
  // pixels wide (empty for wider ones), and the rows [inkTop, inkBottom)
  // that hold any; for wider glyphs, width * rows bytes instead, 1 where
  // the glyph is ink (empty where the rows hold it).
  std::vector<std::uint8_t> bits;
  std::vector<std::uint64_t> inkRows;
  int inkTop = 0, inkBottom = 0;
};

struct FaceFile;

struct RealFont {
  int refs;
  LOGFONT request;
  FaceFile* face;       // nullptr when no face at all could be found
  void* size;           // the FreeType size object of this realization
  bool bitmap;          // a fixed-size bitmap face
  int boldExtra;        // pixels an emboldened glyph gains (0 if not synthesized)
  bool synthItalic;
  long strength26;      // outline emboldening strength, 26.6 pixels
  // Glyphs are loaded without hinting (large sizes, see SizeScalable), and
  // their advances are the advance table's widths scaled by unitsToPixelsX.
  bool unhinted;
  double unitsToPixelsX;
  // tm.tmMaxCharWidth is not worked out yet (FontMetrics does it when it is
  // asked for: for a hinted font it loads the widest glyphs hinted).
  bool widestPending;
  TEXTMETRIC tm;
  char faceName[LF_FACESIZE];
  int underlineY, underlineH;  // rows below the top of the cell
  int strikeY, strikeH;
  // Each character's glyph once it is rendered (nullptr before): most fonts
  // draw a few dozen characters, and a glyph is made only for those.
  std::unique_ptr<Glyph> glyphs[256];
  // Each character's advance once its glyph is rendered (kNoAdvance
  // before), apart from the glyphs, so that a line is measured and passed
  // over without reading them; and how far left of its origin and right of
  // it the cell, overhang or ink of any glyph rendered so far reaches.
  INT16 advances[256];
  int reachLeft, reachRight;
};

inline constexpr INT16 kNoAdvance = INT16(-32768);

// The realized font for a LOGFONT, taken from the cache or made; never
// nullptr. The caller releases it with ReleaseFont.
RealFont* RealizeFont(const LOGFONT& lf);
void ReleaseFont(RealFont* font);
// The font's text metrics, complete (the widest advance worked out the
// first time they are asked for).
const TEXTMETRIC& FontMetrics(RealFont* font);
// Renders a glyph of the font that is not rendered yet.
void RenderGlyph(RealFont* font, unsigned char ch);
// A character's glyph, rendered the first time it is asked for (a text is
// measured and drawn glyph by glyph, so this stays inline).
inline const Glyph& FontGlyph(RealFont* font, unsigned char ch) {
  if (!font->glyphs[ch]) RenderGlyph(font, ch);
  return *font->glyphs[ch];
}
// A character's advance, its glyph rendered the first time it is asked for.
inline int FontAdvance(RealFont* font, unsigned char ch) {
  if (font->advances[ch] == kNoAdvance) RenderGlyph(font, ch);
  return font->advances[ch];
}
// Where a line of text in a font (the system font for 0 or a handle that is
// no font) goes with its origin at x = 0, as TextOut draws it: returns its
// width, and sets [*left, *right) to the columns that the cells, overhang
// and ink of its characters [from, to) cover (empty when none are), and
// *fromPen to where character from starts (any of the three may be
// nullptr).
int TextSpan(HFONT font, const char* text, int count, int from, int to, int* left, int* right,
             int* fromPen = nullptr);
// The LOGFONT of a stock font.
LOGFONT StockLogFont(int which);
// Releases every unused realized font, face and the font libraries.
void ShutdownFonts();

// Windows-1252 to Unicode (the one table of win16/cp1252.h).
using win16::Cp1252ToUnicode;

}  // namespace win16::gdi
