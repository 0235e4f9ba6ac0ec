// Reads a PNG file back into 0x00RRGGBB pixels, for checking screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// False when the file is missing or not a PNG.
bool ReadPng(const std::string& path, PngImage* image);
