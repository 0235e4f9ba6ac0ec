// The package area of an installer: the trailer at the file's end, or, in a
// Windows program signed after the package was attached, just before the
// certificate table its PE header names (and only there); the reader sees
// the area as the whole file, through reads as asked and odd blocks.
#include "package/area.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/reader.h"
#include "pkgbuild.h"

namespace {

// A Windows program with a package of two entries attached as spk attaches
// it: zero bytes after the image so that the trailer ends on an 8-byte
// boundary, the package, the trailer.
std::vector<unsigned char> TestInstaller(bool plus, std::uint32_t* offset) {
  std::vector<unsigned char> f = TestPeImage(0x400, plus);
  std::vector<TestEntry> entries(2);
  entries[0].name = "ONE.TXT";
  entries[0].data = TestBytes(45, 2);
  entries[1].name = "TWO.TXT";
  entries[1].data = TestBytes(7, 3);
  std::vector<unsigned char> pkg = BuildPackage(entries);
  f.resize(f.size() + (8 - (f.size() + pkg.size() + 8) % 8) % 8, 0);
  *offset = static_cast<std::uint32_t>(f.size());
  f.insert(f.end(), pkg.begin(), pkg.end());
  AppendTrailer(f, *offset);
  return f;
}

struct AreaCase {
  const char* what;
  bool plus;
  void (*change)(std::vector<unsigned char>& f);
  int kind;
  bool trailer;  // the trailer is found and the two entries are read
};

const AreaCase kCases[] = {
    {"a program without a signature", true, [](std::vector<unsigned char>&) {},
     PACKAGE_AREA_WHOLE, true},
    {"signed (PE32+)", true, [](std::vector<unsigned char>& f) { AppendTestSignature(f); },
     PACKAGE_AREA_SIGNED, true},
    {"signed (PE32)", false, [](std::vector<unsigned char>& f) { AppendTestSignature(f, 3000, false); },
     PACKAGE_AREA_SIGNED, true},
    {"two certificates", true,
     [](std::vector<unsigned char>& f) {
       std::uint32_t at = static_cast<std::uint32_t>(f.size());
       AppendTestSignature(f, 13);
       AppendTestSignature(f, 30);
       SetTestCertificateTable(f, at, static_cast<std::uint32_t>(f.size() - at));
     },
     PACKAGE_AREA_SIGNED, true},
    {"a byte after the table", true,
     [](std::vector<unsigned char>& f) {
       AppendTestSignature(f);
       f.push_back(0);
     },
     PACKAGE_AREA_BAD_TABLE, false},
    {"a table named larger than the file", true,
     [](std::vector<unsigned char>& f) {
       std::uint32_t at = static_cast<std::uint32_t>(f.size());
       AppendTestSignature(f);
       SetTestCertificateTable(f, at, static_cast<std::uint32_t>(f.size() - at + 8));
     },
     PACKAGE_AREA_BAD_TABLE, false},
    {"an entry shorter than the size given", true,
     [](std::vector<unsigned char>& f) {
       std::uint32_t at = static_cast<std::uint32_t>(f.size());
       AppendTestSignature(f, 21);
       f[at] = 16;  // of 32 bytes
     },
     PACKAGE_AREA_BAD_TABLE, false},
    {"an entry shorter than its own header", true,
     [](std::vector<unsigned char>& f) {
       std::uint32_t at = static_cast<std::uint32_t>(f.size());
       AppendTestSignature(f, 0);
       f[at] = 4;
     },
     PACKAGE_AREA_BAD_TABLE, false},
    {"a table off an 8-byte boundary", true,
     [](std::vector<unsigned char>& f) {
       f.push_back(0);  // the trailer is no longer last, as a signing tool would pad
       AppendTestSignature(f);
     },
     PACKAGE_AREA_BAD_TABLE, false},
    {"a table named at the file's end, of size 0", true,
     [](std::vector<unsigned char>& f) {
       SetTestCertificateTable(f, static_cast<std::uint32_t>(f.size()), 0);
     },
     PACKAGE_AREA_BAD_TABLE, false},
    {"a directory too short to have a security entry", true,
     [](std::vector<unsigned char>& f) {
       AppendTestSignature(f);
       f[0x98 + 108] = 4;  // NumberOfRvaAndSizes: the table is not named
       f.insert(f.end(), {1, 2, 3, 4, 5, 6, 7, 8});
     },
     PACKAGE_AREA_WHOLE, false},
    {"no PE signature", true,
     [](std::vector<unsigned char>& f) {
       AppendTestSignature(f);
       f[0x80] = 'X';
     },
     PACKAGE_AREA_WHOLE, false},
};

TEST(PackageArea, TheTrailerEndsTheFileOrTheCertificates) {
  for (const AreaCase& c : kCases) {
    for (bool odd : {false, true}) {
      std::uint32_t offset = 0;
      std::vector<unsigned char> f = TestInstaller(c.plus, &offset);
      c.change(f);
      MemorySource file;
      MemorySourceInit(&file, f.data(), static_cast<long>(f.size()));
      if (odd) MemorySourceOddBlocks(&file);
      AreaSource area;
      AreaSourceInit(&area, &file.source);
      SCOPED_TRACE(std::string(c.what) + (odd ? ", odd blocks" : ""));
      EXPECT_EQ(area.area.kind, c.kind);
      EXPECT_EQ(area.area.fileSize, static_cast<long>(f.size()));
      std::uint32_t found = 0;
      ASSERT_EQ(PackageReadTrailer(&area.source, found), c.trailer ? 1 : 0);
      if (!c.trailer) continue;
      EXPECT_EQ(found, offset);
      // The entries end at the trailer, whatever follows it.
      ASSERT_EQ(area.source.seek(&area.source, static_cast<long>(offset), SOURCE_SEEK_SET),
                static_cast<long>(offset));
      PackageReader r;
      PackageReaderInit(&r, &area.source);
      ASSERT_EQ(PackageReadHeader(&r, "VANTROQ4826"), PKG_OK);
      std::vector<std::string> names;
      while (PackageNextEntry(&r)) {
        names.push_back(r.name);
        std::vector<unsigned char> buffer(100);
        while (PackageReadData(&r, buffer.data(), 100) > 0) {
        }
        EXPECT_TRUE(PackageDataIntact(&r)) << r.name;
      }
      EXPECT_EQ(names, (std::vector<std::string>{"ONE.TXT", "TWO.TXT"}));
    }
  }
}

TEST(PackageArea, TheSourceKeepsItsPositionAndEndsWithTheArea) {
  std::uint32_t offset = 0;
  std::vector<unsigned char> f = TestInstaller(true, &offset);
  long areaEnd = static_cast<long>(f.size());
  AppendTestSignature(f);
  MemorySource file;
  MemorySourceInit(&file, f.data(), static_cast<long>(f.size()));
  file.source.seek(&file.source, 100, SOURCE_SEEK_SET);
  AreaSource area;
  AreaSourceInit(&area, &file.source);
  EXPECT_EQ(area.source.tell(&area.source), 100);
  EXPECT_EQ(area.area.end, areaEnd);
  EXPECT_EQ(area.source.seek(&area.source, -3, SOURCE_SEEK_END), areaEnd - 3);
  unsigned char buffer[16];
  EXPECT_EQ(area.source.read(&area.source, buffer, sizeof buffer), 3);
  EXPECT_EQ(area.source.read(&area.source, buffer, sizeof buffer), 0);
  EXPECT_EQ(area.source.seek(&area.source, -1, SOURCE_SEEK_SET), -1);
}

// The checksum of a file of odd length, fed in pieces that split its
// words, is the one of the whole.
TEST(PackageArea, ThePeChecksumDoesNotDependOnTheWrites) {
  std::vector<unsigned char> bytes = TestBytes(70001, 4);
  PeChecksum whole;
  PeChecksumInit(&whole);
  PeChecksumUpdate(&whole, bytes.data(), bytes.size());
  PeChecksum pieces;
  PeChecksumInit(&pieces);
  std::size_t at = 0;
  for (std::size_t i = 0; at < bytes.size(); ++i) {
    std::size_t n = std::min<std::size_t>(SourceOddBlocks[i % SourceOddBlockCount], bytes.size() - at);
    PeChecksumUpdate(&pieces, bytes.data() + at, n);
    at += n;
  }
  EXPECT_EQ(PeChecksumValue(&pieces), PeChecksumValue(&whole));
  // A file of two words, 0xFFFF and 0x0002: 0x10001 folds to 2, plus 4 bytes.
  const unsigned char two[] = {0xFF, 0xFF, 0x02, 0x00};
  PeChecksumInit(&whole);
  PeChecksumUpdate(&whole, two, sizeof two);
  EXPECT_EQ(PeChecksumValue(&whole), 6u);
}

}  // namespace
