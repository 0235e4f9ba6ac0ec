// What the window backend offers beyond its table: reading back the frame
// the window shows, for tests, and which SDL video drivers show nothing.
#pragma once

#include <cstdint>
#include <vector>

namespace win16 {

// Renders the last presented frame again and reads the window's pixels
// (0x00RRGGBB) back; false when the window is not open.
bool SdlReadBack(std::vector<std::uint32_t>* pixels, int* width, int* height);

// Whether SDL's video driver of that name draws only into memory (offscreen,
// dummy, evdev): a window of it is seen by nobody and gets no input.
bool SdlDriverShowsNoWindow(const char* driver);

}  // namespace win16
