#include "gdi/raster.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cwchar>
#include <type_traits>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define RASTER_HAVE_MASKED_STORES 1
#else
#define RASTER_HAVE_MASKED_STORES 0
#endif

#include "gdi/screen.h"

namespace win16::gdi {

namespace {

// A binary raster operation R2_x is a truth table over (pen bit, screen
// bit): bit (2 * pen + screen) of (x - 1) is the result.
std::uint32_t Combine(std::uint32_t pen, std::uint32_t dst, int rop2) {
  unsigned table = static_cast<unsigned>(rop2 - 1) & 15u;
  std::uint32_t r = 0;
  if (table & 8u) r |= pen & dst;
  if (table & 4u) r |= pen & ~dst;
  if (table & 2u) r |= ~pen & dst;
  if (table & 1u) r |= ~pen & ~dst;
  return r & 0x00FFFFFFu;
}

// Whether the hatch pattern has a line at pattern position (px, py), 0..7.
bool HatchBit(int hatch, int px, int py) {
  switch (hatch) {
    case HS_HORIZONTAL: return py == 0;
    case HS_VERTICAL: return px == 0;
    case HS_FDIAGONAL: return px == py;
    case HS_BDIAGONAL: return px == 7 - py;
    case HS_CROSS: return px == 0 || py == 0;
    case HS_DIAGCROSS: return px == py || px == 7 - py;
    default: return false;
  }
}

// Calls fn(rowPointer, x0, x1, y) for each clipped span of the rectangle.
template <typename Fn>
void ForEachSpan(DcRecord* dc, int left, int top, int right, int bottom, Fn fn) {
  if (left >= right || top >= bottom) return;
  Surface* s = dc->surface;
  for (const RECT& c : dc->clip.Rects()) {
    int l = std::max<int>(left, c.left), r = std::min<int>(right, c.right);
    int t = std::max<int>(top, c.top), b = std::min<int>(bottom, c.bottom);
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, s->width);
    b = std::min(b, s->height);
    if (l >= r || t >= b) continue;
    for (int y = t; y < b; ++y) fn(s->pixels + static_cast<std::size_t>(y) * s->width, l, r, y);
    Damage(dc, l, t, r, b);
  }
}

}  // namespace

void Damage(DcRecord* dc, int left, int top, int right, int bottom) {
  if (IsScreen(dc->surface)) ScreenDamage(left, top, right, bottom);
}

namespace {

// The C library's wide-character fill is a vectorised fill of 32-bit words
// where wchar_t is one; a plain loop elsewhere.
void FillPixels(std::uint32_t* first, std::size_t count, std::uint32_t pixel) {
  if constexpr (sizeof(wchar_t) == sizeof(std::uint32_t)) {
    std::wmemset(reinterpret_cast<wchar_t*>(first), static_cast<wchar_t>(pixel), count);
  } else {
    std::fill(first, first + count, pixel);
  }
}

// Fills the rows [t, b) of the columns [l, r) of a surface: rows that span
// the surface's whole width lie one after the other and take one fill; a
// strip a few pixels wide (a window frame's sides, a line) is stored pixel
// by pixel, which costs less than a call to the library's fill for each of
// its rows.
void FillBlock(Surface* s, int l, int t, int r, int b, std::uint32_t p) {
  std::size_t stride = static_cast<std::size_t>(s->width);
  std::uint32_t* row = s->pixels + static_cast<std::size_t>(t) * stride + l;
  std::size_t width = static_cast<std::size_t>(r - l);
  if (width == stride) {
    FillPixels(row, width * static_cast<std::size_t>(b - t), p);
    return;
  }
  auto strip = [&](auto columns) {
    for (int y = t; y < b; ++y, row += stride)
      for (std::size_t x = 0; x < decltype(columns)::value; ++x) row[x] = p;
  };
  switch (width) {
    case 1: return strip(std::integral_constant<std::size_t, 1>{});
    case 2: return strip(std::integral_constant<std::size_t, 2>{});
    case 3: return strip(std::integral_constant<std::size_t, 3>{});
    case 4: return strip(std::integral_constant<std::size_t, 4>{});
    default: break;
  }
  for (int y = t; y < b; ++y, row += stride) FillPixels(row, width, p);
}

}  // namespace

void FillSolid(DcRecord* dc, int left, int top, int right, int bottom, COLORREF color) {
  if (left >= right || top >= bottom) return;
  std::uint32_t p = PixelFromColor(color);
  Surface* s = dc->surface;
  for (const RECT& c : dc->clip.Rects()) {
    int l = std::max({left, static_cast<int>(c.left), 0}), r = std::min({right, static_cast<int>(c.right), s->width});
    int t = std::max({top, static_cast<int>(c.top), 0}), b = std::min({bottom, static_cast<int>(c.bottom), s->height});
    if (l >= r || t >= b) continue;
    FillBlock(s, l, t, r, b, p);
    Damage(dc, l, t, r, b);
  }
}

void FillBrush(DcRecord* dc, int left, int top, int right, int bottom, const GdiRecord* brush) {
  if (!brush) return;
  const BrushRecord& b = brush->brush;
  if (b.style == BS_NULL) return;
  if (b.style == BS_SOLID) {
    FillSolid(dc, left, top, right, bottom, b.color);
    return;
  }
  std::uint32_t fg = PixelFromColor(b.color), bg = PixelFromColor(dc->bkColor);
  bool opaque = dc->bkMode == OPAQUE;
  int ox = b.realized ? b.orgX : dc->brushOrgX, oy = b.realized ? b.orgY : dc->brushOrgY;
  ForEachSpan(dc, left, top, right, bottom, [&](std::uint32_t* row, int x0, int x1, int y) {
    int py = ((y - oy) % 8 + 8) % 8;
    for (int x = x0; x < x1; ++x) {
      int px = ((x - ox) % 8 + 8) % 8;
      if (HatchBit(b.hatch, px, py)) row[x] = fg;
      else if (opaque) row[x] = bg;
    }
  });
}

void CombineRect(DcRecord* dc, int left, int top, int right, int bottom, COLORREF color, int rop2) {
  std::uint32_t p = PixelFromColor(color);
  ForEachSpan(dc, left, top, right, bottom, [&](std::uint32_t* row, int x0, int x1, int) {
    for (int x = x0; x < x1; ++x) row[x] = Combine(p, row[x], rop2);
  });
}

void PlotPixel(DcRecord* dc, int x, int y, COLORREF color, int rop2) {
  if (!dc->clip.Contains(x, y)) return;
  Surface* s = dc->surface;
  if (x < 0 || y < 0 || x >= s->width || y >= s->height) return;
  std::uint32_t& px = s->pixels[static_cast<std::size_t>(y) * s->width + x];
  px = Combine(PixelFromColor(color), px, rop2);
  Damage(dc, x, y, x + 1, y + 1);
}

}  // namespace win16::gdi

namespace win16::gdi {

void DrawMask(DcRecord* dc, int x, int y, const std::uint8_t* bits, int width, int rows, COLORREF color) {
  std::uint32_t p = PixelFromColor(color);
  ForEachSpan(dc, x, y, x + width, y + rows, [&](std::uint32_t* row, int x0, int x1, int yy) {
    const std::uint8_t* m = bits + static_cast<std::size_t>(yy - y) * width;
    for (int xx = x0; xx < x1; ++xx)
      if (m[xx - x]) row[xx] = p;
  });
}

namespace {

// Sets the pixels of count rows, stride pixels apart, where the row's word
// has a bit (column i in bit i), bit by bit. It writes only inked pixels,
// so it needs none of the surface's bounds that the blended loop takes.
void InkRowsByBit(std::uint32_t* px, std::size_t stride, const std::uint64_t* rows, int count,
                  std::uint64_t keep, std::uint32_t p, const std::uint32_t*, const std::uint32_t*) {
  for (int r = 0; r < count; ++r, px += stride) {
    for (std::uint64_t ink = rows[r] & keep; ink; ink &= ink - 1) px[__builtin_ctzll(ink)] = p;
  }
}

#if RASTER_HAVE_MASKED_STORES
// The same sixteen columns at a time, each word's bits the mask of one
// store (columns without ink are neither written nor touched).
__attribute__((target("avx512f"))) void InkRowsMasked(std::uint32_t* px, std::size_t stride,
                                                      const std::uint64_t* rows, int count,
                                                      std::uint64_t keep, std::uint32_t p,
                                                      const std::uint32_t*, const std::uint32_t*) {
  const __m512i ink = _mm512_set1_epi32(static_cast<int>(p));
  for (int r = 0; r < count; ++r, px += stride) {
    std::uint64_t bits = rows[r] & keep;
    for (int c = 0; bits; c += 16, bits >>= 16) {
      if (bits & 0xFFFFu) _mm512_mask_storeu_epi32(px + c, static_cast<__mmask16>(bits & 0xFFFFu), ink);
    }
  }
}

// Eight columns at a time: the eight pixels are read, the inked ones
// replaced, and all eight written back, so that a row costs the same
// whatever its ink (the loop by bit branches on every pixel). The rows are
// gone through once for each group of eight columns that keep reaches; a
// group that would reach outside the surface's pixels [begin, end) (at its
// top left or bottom right corner) is done bit by bit.
__attribute__((target("avx2"))) void InkRowsBlended(std::uint32_t* px, std::size_t stride,
                                                    const std::uint64_t* rows, int count,
                                                    std::uint64_t keep, std::uint32_t p,
                                                    const std::uint32_t* begin, const std::uint32_t* end) {
  if (count <= 0 || !keep) return;
  const __m256i ink = _mm256_set1_epi32(static_cast<int>(p));
  const __m256i lanes = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
  const std::size_t lastRow = static_cast<std::size_t>(count - 1) * stride;
  const int first = __builtin_ctzll(keep) / 8, last = (63 - __builtin_clzll(keep)) / 8;
  for (int g = first; g <= last; ++g) {
    const int shift = 8 * g;
    std::uint32_t* at = px + shift;
    if (at < begin || end - (at + lastRow) < 8) {
      for (int r = 0; r < count; ++r, at += stride) {
        for (unsigned bits = unsigned((rows[r] & keep) >> shift) & 0xFFu; bits; bits &= bits - 1)
          at[__builtin_ctz(bits)] = p;
      }
      continue;
    }
    for (int r = 0; r < count; ++r, at += stride) {
      int bits = static_cast<int>((rows[r] & keep) >> shift) & 0xFF;
      __m256i mask = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(bits), lanes), lanes);
      __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_blendv_epi8(old, ink, mask));
    }
  }
}
#endif

using InkRowsFn = void (*)(std::uint32_t*, std::size_t, const std::uint64_t*, int, std::uint64_t,
                           std::uint32_t, const std::uint32_t*, const std::uint32_t*);

// The loop of a kind, or nullptr when this processor cannot run it.
InkRowsFn InkRowsOf(InkRows kind) {
#if RASTER_HAVE_MASKED_STORES
  __builtin_cpu_init();
#endif
  switch (kind) {
    case InkRows::kByBit:
      return InkRowsByBit;
#if RASTER_HAVE_MASKED_STORES
    case InkRows::kMasked16:
      return __builtin_cpu_supports("avx512f") ? InkRowsMasked : nullptr;
    case InkRows::kBlended8:
      return __builtin_cpu_supports("avx2") ? InkRowsBlended : nullptr;
#endif
    default:
      return nullptr;
  }
}

InkRowsFn PickInkRows() {
  for (InkRows kind : {InkRows::kMasked16, InkRows::kBlended8}) {
    if (InkRowsFn fn = InkRowsOf(kind)) return fn;
  }
  return InkRowsByBit;
}

InkRowsFn gInkRows = PickInkRows();

}  // namespace

bool UseInkRows(InkRows kind) {
  InkRowsFn fn = kind == InkRows::kBest ? PickInkRows() : InkRowsOf(kind);
  if (!fn) return false;
  gInkRows = fn;
  return true;
}

void DrawInkPieces(DcRecord* dc, const InkPiece* pieces, int n, COLORREF color) {
  if (n <= 0) return;
  std::uint32_t p = PixelFromColor(color);
  Surface* s = dc->surface;
  const std::size_t stride = static_cast<std::size_t>(s->width);
  const std::uint32_t* end = s->pixels + stride * static_cast<std::size_t>(s->height);
  for (const RECT& c : dc->clip.Rects()) {
    int cl = std::max<int>(c.left, 0), ct = std::max<int>(c.top, 0);
    int cr = std::min<int>(c.right, s->width), cb = std::min<int>(c.bottom, s->height);
    int dl = INT32_MAX, dt = INT32_MAX, dr = INT32_MIN, db = INT32_MIN;
    for (const InkPiece* g = pieces; g < pieces + n; ++g) {
      if (g->width <= 0 || g->width > 64) continue;
      int l = std::max(g->x, cl), r = std::min(g->x + g->width, cr);
      int t = std::max(g->y, ct), b = std::min(g->y + g->count, cb);
      if (l >= r || t >= b) continue;
      int from = l - g->x, to = r - g->x;
      std::uint64_t keep = (to == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << to) - 1) &
                           ~((std::uint64_t{1} << from) - 1);
      gInkRows(s->pixels + static_cast<std::size_t>(t) * stride + g->x, stride, g->rows + (t - g->y),
               b - t, keep, p, s->pixels, end);
      dl = std::min(dl, l);
      dt = std::min(dt, t);
      dr = std::max(dr, r);
      db = std::max(db, b);
    }
    if (dl < dr) Damage(dc, dl, dt, dr, db);
  }
}

}  // namespace win16::gdi
