// The screen: one 32-bit framebuffer (0x00RRGGBB per pixel) that the GDI
// draws into and the display backend presents, with a record of the part
// changed since the last presentation. Its size is Win16SetScreenSize's
// (640 x 480 until set).
#pragma once

#include <cstdint>

#include "win16/types.h"

namespace win16 {

// A block of 32-bit pixels, row after row, 0x00RRGGBB each.
struct Surface {
  std::uint32_t* pixels;
  int width;
  int height;
};

// The screen surface, at the screen's size (made anew, black, when that
// size changes).
Surface* ScreenSurface();
// Makes the screen surface anew, black, at the screen's size.
void ScreenRemake();
// The screen's size goes back to 640 x 480 (for Win16Reset).
void ScreenResetSize();
// Whether a surface is the screen's.
bool IsScreen(const Surface* surface);
// Marks a rectangle of the screen as changed (clipped to the screen).
void ScreenDamage(int left, int top, int right, int bottom);
// Takes the changed rectangle and clears it; FALSE when nothing changed.
bool ScreenTakeDamage(RECT* changed);

// Converts between COLORREF (0x00BBGGRR) and the framebuffer's 0x00RRGGBB.
inline std::uint32_t PixelFromColor(COLORREF c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF ColorFromPixel(std::uint32_t p) {
  return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

}  // namespace win16
