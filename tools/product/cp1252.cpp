#include "tools/product/cp1252.h"

#include <cstdint>
#include <cstdio>

#include "win16/cp1252.h"

// The code page byte for a code point, or -1 when it has none. The five
// undefined positions hold no character a text may use.
static int ByteFor(std::uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int b = 0x80; b < 0xA0; ++b) {
    unsigned char byte = static_cast<unsigned char>(b);
    if (win16::Cp1252Defined(byte) && win16::Cp1252ToUnicode(byte) == cp) return b;
  }
  return -1;
}

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when it is
// malformed (truncated, overlong, a surrogate or beyond U+10FFFF).
static std::size_t Decode(const std::string& s, std::size_t i, std::uint32_t* cp) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  std::size_t n;
  std::uint32_t v;
  if (b < 0x80) {
    *cp = b;
    return 1;
  } else if ((b & 0xE0) == 0xC0) {
    n = 2;
    v = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3;
    v = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4;
    v = b & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    unsigned char c = byte(i + k);
    if ((c & 0xC0) != 0x80) return 0;
    v = (v << 6) | (c & 0x3F);
  }
  static const std::uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < kMin[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return n;
}

bool Utf8ToWindows1252(const std::string& utf8, std::string* out, std::string* problem) {
  out->clear();
  std::size_t column = 1;
  for (std::size_t i = 0; i < utf8.size(); ++column) {
    std::uint32_t cp = 0;
    std::size_t n = Decode(utf8, i, &cp);
    char buf[96];
    if (n == 0) {
      std::snprintf(buf, sizeof buf, "malformed UTF-8 at column %zu", column);
      *problem = buf;
      return false;
    }
    int b = ByteFor(cp);
    if (b < 0) {
      std::snprintf(buf, sizeof buf, "U+%04X at column %zu is not in Windows-1252",
                    static_cast<unsigned>(cp), column);
      *problem = buf;
      return false;
    }
    out->push_back(static_cast<char>(b));
    i += n;
  }
  return true;
}
