// Font realization: sizes a face for a LOGFONT, works out its Windows text
// metrics, and renders its glyphs one bit a pixel, emboldening or slanting
// them when the face itself is not bold or italic.
#include "gdi/fonts.h"

#include <algorithm>
#include <bit>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

#include "gdi/facefind.h"

#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include FT_WINFONTS_H

namespace win16::gdi {

// Fills a rendered glyph's ink rows from its bits.
void MakeInkRows(Glyph* g);

namespace {

// Realized fonts, reused while their LOGFONT is asked for again; unused
// ones beyond this many are dropped.
constexpr std::size_t kKeepUnused = 32;
// The largest cell height and average width a scalable font is made at;
// larger requests get this size (each glyph is kept as a bitmap).
constexpr int kMaxPixels = 1024;

void Destroy(RealFont* f);

// The cache frees its fonts when the program ends; the font library starts
// first so that it is closed after them.
struct FontCache {
  ~FontCache() {
    for (RealFont* f : fonts) Destroy(f);
  }
  std::vector<RealFont*> fonts;
};

std::vector<RealFont*>& Cache() {
  static bool started = (FontLibrary(), true);
  static FontCache cache;
  (void)started;
  return cache.fonts;
}

LOGFONT Normalized(const LOGFONT& lf) {
  LOGFONT n = lf;
  std::size_t len = strnlen(lf.lfFaceName, LF_FACESIZE - 1);
  std::memset(n.lfFaceName + len, 0, LF_FACESIZE - len);
  return n;
}

int Round(double v) { return static_cast<int>(std::lround(v)); }

// The glyph of each Windows-1252 character and its advance table width,
// read the first time any size of a scalable face asks for them: each
// realization measures and draws from them, and every character's lookup
// costs more than the glyph it finds is used for at a small size.
const FaceFile& FaceTables(FaceFile* face) {
  if (!face->tablesRead) {
    face->tablesRead = true;
    for (int ch = 0; ch < 256; ++ch) {
      FT_UInt gi = FT_Get_Char_Index(face->ft, Cp1252ToUnicode(static_cast<unsigned char>(ch)));
      face->cp1252Glyph[ch] = gi;
      // The advance table's width, as loading the glyph unscaled would
      // give it, without loading the glyph.
      FT_Fixed units = 0;
      face->unitsAdvance[ch] = gi && !FT_Get_Advance(face->ft, gi, FT_LOAD_NO_SCALE, &units) ? units : -1;
    }
  }
  return *face;
}

// The average character width of a face in font units, as Windows measures
// it: the widths of the lower-case letters and the space, weighted by how
// often each occurs in English text. Falls back to the OS/2 table's value
// when a letter is missing.
double AverageUnits(FaceFile* file) {
  static const int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56,
                                   56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2, 166};
  const FaceFile& t = FaceTables(file);
  FT_Face face = file->ft;
  double total = 0;
  for (int i = 0; i < 27; ++i) {
    int ch = i < 26 ? 'a' + i : ' ';
    long units = t.unitsAdvance[ch];
    if (units < 0) {
      TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      if (os2 && os2->xAvgCharWidth > 0) return os2->xAvgCharWidth;
      return face->units_per_EM / 2.0;
    }
    total += static_cast<double>(units) * kWeights[i];
  }
  return total / 1000.0;
}

FT_UInt GlyphIndex(const RealFont* f, unsigned char ch) {
  FT_Face face = f->face->ft;
  if (f->bitmap) {
    FT_UInt gi = FT_Get_Char_Index(face, ch);
    if (!gi) gi = FT_Get_Char_Index(face, f->tm.tmDefaultChar);
    return gi;
  }
  return FaceTables(f->face).cp1252Glyph[ch];
}

void Activate(RealFont* f) { FT_Activate_Size(static_cast<FT_Size>(f->size)); }

// Metrics of a Windows bitmap font come straight from its FNT header.
void SizeBitmap(RealFont* f) {
  FT_Face face = f->face->ft;
  FT_Select_Size(face, 0);
  FT_WinFNT_HeaderRec h;
  FT_Get_WinFNT_Header(face, &h);
  TEXTMETRIC& tm = f->tm;
  tm.tmHeight = static_cast<INT16>(h.pixel_height);
  tm.tmAscent = static_cast<INT16>(h.ascent);
  tm.tmDescent = static_cast<INT16>(h.pixel_height - h.ascent);
  tm.tmInternalLeading = static_cast<INT16>(h.internal_leading);
  tm.tmExternalLeading = static_cast<INT16>(h.external_leading);
  tm.tmAveCharWidth = static_cast<INT16>(h.avg_width);
  tm.tmMaxCharWidth = static_cast<INT16>(h.max_width);
  tm.tmWeight = static_cast<INT16>(h.weight);
  tm.tmFirstChar = h.first_char;
  tm.tmLastChar = h.last_char;
  tm.tmDefaultChar = static_cast<BYTE>(h.first_char + h.default_char);
  tm.tmBreakChar = static_cast<BYTE>(h.first_char + h.break_char);
  tm.tmPitchAndFamily = h.pitch_and_family;
  tm.tmCharSet = h.charset;
  if (f->request.lfWeight >= FW_SEMIBOLD && h.weight < FW_SEMIBOLD) {
    // Emboldened by drawing each glyph twice, one pixel apart.
    f->boldExtra = 1;
    tm.tmWeight = FW_BOLD;
    tm.tmAveCharWidth = static_cast<INT16>(tm.tmAveCharWidth + 1);
    tm.tmMaxCharWidth = static_cast<INT16>(tm.tmMaxCharWidth + 1);
    tm.tmOverhang = 1;
  }
  if (f->request.lfItalic && !h.italic) {
    f->synthItalic = true;
    tm.tmOverhang = static_cast<INT16>(tm.tmOverhang + (h.pixel_height - 1) / 2);
  }
  tm.tmItalic = f->request.lfItalic ? 1 : static_cast<BYTE>(h.italic != 0);
  f->underlineY = std::min<int>(h.ascent + 1, h.pixel_height - 1);
  f->underlineH = 1;
  f->strikeY = h.ascent - (h.ascent - h.internal_leading) / 3;
  f->strikeH = 1;
}

// How far hinting may move an advance from its unhinted width, in pixels.
constexpr double kHintingSlack = 3;

// From this many pixels to the em (across and down) glyphs are drawn from
// their outlines as designed, without the face's hinting. At these sizes a
// stem is several pixels wide, and hinting only moves edges by a pixel to
// even them out (the shapes come out the same, within a pixel at an edge),
// but running the face's hinting program for a glyph costs several times
// as much as rasterising it: the backdrop's banner, at about 57 pixels,
// spent most of the first screen's time there.
constexpr double kUnhintedPixelsPerEm = 48;

// A character's advance in 26.6 pixels as an unhinted font draws it: the
// advance table's width scaled, with the emboldening's growth. false when
// the table has no width for it.
bool UnhintedAdvance26(const RealFont* f, unsigned char ch, long* advance26) {
  long units = FaceTables(f->face).unitsAdvance[ch];
  if (units < 0) return false;
  *advance26 = std::lround(static_cast<double>(units) * f->unitsToPixelsX * 64) + f->strength26;
  return true;
}

// The widest advance, as drawn, among the characters the font offers. The
// font's advance table gives every unhinted width cheaply, and an unhinted
// font draws those. Of a hinted font only characters within reach of the
// widest are loaded hinted for their exact advance, the widest first: once
// the widest advance found is more than any of the rest could reach, they
// are not loaded.
int WidestAdvance(RealFont* f) {
  const FaceFile& t = FaceTables(f->face);
  struct Candidate {
    double unhinted;  // pixels, without the emboldening
    FT_UInt glyph;
  };
  Candidate candidates[0xE0];
  int count = 0;
  double most = 0;
  int widest = 0;
  for (int ch = 0x20; ch <= 0xFF; ++ch) {
    FT_UInt gi = t.cp1252Glyph[ch];
    if (!gi) continue;
    long advance26 = 0;
    // A width the table cannot give makes the character a candidate.
    bool known = UnhintedAdvance26(f, static_cast<unsigned char>(ch), &advance26);
    if (f->unhinted) {
      if (known) widest = std::max(widest, static_cast<int>((advance26 + 32) >> 6));
      continue;
    }
    double px = known ? static_cast<double>(advance26 - f->strength26) / 64 : 1e9;
    candidates[count++] = Candidate{px, gi};
    if (px < 1e9) most = std::max(most, px);
  }
  if (f->unhinted) return widest;
  std::stable_sort(candidates, candidates + count,
                   [](const Candidate& a, const Candidate& b) { return a.unhinted > b.unhinted; });
  FT_Face face = f->face->ft;
  bool found = false;
  for (int i = 0; i < count; ++i) {
    const Candidate& c = candidates[i];
    if (c.unhinted < most - kHintingSlack) break;
    // Hinted, this one and every narrower one draws at most kHintingSlack
    // wider than its unhinted width: none of them can round to more than
    // the widest found.
    if (found && c.unhinted + kHintingSlack < widest + static_cast<double>(32 - f->strength26) / 64) break;
    if (FT_Load_Glyph(face, c.glyph, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP)) continue;
    widest = std::max(widest, static_cast<int>((face->glyph->advance.x + f->strength26 + 32) >> 6));
    found = true;
  }
  return widest;
}

// Scalable faces are sized so that the Windows ascent and descent of the
// face fill the requested cell (positive lfHeight) or so that the em is the
// requested character height (negative lfHeight); a non-zero lfWidth sets
// the average character width by scaling the glyphs horizontally.
void SizeScalable(RealFont* f) {
  FT_Face face = f->face->ft;
  const LOGFONT& lf = f->request;
  double upem = face->units_per_EM;
  TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  TT_HoriHeader* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  double winA = os2 && os2->usWinAscent ? os2->usWinAscent : face->ascender;
  double winD = os2 && os2->usWinAscent ? os2->usWinDescent : -face->descender;
  int cell;
  double ppemY;
  if (lf.lfHeight < 0) {
    ppemY = std::min(-lf.lfHeight, kMaxPixels);
    cell = std::max(1, Round(ppemY * (winA + winD) / upem));
  } else {
    cell = lf.lfHeight == 0 ? 16 : std::min<int>(lf.lfHeight, kMaxPixels);
    ppemY = cell * upem / (winA + winD);
  }
  double avg = AverageUnits(f->face);
  double ppemX = lf.lfWidth > 0 ? std::min<int>(lf.lfWidth, kMaxPixels) * upem / avg : ppemY;
  FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(ppemX * 64)),
                   static_cast<FT_F26Dot6>(std::lround(ppemY * 64)), 72, 72);

  TEXTMETRIC& tm = f->tm;
  int ascent = std::min(cell, Round(winA * ppemY / upem));
  tm.tmHeight = static_cast<INT16>(cell);
  tm.tmAscent = static_cast<INT16>(ascent);
  tm.tmDescent = static_cast<INT16>(cell - ascent);
  tm.tmInternalLeading = static_cast<INT16>(std::max(0, cell - Round(ppemY)));
  double gap = 0;
  if (hhea) gap = hhea->Line_Gap - ((winA + winD) - (hhea->Ascender - hhea->Descender));
  tm.tmExternalLeading = static_cast<INT16>(std::max(0, Round(gap * ppemY / upem)));
  tm.tmAveCharWidth = static_cast<INT16>(std::max(1, Round(avg * ppemX / upem)));
  bool faceBold = f->face->bold;
  if (lf.lfWeight >= FW_SEMIBOLD && !faceBold) {
    f->strength26 = std::max<long>(32, std::lround(ppemY * 64 / 24));
    f->boldExtra = static_cast<int>((f->strength26 + 32) >> 6);
  }
  f->synthItalic = lf.lfItalic && !f->face->italic;
  tm.tmWeight = static_cast<INT16>(faceBold || f->boldExtra ? FW_BOLD : FW_NORMAL);
  if (lf.lfWeight >= FW_SEMIBOLD && faceBold) tm.tmWeight = static_cast<INT16>(std::max<int>(FW_BOLD, lf.lfWeight));
  tm.tmItalic = (lf.lfItalic || f->face->italic) ? 1 : 0;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  int family = FF_SWISS;
  bool fixed = FT_IS_FIXED_WIDTH(face);
  if (fixed) family = FF_MODERN;
  else if (f->face->family.find("Serif") != std::string::npos && f->face->family.find("Sans") == std::string::npos)
    family = FF_ROMAN;
  tm.tmPitchAndFamily = static_cast<BYTE>(family | TMPF_VECTOR | TMPF_TRUETYPE | (fixed ? 0 : TMPF_FIXED_PITCH));
  tm.tmCharSet = ANSI_CHARSET;
  f->unitsToPixelsX = ppemX / upem;
  f->unhinted = std::min(ppemX, ppemY) >= kUnhintedPixelsPerEm;
  f->widestPending = true;  // FontMetrics works tm.tmMaxCharWidth out when it is asked for
  tm.tmAveCharWidth = static_cast<INT16>(tm.tmAveCharWidth + f->boldExtra);

  double scale = ppemY / upem;
  f->underlineH = std::max(1, Round(face->underline_thickness * scale));
  f->underlineY = std::clamp(ascent - Round(face->underline_position * scale), 0, cell - 1);
  double strike = os2 ? os2->yStrikeoutPosition : upem * 0.26;
  f->strikeH = os2 ? std::max(1, Round(os2->yStrikeoutSize * scale)) : f->underlineH;
  f->strikeY = std::clamp(ascent - Round(strike * scale), 0, cell - 1);
}

// Metrics for when no face exists at all: text takes room but shows nothing.
void SizeMissing(RealFont* f) {
  int cell = f->request.lfHeight == 0 ? 16 : std::abs(static_cast<int>(f->request.lfHeight));
  TEXTMETRIC& tm = f->tm;
  tm.tmHeight = static_cast<INT16>(cell);
  tm.tmAscent = static_cast<INT16>(cell * 4 / 5);
  tm.tmDescent = static_cast<INT16>(cell - tm.tmAscent);
  tm.tmAveCharWidth = static_cast<INT16>(f->request.lfWidth > 0 ? f->request.lfWidth : std::max(1, cell / 2));
  tm.tmMaxCharWidth = tm.tmAveCharWidth;
  tm.tmWeight = FW_NORMAL;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  f->underlineY = tm.tmAscent;
  f->underlineH = 1;
  f->strikeY = tm.tmAscent / 2;
  f->strikeH = 1;
}

RealFont* Make(const LOGFONT& lf) {
  auto* f = new RealFont{};
  std::fill(std::begin(f->advances), std::end(f->advances), kNoAdvance);
  f->request = lf;
  f->face = FindFace(lf);
  if (f->face) {
    FT_Size size = nullptr;
    if (FT_New_Size(f->face->ft, &size)) {
      f->face = nullptr;
    } else {
      f->size = size;
      f->bitmap = f->face->bitmap;
      Activate(f);
    }
  }
  if (!f->face) SizeMissing(f);
  else if (f->bitmap) SizeBitmap(f);
  else SizeScalable(f);
  f->tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  f->tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  f->tm.tmDigitizedAspectX = 96;
  f->tm.tmDigitizedAspectY = 96;
  const char* name = f->face ? f->face->family.c_str() : lf.lfFaceName;
  std::snprintf(f->faceName, sizeof f->faceName, "%.*s", LF_FACESIZE - 1, name);
  return f;
}

void Destroy(RealFont* f) {
  if (f->size) FT_Done_Size(static_cast<FT_Size>(f->size));
  delete f;
}

// Each byte of a one-bit bitmap as its eight pixels, one byte each.
constexpr auto kSpread = [] {
  std::array<std::array<std::uint8_t, 8>, 256> t{};
  for (int v = 0; v < 256; ++v)
    for (int b = 0; b < 8; ++b) t[v][b] = static_cast<std::uint8_t>((v >> (7 - b)) & 1);
  return t;
}();

// Copies a rendered FreeType bitmap (one bit a pixel, or grey levels for
// faces that render no other way) into a glyph, one byte a pixel.
void TakeBitmap(const FT_Bitmap& bm, Glyph* g) {
  int width = static_cast<int>(bm.width);
  g->width = width;
  g->rows = static_cast<int>(bm.rows);
  g->bits.resize(static_cast<std::size_t>(width) * g->rows);
  bool mono = bm.pixel_mode == FT_PIXEL_MODE_MONO;
  for (int y = 0; y < g->rows; ++y) {
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    std::uint8_t* out = g->bits.data() + static_cast<std::size_t>(y) * width;
    if (mono) {
      // Eight pixels a byte, the leftmost in the top bit.
      int x = 0;
      for (; x + 8 <= width; x += 8) std::memcpy(out + x, kSpread[row[x >> 3]].data(), 8);
      for (; x < width; ++x) out[x] = static_cast<std::uint8_t>((row[x >> 3] >> (7 - (x & 7))) & 1);
    } else {
      for (int x = 0; x < width; ++x) out[x] = row[x] >= 128 ? 1 : 0;
    }
  }
}

// Each byte with its bits in the other order.
constexpr auto kReversed = [] {
  std::array<std::uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v) {
    int r = 0;
    for (int b = 0; b < 8; ++b) r |= ((v >> b) & 1) << (7 - b);
    t[v] = static_cast<std::uint8_t>(r);
  }
  return t;
}();

// Takes a rendered one-bit FreeType bitmap of up to 64 pixels across
// straight into a glyph's ink rows, without its pixels one byte each (what
// is drawn reads only the rows). false, with nothing taken, for wider or
// grey bitmaps.
bool TakeInkRows(const FT_Bitmap& bm, Glyph* g) {
  int width = static_cast<int>(bm.width);
  int rows = static_cast<int>(bm.rows);
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO || width > 64) return false;
  g->width = width;
  g->rows = rows;
  g->bits.clear();
  g->inkRows.clear();
  g->inkTop = g->inkBottom = 0;
  if (width == 0 || rows == 0) return true;
  g->inkRows.assign(static_cast<std::size_t>(rows), 0);
  int bytes = (width + 7) / 8;
  std::uint64_t keep = width == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
  bool any = false;
  for (int y = 0; y < rows; ++y) {
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    // The leftmost pixel is the top bit of the first byte; in a row word,
    // column i is bit i.
    std::uint64_t word = 0;
    for (int i = 0; i < bytes; ++i) word |= std::uint64_t{kReversed[row[i]]} << (8 * i);
    word &= keep;
    g->inkRows[static_cast<std::size_t>(y)] = word;
    if (word) {
      if (!any) g->inkTop = y;
      g->inkBottom = y + 1;
      any = true;
    }
  }
  return true;
}

// Emboldens a bitmap glyph by or-ing it with itself one pixel to the right.
void Overstrike(Glyph* g) {
  int w = g->width + 1;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * g->rows, 0);
  for (int y = 0; y < g->rows; ++y)
    for (int x = 0; x < w; ++x) {
      bool a = x < g->width && g->bits[static_cast<std::size_t>(y) * g->width + x];
      bool b = x > 0 && g->bits[static_cast<std::size_t>(y) * g->width + x - 1];
      out[static_cast<std::size_t>(y) * w + x] = (a || b) ? 1 : 0;
    }
  g->width = w;
  g->bits.swap(out);
}

// Slants a bitmap glyph: each row moves right by half its height above the
// bottom of the character cell. firstRow is the cell row of the glyph's top.
void Shear(Glyph* g, int firstRow, int cellHeight) {
  int extra = std::max(0, (cellHeight - 1) / 2);
  int w = g->width + extra;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * g->rows, 0);
  for (int y = 0; y < g->rows; ++y) {
    int shift = std::clamp((cellHeight - 1 - (firstRow + y)) / 2, 0, extra);
    for (int x = 0; x < g->width; ++x)
      out[static_cast<std::size_t>(y) * w + x + shift] = g->bits[static_cast<std::size_t>(y) * g->width + x];
  }
  g->width = w;
  g->bits.swap(out);
}

void Render(RealFont* f, unsigned char ch, Glyph* g) {
  if (!f->face) {
    g->advance = f->tm.tmAveCharWidth;
    return;
  }
  Activate(f);
  FT_Face face = f->face->ft;
  FT_UInt gi = GlyphIndex(f, ch);
  if (f->bitmap) {
    if (FT_Load_Glyph(face, gi, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) return;
    FT_GlyphSlot slot = face->glyph;
    g->advance = static_cast<int>(slot->advance.x >> 6);
    g->left = slot->bitmap_left;
    g->top = slot->bitmap_top;
    // Drawn as the font has it, the glyph needs only its ink rows.
    if (!f->boldExtra && !f->synthItalic && TakeInkRows(slot->bitmap, g)) return;
    TakeBitmap(slot->bitmap, g);
    if (f->boldExtra) {
      Overstrike(g);
      g->advance += 1;
    }
    if (f->synthItalic) Shear(g, f->tm.tmAscent - g->top, f->tm.tmHeight);
    MakeInkRows(g);
    return;
  }
  FT_Int32 load = f->unhinted ? FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP
                               : FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP;
  if (FT_Load_Glyph(face, gi, load)) return;
  FT_GlyphSlot slot = face->glyph;
  long advance = slot->advance.x;
  long unhintedAdvance = 0;
  if (f->unhinted && UnhintedAdvance26(f, ch, &unhintedAdvance)) advance = unhintedAdvance - f->strength26;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (f->synthItalic) {
      // About 12 degrees of slant, pivoting on the baseline.
      FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
    if (f->strength26) {
      FT_Outline_Embolden(&slot->outline, f->strength26);
      advance += f->strength26;
    }
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO)) return;
  if (!TakeInkRows(slot->bitmap, g)) {
    TakeBitmap(slot->bitmap, g);
    MakeInkRows(g);
  }
  g->advance = static_cast<int>((advance + 32) >> 6);
  g->left = slot->bitmap_left;
  g->top = slot->bitmap_top;
}

}  // namespace

RealFont* RealizeFont(const LOGFONT& lf) {
  LOGFONT key = Normalized(lf);
  auto& cache = Cache();
  for (RealFont* f : cache) {
    if (std::memcmp(&f->request, &key, sizeof key) == 0) {
      ++f->refs;
      return f;
    }
  }
  RealFont* f = Make(key);
  f->refs = 1;
  cache.push_back(f);
  // Drop the oldest unused realizations beyond the limit.
  std::size_t unused = 0;
  for (RealFont* r : cache) unused += r->refs == 0;
  for (auto it = cache.begin(); unused > kKeepUnused && it != cache.end();) {
    if ((*it)->refs == 0) {
      Destroy(*it);
      it = cache.erase(it);
      --unused;
    } else {
      ++it;
    }
  }
  return f;
}

const TEXTMETRIC& FontMetrics(RealFont* font) {
  if (font->widestPending) {
    font->widestPending = false;
    Activate(font);
    font->tm.tmMaxCharWidth = static_cast<INT16>(WidestAdvance(font));
  }
  return font->tm;
}

void ReleaseFont(RealFont* font) {
  if (font && font->refs > 0) --font->refs;
}

// Fills a rendered glyph's ink rows from its bits.
void MakeInkRows(Glyph* g) {
  g->inkRows.clear();
  g->inkTop = g->inkBottom = 0;
  if (g->bits.empty() || g->width > 64) return;
  g->inkRows.assign(static_cast<std::size_t>(g->rows), 0);
  bool any = false;
  for (int y = 0; y < g->rows; ++y) {
    std::uint64_t word = 0;
    const std::uint8_t* row = g->bits.data() + static_cast<std::size_t>(y) * g->width;
    int x = 0;
    // Eight pixels at a time: bytes of 0 or 1, the first in the lowest
    // byte, multiplied so that byte i's bit lands in bit 56 + i.
    for (; x + 8 <= g->width; x += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, row + x, 8);
      if constexpr (std::endian::native != std::endian::little) eight = __builtin_bswap64(eight);
      word |= ((eight * 0x0102040810204080ULL) >> 56) << x;
    }
    for (; x < g->width; ++x)
      if (row[x]) word |= std::uint64_t{1} << x;
    g->inkRows[static_cast<std::size_t>(y)] = word;
    if (word) {
      if (!any) g->inkTop = y;
      g->inkBottom = y + 1;
      any = true;
    }
  }
}

void RenderGlyph(RealFont* font, unsigned char ch) {
  if (font->glyphs[ch]) return;
  font->glyphs[ch] = std::make_unique<Glyph>();
  Glyph& g = *font->glyphs[ch];
  Render(font, ch, &g);
  font->advances[ch] = INT16(std::clamp(g.advance, -32767, 32767));
  font->reachLeft = std::min({font->reachLeft, 0, g.left});
  font->reachRight = std::max({font->reachRight, g.advance + font->tm.tmOverhang, g.left + g.width});
}

LOGFONT StockLogFont(int which) {
  LOGFONT lf{};
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfWeight = FW_NORMAL;
  switch (which) {
    case OEM_FIXED_FONT:
      lf.lfHeight = 12;
      lf.lfCharSet = OEM_CHARSET;
      lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      std::strcpy(lf.lfFaceName, "Terminal");
      break;
    case ANSI_FIXED_FONT:
      lf.lfHeight = 13;
      lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      std::strcpy(lf.lfFaceName, "Courier");
      break;
    case ANSI_VAR_FONT:
      lf.lfHeight = 13;
      lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
      std::strcpy(lf.lfFaceName, "MS Sans Serif");
      break;
    case SYSTEM_FIXED_FONT:
      lf.lfHeight = 15;
      lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      std::strcpy(lf.lfFaceName, "Fixedsys");
      break;
    default:  // SYSTEM_FONT, DEVICE_DEFAULT_FONT
      lf.lfHeight = 16;
      lf.lfWeight = FW_BOLD;
      lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
      std::strcpy(lf.lfFaceName, "System");
      break;
  }
  return lf;
}

void ShutdownFonts() {
  auto& cache = Cache();
  for (auto it = cache.begin(); it != cache.end();) {
    if ((*it)->refs == 0) {
      Destroy(*it);
      it = cache.erase(it);
    } else {
      ++it;
    }
  }
  if (cache.empty()) ShutdownFaces();
}

}  // namespace win16::gdi
