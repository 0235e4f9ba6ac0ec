// The CRC of the 16-bit build: the table, made once as the program starts,
// and the byte-wise loop behind Crc32Fast. A 16-bit program's static data
// shares one 64 KB segment with its stack and local heap, and every copy
// that runs gets a segment of its own: the 1 KB table fits, where the
// sixteen tables of the sliced loop (16 KB) would take a quarter of it.
#include "package/crc32.h"

namespace {

std::uint32_t Table[256];

// Fills the table during the program's static initialisation, before
// WinMain runs.
struct TableMaker {
  TableMaker() { Crc32MakeTable(Table, CRC32_POLYNOMIAL); }
};
TableMaker MakeTable;

}  // namespace

const std::uint32_t (&Crc32Table)[256] = Table;

std::uint32_t Crc32Fast(std::uint32_t reg, const void* data, std::size_t length) {
  return Crc32Bytewise(Crc32Table, reg, data, length);
}
