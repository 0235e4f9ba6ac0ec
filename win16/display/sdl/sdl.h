// What the window backend offers beyond its table: reading back the frame
// the window shows, for tests.
#pragma once

#include <cstdint>
#include <vector>

namespace win16 {

// Renders the last presented frame again and reads the window's pixels
// (0x00RRGGBB) back; false when the window is not open.
bool SdlReadBack(std::vector<std::uint32_t>* pixels, int* width, int* height);

}  // namespace win16
