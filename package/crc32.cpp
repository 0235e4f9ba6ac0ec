#include "package/crc32.h"

#include <cstddef>

std::uint32_t Crc32Table[256];

// One step of the reflected division: shift the register right by one and
// fold the polynomial in when the bit shifted out was set.
static inline std::uint32_t CrcStep(std::uint32_t v, std::uint32_t polynomial) {
  return (v & 1u) ? (v >> 1) ^ polynomial : v >> 1;
}

void Crc32MakeTable(std::uint32_t* table, std::uint32_t polynomial) {
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t v = i;
    // The eight bit steps, written out.
    v = CrcStep(v, polynomial);
    v = CrcStep(v, polynomial);
    v = CrcStep(v, polynomial);
    v = CrcStep(v, polynomial);
    v = CrcStep(v, polynomial);
    v = CrcStep(v, polynomial);
    v = CrcStep(v, polynomial);
    v = CrcStep(v, polynomial);
    table[i] = v;
  }
}

void Crc32InitTable() { Crc32MakeTable(Crc32Table, CRC32_POLYNOMIAL); }

std::uint32_t Crc32Bytewise(const std::uint32_t* table, std::uint32_t reg,
                            const void* data, std::size_t length) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < length; ++i) {
    reg = table[(reg ^ p[i]) & 0xFFu] ^ (reg >> 8);
  }
  return reg;
}

std::uint16_t Crc32UpdateWith(const std::uint32_t* table, std::uint32_t& reg,
                              const void* data, std::uint16_t length) {
  reg = Crc32Bytewise(table, reg, data, length);
  return length;
}

std::uint16_t Crc32Update(std::uint32_t& reg, const void* data, std::uint16_t length) {
  return Crc32UpdateWith(Crc32Table, reg, data, length);
}
