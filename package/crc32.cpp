#include "package/crc32.h"

#include <cstring>

// The parts of the CRC that every build shares. Where the table comes from
// and which loop Crc32Fast runs is the build's: crc32fast.cpp (the table
// computed by the compiler, sliced and carry-less multiply loops) or
// crc32small.cpp (the 16-bit build's table and byte-wise loop).

void Crc32MakeTable(std::uint32_t* table, std::uint32_t polynomial) {
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t v = i;
    // Eight steps of the reflected division: shift right by one, folding
    // the polynomial in when the bit shifted out was set.
    for (int bit = 0; bit < 8; ++bit) v = (v & 1u) ? (v >> 1) ^ polynomial : v >> 1;
    table[i] = v;
  }
}

std::uint32_t Crc32Bytewise(const std::uint32_t* table, std::uint32_t reg,
                            const void* data, std::size_t length) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < length; ++i) {
    reg = table[(reg ^ p[i]) & 0xFFu] ^ (reg >> 8);
  }
  return reg;
}

bool Crc32IsStandardTable(const std::uint32_t* table) {
  return table == Crc32Table || std::memcmp(table, Crc32Table, sizeof Crc32Table) == 0;
}

// Below this many bytes the byte-wise loop beats checking the table.
#define CRC32_FAST_MINIMUM 64u

std::uint16_t Crc32UpdateWith(const std::uint32_t* table, std::uint32_t& reg,
                              const void* data, std::uint16_t length) {
  if (length >= CRC32_FAST_MINIMUM && Crc32IsStandardTable(table)) {
    reg = Crc32Fast(reg, data, length);
  } else {
    reg = Crc32Bytewise(table, reg, data, length);
  }
  return length;
}

std::uint16_t Crc32Update(std::uint32_t& reg, const void* data, std::uint16_t length) {
  if (length >= CRC32_FAST_MINIMUM) {
    reg = Crc32Fast(reg, data, length);
  } else {
    reg = Crc32Bytewise(Crc32Table, reg, data, length);
  }
  return length;
}
