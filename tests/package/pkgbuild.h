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

// A Windows program's headers as far as the package area reads them: "MZ",
// the PE header with an optional header of the PE32+ (or PE32) layout and
// one section whose raw data fills the file up to size bytes.
inline std::vector<unsigned char> TestPeImage(std::size_t size = 0x400, bool plus = true) {
  std::vector<unsigned char> f(size, 0);
  auto put16 = [&](std::size_t at, unsigned v) {
    f[at] = static_cast<unsigned char>(v);
    f[at + 1] = static_cast<unsigned char>(v >> 8);
  };
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  f[0] = 'M';
  f[1] = 'Z';
  put32(0x3C, 0x80);
  std::memcpy(&f[0x80], "PE\0\0", 4);
  put16(0x84, plus ? 0x8664 : 0x14C);
  put16(0x86, 1);                                 // one section
  unsigned optional = plus ? 112 + 16 * 8 : 96 + 16 * 8;
  put16(0x94, optional);
  put16(0x98, plus ? 0x20B : 0x10B);
  put32(0x98 + 60, 0x200);                        // SizeOfHeaders
  put32(0x98 + (plus ? 108 : 92), 16);            // NumberOfRvaAndSizes
  std::size_t section = 0x98 + optional;
  put32(section + 16, static_cast<std::uint32_t>(size - 0x200));  // SizeOfRawData
  put32(section + 20, 0x200);                                      // PointerToRawData
  return f;
}

// The file offset of the security entry of TestPeImage's data directory.
inline std::size_t TestPeSecurityEntry(bool plus = true) {
  return 0x98 + (plus ? 112 : 96) + 4 * 8;
}

// Names a certificate table at offset of size bytes in the PE header.
inline void SetTestCertificateTable(std::vector<unsigned char>& f, std::uint32_t offset,
                                    std::uint32_t size, bool plus = true) {
  std::size_t at = TestPeSecurityEntry(plus);
  for (int i = 0; i < 4; ++i) {
    f[at + i] = static_cast<unsigned char>(offset >> (8 * i));
    f[at + 4 + i] = static_cast<unsigned char>(size >> (8 * i));
  }
}

// Appends a certificate table of one entry whose certificate has n bytes
// (padded to 8) and names it in the header, as a signing tool does.
inline void AppendTestSignature(std::vector<unsigned char>& f, std::size_t n = 21,
                                bool plus = true) {
  std::uint32_t offset = static_cast<std::uint32_t>(f.size());
  std::uint32_t length = static_cast<std::uint32_t>(8 + n);
  std::vector<unsigned char> entry = {static_cast<unsigned char>(length),
                                      static_cast<unsigned char>(length >> 8), 0, 0, 0, 2, 2, 0};
  std::vector<unsigned char> body = TestBytes(n, 9);
  entry.insert(entry.end(), body.begin(), body.end());
  entry.resize((entry.size() + 7) / 8 * 8, 0);
  f.insert(f.end(), entry.begin(), entry.end());
  SetTestCertificateTable(f, offset, static_cast<std::uint32_t>(entry.size()), plus);
}
