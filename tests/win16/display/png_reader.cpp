/*
 * Decodes a PNG through libpng's simplified API and packs each RGB triple into one 32-bit pixel.
 */
#include "png_reader.h"

#include <png.h>

bool ReadPng(const std::string& path, PngImage* image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  // Chosen before the size is taken: three bytes per pixel, rows unpadded, which the i * 3
  // indexing below relies on.
  png.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) return false;
  image->width = static_cast<int>(png.width);
  image->height = static_cast<int>(png.height);
  image->pixels.resize(static_cast<std::size_t>(image->width) * image->height);
  for (std::size_t i = 0; i < image->pixels.size(); ++i)
    image->pixels[i] = (static_cast<std::uint32_t>(rgb[i * 3]) << 16) |
                       (static_cast<std::uint32_t>(rgb[i * 3 + 1]) << 8) | rgb[i * 3 + 2];
  return true;
}
