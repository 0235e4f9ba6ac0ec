/*
 * Backs a device context with a plain vector of pixels, so tests draw through the DC and read the
 * result straight from memory. surface_ points into pixels_, so a refill between drawings must
 * keep the vector's size.
 */
#include "surface_fixture.h"

#include <algorithm>

void SurfaceTest::Make(int w, int h, int ox, int oy) {
  pixels_.assign(static_cast<std::size_t>(w) * h, kPaper);
  surface_ = win16::Surface{pixels_.data(), w, h};
  win16::Region all(RECT{0, 0, static_cast<INT16>(w), static_cast<INT16>(h)});
  dc_ = win16::gdi::CreateDc(&surface_, ox, oy, all);
  ASSERT_NE(dc_, 0);
}

void SurfaceTest::TearDown() {
  if (dc_) win16::gdi::DestroyDc(dc_);
}

std::string SurfaceTest::Picture(COLORREF color) const {
  std::string s;
  for (int y = 0; y < surface_.height; ++y) {
    for (int x = 0; x < surface_.width; ++x) s += ColorAt(x, y) == color ? '#' : '.';
    s += '\n';
  }
  return s;
}

RECT SurfaceTest::Bounds(COLORREF color) const {
  // The box starts inverted so that the first match sets all four edges. Right and bottom are
  // exclusive: a lone pixel at (3, 2) gives {3, 2, 4, 3}.
  RECT b{32767, 32767, -32768, -32768};
  bool any = false;
  for (int y = 0; y < surface_.height; ++y)
    for (int x = 0; x < surface_.width; ++x)
      if (ColorAt(x, y) == color) {
        any = true;
        b.left = std::min<INT16>(b.left, static_cast<INT16>(x));
        b.top = std::min<INT16>(b.top, static_cast<INT16>(y));
        b.right = std::max<INT16>(b.right, static_cast<INT16>(x + 1));
        b.bottom = std::max<INT16>(b.bottom, static_cast<INT16>(y + 1));
      }
  return any ? b : RECT{0, 0, 0, 0};
}

int SurfaceTest::Count(COLORREF color) const {
  int n = 0;
  for (std::uint32_t p : pixels_) n += win16::ColorFromPixel(p) == color;
  return n;
}
