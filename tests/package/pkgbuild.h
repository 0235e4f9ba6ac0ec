// Builds package bytes in memory for tests, entry by entry, with every field
// under the test's control so that damaged packages are easy to make.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "package/crc32.h"
#include "package/format.h"

struct TestEntry {
  std::string name;  // up to 13 bytes, stored NUL-padded
  std::vector<unsigned char> data;
  std::uint16_t time = 0x6C4A;  // 13:34:20
  std::uint16_t date = 0x2D96;  // 2002-12-22
  bool fixCrc = true;           // compute the CRC; otherwise use crc
  std::uint32_t crc = 0;
  std::int64_t lengthOverride = -1;  // store this length instead of data.size()
};

inline std::uint32_t TestCrc(const std::vector<unsigned char>& data) {
  return Crc32Bytewise(Crc32Table, CRC32_INITIAL, data.data(), data.size());
}

inline std::vector<unsigned char> TestBytes(std::size_t n, unsigned seed = 1) {
  std::vector<unsigned char> v(n);
  std::uint32_t x = seed * 2654435761u + 12345u;
  for (auto& b : v) {
    x = x * 1103515245u + 12345u;
    b = static_cast<unsigned char>(x >> 16);
  }
  return v;
}

inline std::vector<unsigned char> BuildPackage(const std::vector<TestEntry>& entries,
                                               int fileCount = -1,
                                               const std::string& id = "VANTROQ4826") {
  std::vector<unsigned char> out;
  PackageHeader header;
  std::memcpy(header.signature, PACKAGE_SIGNATURE_PREFIX, PACKAGE_SIGNATURE_PREFIX_SIZE);
  std::memset(header.signature + PACKAGE_SIGNATURE_PREFIX_SIZE, 0, PACKAGE_PRODUCT_ID_SIZE);
  std::memcpy(header.signature + PACKAGE_SIGNATURE_PREFIX_SIZE, id.data(),
              id.size() < PACKAGE_PRODUCT_ID_SIZE ? id.size() : PACKAGE_PRODUCT_ID_SIZE);
  header.fileCount = static_cast<std::uint16_t>(fileCount < 0 ? entries.size() : fileCount);
  unsigned char hb[PACKAGE_HEADER_SIZE];
  EncodePackageHeader(&header, hb);
  out.insert(out.end(), hb, hb + PACKAGE_HEADER_SIZE);
  for (const TestEntry& e : entries) {
    PackageEntryHeader h = {};
    std::memcpy(h.name, e.name.data(), e.name.size() < 13 ? e.name.size() : 13);
    h.attribute = PACKAGE_ATTRIBUTE_ARCHIVE;
    h.time = e.time;
    h.date = e.date;
    h.length = static_cast<std::uint32_t>(e.lengthOverride >= 0 ? e.lengthOverride : e.data.size());
    h.length2 = h.length;
    h.crc = e.fixCrc ? TestCrc(e.data) : e.crc;
    unsigned char eb[PACKAGE_ENTRY_SIZE];
    EncodePackageEntry(&h, eb);
    out.insert(out.end(), eb, eb + PACKAGE_ENTRY_SIZE);
    out.insert(out.end(), e.data.begin(), e.data.end());
  }
  return out;
}

// Appends the trailer for a package at the given offset.
inline void AppendTrailer(std::vector<unsigned char>& file, std::uint32_t offset) {
  PackageTrailer t = {offset, PackageTrailerCheck(offset)};
  unsigned char tb[PACKAGE_TRAILER_SIZE];
  EncodePackageTrailer(&t, tb);
  file.insert(file.end(), tb, tb + PACKAGE_TRAILER_SIZE);
}
