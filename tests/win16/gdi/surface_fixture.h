// A small memory surface with a device context over it, for pixel tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gdi/screen.h"
#include "gdi/objects.h"
#include "win16/gdi.h"

class SurfaceTest : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kPaper = 0x123456;  // a colour nothing draws

  // A surface of w x h pixels and a DC with its origin at (ox, oy) that may
  // draw on all of it.
  void Make(int w, int h, int ox = 0, int oy = 0);
  void TearDown() override;

  std::uint32_t At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * surface_.width + x]; }
  COLORREF ColorAt(int x, int y) const { return win16::ColorFromPixel(At(x, y)); }
  // The pixels of one colour as a text picture: '#' where the colour is,
  // '.' elsewhere, one line per row.
  std::string Picture(COLORREF color) const;
  // The bounding box of the pixels of a colour; empty when there are none.
  RECT Bounds(COLORREF color) const;
  int Count(COLORREF color) const;

  std::vector<std::uint32_t> pixels_;
  win16::Surface surface_{};
  HDC dc_ = 0;
};
