// Screenshots: the composed screen written as an 8-bit RGB PNG file.
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gdi/screen.h"
#include "win16/display.h"

namespace win16 {

namespace {

// Writes the path or subject first, then the text, cut to fit the buffer. A null buffer or a size
// of 0 drops the message.
void SetError(char* error, int size, const char* text, const char* path) {
  if (error && size > 0) std::snprintf(error, static_cast<std::size_t>(size), "%s: %s", path, text);
}

}  // namespace

// Returns 0 on success and -1 on failure with error filled. The picture is composed afresh, cursor
// included, before the file is opened.
int SaveScreenshot(const char* path, char* error, int errorSize) {
  if (!path || !*path) {
    SetError(error, errorSize, "no file name", "screenshot");
    return -1;
  }
  std::vector<std::uint32_t> pixels;
  ComposeScreen(&pixels);
  Surface* screen = ScreenSurface();
  int w = screen->width, h = screen->height;
  std::vector<png_byte> rgb(static_cast<std::size_t>(w) * h * 3);
  // Unpacks each 0x00RRGGBB pixel into three bytes in the order PNG expects: 0x00FF8000 becomes
  // FF, 80, 00.
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    rgb[i * 3] = static_cast<png_byte>((pixels[i] >> 16) & 0xFF);
    rgb[i * 3 + 1] = static_cast<png_byte>((pixels[i] >> 8) & 0xFF);
    rgb[i * 3 + 2] = static_cast<png_byte>(pixels[i] & 0xFF);
  }
  std::FILE* file = std::fopen(path, "wb");
  if (!file) {
    SetError(error, errorSize, std::strerror(errno), path);
    return -1;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(file);
    SetError(error, errorSize, "out of memory", path);
    return -1;
  }
  // The row pointers refer into rgb, which must stay alive and unresized until the image is
  // written. They are built before setjmp so that no vector is constructed between it and a jump
  // back.
  std::vector<png_bytep> rows(static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) rows[y] = rgb.data() + static_cast<std::size_t>(y) * w * 3;
  // libpng reports an error in the calls below by jumping back here with a nonzero result. The
  // first pass returns 0 and goes on to write.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    SetError(error, errorSize, "could not be written", path);
    return -1;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered data, so a full disk may show up only here. Success is reported only
  // after this check.
  if (std::fclose(file) != 0) {
    SetError(error, errorSize, std::strerror(errno), path);
    return -1;
  }
  return 0;
}

}  // namespace win16
