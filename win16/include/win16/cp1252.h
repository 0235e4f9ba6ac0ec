// Windows-1252, the 8-bit character set of the environment's text, as
// Unicode: one table for the GDI, which draws the bytes, and for the product
// tools, which turn a product's UTF-8 texts into those bytes. 0x80 to 0x9F
// carry punctuation and letters, except five positions the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D), which stand for the C1 control
// characters of the same number, as Windows' own conversion has them; every
// other byte is the code point of the same number. A host-side header, for
// the environment and the tools, never for a program.
#pragma once

#include <cstdint>

namespace win16 {

// The code points of bytes 0x80 to 0x9F.
inline constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The code point of a byte.
inline constexpr std::uint32_t Cp1252ToUnicode(unsigned char ch) {
  return ch >= 0x80 && ch < 0xA0 ? kCp1252High[ch - 0x80] : ch;
}

// False for the five positions the code page leaves undefined.
inline constexpr bool Cp1252Defined(unsigned char ch) {
  return !(ch >= 0x80 && ch < 0xA0 && Cp1252ToUnicode(ch) == ch);
}

}  // namespace win16
