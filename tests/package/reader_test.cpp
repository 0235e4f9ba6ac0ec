// The package reader over memory that hands out odd-sized blocks between
// guard bytes, and over memory read as asked: the header checks, entries
// and their data across every block boundary, passing over, damaged and
// cut packages, failing reads, and the trailer.
#include "package/reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/crc32.h"
#include "pkgbuild.h"

namespace {

enum class Blocks { AsAsked, Odd };

const char* BlocksName(Blocks b) { return b == Blocks::Odd ? "odd blocks" : "reads as asked"; }

// A reader over bytes, with the source it reads from.
struct MemoryPackage {
  // The source points into data, so the bytes are copied into this object first, and the object
  // must not be copied or moved afterwards. The seek comes before any read, so a package may begin
  // in the middle of the bytes.
  MemoryPackage(const std::vector<unsigned char>& bytes, Blocks blocks, long start = 0)
      : data(bytes) {
    MemorySourceInit(&source, data.data(), static_cast<long>(data.size()));
    if (blocks == Blocks::Odd) MemorySourceOddBlocks(&source);
    source.source.seek(&source.source, start, SOURCE_SEEK_SET);
    PackageReaderInit(&reader, &source.source);
  }
  std::vector<unsigned char> data;
  MemorySource source;
  PackageReader reader;
};

// What a walk over the entries saw of one entry.
struct Seen {
  std::string name;
  std::uint32_t length;
  std::vector<unsigned char> data;  // as read (empty when passed over)
  bool intact;
  bool complete;                    // the data could be read or passed over whole
};

// Reads the entries after the header: every data byte in 30000-byte reads,
// or, where pass(index) says so, passed over unread.
std::vector<Seen> Walk(PackageReader* r, bool (*pass)(std::size_t) = nullptr) {
  std::vector<Seen> seen;
  // PackageNextEntry returns 0 at the end of the list and also when the next header cannot be read
  // whole, so a cut header shows only as a missing entry.
  while (PackageNextEntry(r)) {
    Seen s{r->name, r->entry.length, {}, false, true};
    if (pass && pass(seen.size())) {
      s.complete = PackageSkipData(r) == 1;
    } else {
      std::vector<unsigned char> buffer(30000);
      long n;
      // A read may give fewer bytes than asked, so only n are appended; 60001 bytes take at least
      // three rounds.
      while ((n = PackageReadData(r, buffer.data(), 30000)) > 0) {
        EXPECT_LE(n, 30000);
        s.data.insert(s.data.end(), buffer.begin(), buffer.begin() + n);
      }
      // Zero means the end of the entry's data; a negative count means that the source failed or
      // ended before the stored length.
      s.complete = n == 0;
      s.intact = PackageDataIntact(r);
    }
    seen.push_back(s);
    // Without the whole of this entry's data there is no sure way to the next header, so the walk
    // stops here.
    if (!s.complete) break;
  }
  return seen;
}

// The seed follows the size because with one seed TestBytes makes shorter data a prefix of longer,
// and data from the wrong entry could pass. Names such as F150001.DAT have 11 characters and fit
// the 13-byte field.
std::vector<TestEntry> SizedEntries(const std::vector<std::size_t>& sizes) {
  std::vector<TestEntry> entries;
  for (std::size_t size : sizes) {
    TestEntry e;
    e.name = "F" + std::to_string(size) + ".DAT";
    e.data = TestBytes(size, static_cast<unsigned>(size) + 1);
    entries.push_back(e);
  }
  return entries;
}

class Reader : public ::testing::TestWithParam<Blocks> {};

TEST_P(Reader, HeaderChecks) {
  std::vector<TestEntry> one(1);
  one[0].name = "A.TXT";
  // The header says 3 although one entry follows, so a count of 3 can only have come from the
  // stored field.
  std::vector<unsigned char> good = BuildPackage(one, 3);
  std::vector<unsigned char> lower = good;
  lower[8] = 'a';  // identifier letters are compared with case
  std::vector<unsigned char> nul = good;
  nul[10] = 0;
  std::vector<unsigned char> prefix = good;
  prefix[3] = 'p';
  struct Row {
    const char* what;
    std::vector<unsigned char> bytes;
    const char* id;
    int result;
    unsigned headerBytes;
    std::uint16_t count;
  };
  // The signature is 18 bytes, 7 of prefix and 11 of identifier, and the count is the last 2 of
  // the 20, low byte first. With 19 bytes the low byte 3 is there and the absent high byte counts
  // as 0, giving 3; with 18 the count is 0, and neither is an error. The count is filled in even
  // where the signature is refused.
  const Row rows[] = {
      {"the expected product", good, "VANTROQ4826", PKG_OK, 20, 3},
      {"another product", BuildPackage(one, 3, "OTHERPROD01"), "VANTROQ4826", PKG_BADSIG, 20, 3},
      {"that other product expected", BuildPackage(one, 3, "OTHERPROD01"), "OTHERPROD01", PKG_OK, 20, 3},
      {"a lower-case identifier letter", lower, "VANTROQ4826", PKG_BADSIG, 20, 3},
      {"a NUL among the signature bytes", nul, "VANTROQ4826", PKG_BADSIG, 20, 3},
      {"an expected identifier that is not 11 characters", good, "VANTROQ482", PKG_BADSIG, 20, 3},
      {"any product", BuildPackage(one, 3, "OTHERPROD01"), nullptr, PKG_OK, 20, 3},
      {"any product, but not the format's prefix", prefix, nullptr, PKG_BADSIG, 20, 3},
      {"ending inside the count", {good.begin(), good.begin() + 19}, "VANTROQ4826", PKG_OK, 19, 3},
      {"ending behind the signature", {good.begin(), good.begin() + 18}, "VANTROQ4826", PKG_OK, 18, 0},
      {"shorter than a signature", {good.begin(), good.begin() + 17}, "VANTROQ4826", PKG_BADSIG, 17, 0},
      {"empty", {}, nullptr, PKG_BADSIG, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.what) + ", " + BlocksName(GetParam()));
    MemoryPackage p(row.bytes, GetParam());
    EXPECT_EQ(PackageReadHeader(&p.reader, row.id), row.result);
    EXPECT_EQ(p.reader.headerBytes, row.headerBytes);
    EXPECT_EQ(p.reader.header.fileCount, row.count);
  }
}

TEST_P(Reader, EveryByteAcrossBlocksAndChunks) {
  std::vector<TestEntry> entries =
      SizedEntries({0, 1, 29, 30, 31, 4093, 29999, 30000, 30001, 60001, 150001});
  entries[0].name = "ABCDEFGH.TXTX";  // a name field without a NUL
  MemoryPackage p(BuildPackage(entries), GetParam());
  ASSERT_EQ(PackageReadHeader(&p.reader, "VANTROQ4826"), PKG_OK);
  std::vector<Seen> seen = Walk(&p.reader);
  ASSERT_EQ(seen.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(seen[i].name, entries[i].name);
    EXPECT_EQ(seen[i].data, entries[i].data) << entries[i].name;
    EXPECT_TRUE(seen[i].intact) << entries[i].name;
  }
  EXPECT_EQ(PackageNextEntry(&p.reader), 0) << "the list stays ended";
}

// Entries passed over unread, or left without a look at their data, do not
// disturb the entries after them.
TEST_P(Reader, PassingOverAndLeavingData) {
  // The first walk passes over indexes 0, 2 and 4, among them 65536 bytes, a length that 16 bits
  // cannot hold. The entries of 0, 7 and 12 bytes are read in between and match only if each skip
  // ended exactly on the next header.
  std::vector<TestEntry> entries = SizedEntries({100, 0, 30001, 7, 65536, 12});
  MemoryPackage p(BuildPackage(entries), GetParam());
  ASSERT_EQ(PackageReadHeader(&p.reader, "VANTROQ4826"), PKG_OK);
  std::vector<Seen> seen = Walk(&p.reader, [](std::size_t i) { return i % 2 == 0; });
  ASSERT_EQ(seen.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(seen[i].length, entries[i].data.size());
    EXPECT_TRUE(seen[i].complete);
    EXPECT_EQ(seen[i].data, i % 2 ? entries[i].data : std::vector<unsigned char>{});
  }

  // Reading part of an entry's data and then moving on.
  MemoryPackage q(BuildPackage(entries), GetParam());
  ASSERT_EQ(PackageReadHeader(&q.reader, "VANTROQ4826"), PKG_OK);
  // Here PackageNextEntry alone must get past what was left unread: all the data of five entries,
  // and for the third what remains of 30001 bytes after at most 50 were read.
  std::vector<std::string> names;
  unsigned char buffer[50];
  while (PackageNextEntry(&q.reader)) {
    names.push_back(q.reader.name);
    if (names.size() == 3) {
      ASSERT_GT(PackageReadData(&q.reader, buffer, sizeof buffer), 0);
      EXPECT_FALSE(PackageDataIntact(&q.reader)) << "not all of it read";
    }
  }
  ASSERT_EQ(names.size(), entries.size());
  EXPECT_EQ(names.back(), entries.back().name);
}

TEST_P(Reader, DamagedAndCutPackages) {
  std::vector<TestEntry> base = SizedEntries({100, 500, 40});
  struct Row {
    const char* what;
    std::vector<unsigned char> bytes;
    std::vector<bool> intact;  // of each entry seen
    bool lastComplete;
  };
  std::vector<TestEntry> badCrc = base;
  badCrc[1].fixCrc = false;
  badCrc[1].crc = TestCrc(badCrc[1].data) ^ 0x100u;
  std::vector<TestEntry> longer = base;
  longer[2].lengthOverride = 41;  // one byte more than the package holds
  std::vector<TestEntry> huge = base;
  // As a signed 32-bit number this length would be -1, so it must be kept unsigned and not be
  // taken for an error or an end.
  huge[2].lengthOverride = 0xFFFFFFFFu;
  std::vector<TestEntry> partialCrc = base;
  partialCrc[2].lengthOverride = 1000;
  partialCrc[2].fixCrc = false;
  // The 40 bytes present match this CRC, yet the entry must not count as intact, because 960 of
  // the promised 1000 are absent.
  partialCrc[2].crc = TestCrc(partialCrc[2].data);  // the CRC of what is there
  std::vector<unsigned char> cutHeader = BuildPackage(base);
  // The last header lacks a byte. (Erased rather than resized: GCC 12 at -O3
  // warns about the growing path of resize, which a shrink never takes.)
  cutHeader.erase(cutHeader.end() - (40 + 1), cutHeader.end());
  const Row rows[] = {
      {"a CRC that does not match, the reader going on", BuildPackage(badCrc), {true, false, true},
       true},
      {"data one byte longer than the package", BuildPackage(longer), {true, true, false}, false},
      {"a length of 4 GiB less one", BuildPackage(huge), {true, true, false}, false},
      {"cut data whose part gives the stored CRC", BuildPackage(partialCrc), {true, true, false},
       false},
      {"a header one byte short", cutHeader, {true, true}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.what) + ", " + BlocksName(GetParam()));
    MemoryPackage p(row.bytes, GetParam());
    ASSERT_EQ(PackageReadHeader(&p.reader, "VANTROQ4826"), PKG_OK);
    std::vector<Seen> seen = Walk(&p.reader);
    ASSERT_EQ(seen.size(), row.intact.size());
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].intact, row.intact[i]) << i;
    EXPECT_EQ(seen.back().complete, row.lastComplete);

    // Passed over instead, data that runs past the end is found all the same.
    MemoryPackage q(row.bytes, GetParam());
    ASSERT_EQ(PackageReadHeader(&q.reader, "VANTROQ4826"), PKG_OK);
    // The memory source lets a seek go past its end, so a successful seek alone does not prove
    // that the data is there. No CRC is checked on this way, so only the number of entries and the
    // completeness of the last are compared.
    seen = Walk(&q.reader, [](std::size_t) { return true; });
    ASSERT_EQ(seen.size(), row.intact.size());
    EXPECT_EQ(seen.back().complete, row.lastComplete);
  }
}

TEST_P(Reader, AFailedReadEndsDataOrList) {
  std::vector<TestEntry> entries = SizedEntries({1000, 2000});
  std::vector<unsigned char> bytes = BuildPackage(entries);
  const long secondHeader = PACKAGE_HEADER_SIZE + PACKAGE_ENTRY_SIZE + 1000;
  struct Row {
    const char* what;
    long failAt;
    std::size_t entries;
    bool lastComplete;
  };
  const Row rows[] = {
      {"inside the first entry's data", PACKAGE_HEADER_SIZE + PACKAGE_ENTRY_SIZE + 500, 1, false},
      {"inside the second header", secondHeader + 10, 1, true},
      {"at the second entry's last byte", static_cast<long>(bytes.size()) - 1, 2, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.what) + ", " + BlocksName(GetParam()));
    MemoryPackage p(bytes, GetParam());
    MemorySourceFailAt(&p.source, row.failAt);
    ASSERT_EQ(PackageReadHeader(&p.reader, "VANTROQ4826"), PKG_OK);
    std::vector<Seen> seen = Walk(&p.reader);
    ASSERT_EQ(seen.size(), row.entries);
    EXPECT_EQ(seen.back().complete, row.lastComplete);
    EXPECT_EQ(seen.back().intact, row.lastComplete);
  }
}

TEST_P(Reader, EmbeddedPackageEndsAtTrailer) {
  std::vector<unsigned char> file = TestBytes(0xB412, 5);  // the program image
  std::vector<TestEntry> entries = SizedEntries({77, 0});
  std::vector<unsigned char> pkg = BuildPackage(entries);
  file.insert(file.end(), pkg.begin(), pkg.end());
  AppendTrailer(file, 0xB412);

  MemoryPackage p(file, GetParam());
  std::uint32_t offset = 0;
  ASSERT_EQ(PackageReadTrailer(&p.source.source, offset), 1);
  EXPECT_EQ(offset, 0xB412u);
  MemoryPackage q(file, GetParam(), static_cast<long>(offset));
  ASSERT_EQ(PackageReadHeader(&q.reader, "VANTROQ4826"), PKG_OK);
  std::vector<Seen> seen = Walk(&q.reader);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].intact && seen[1].intact);
}

TEST_P(Reader, TrailersThatAreNotValid) {
  std::vector<unsigned char> good;
  AppendTrailer(good, 0xB412);
  std::vector<unsigned char> changedOffset = good;
  changedOffset[1] ^= 0x01;
  std::vector<unsigned char> changedCheck = good;
  changedCheck[6] ^= 0x80;
  const std::vector<unsigned char> rows[] = {
      {good.begin() + 1, good.end()}, {good.begin() + 4, good.end()}, {}, changedOffset,
      changedCheck, TestBytes(100, 1)};
  for (const std::vector<unsigned char>& bytes : rows) {
    MemoryPackage p(bytes, GetParam());
    // A value that none of the trailers holds, to show that a refused trailer leaves the caller's
    // offset alone.
    std::uint32_t offset = 42;
    EXPECT_EQ(PackageReadTrailer(&p.source.source, offset), 0) << bytes.size() << " bytes";
    EXPECT_EQ(offset, 42u);
  }
}

// Runs every TEST_P above once for each way of reading. The suffixes have no spaces because
// GoogleTest allows only letters, digits and underscores there, so the texts of BlocksName would
// not do.
INSTANTIATE_TEST_SUITE_P(Sources, Reader, ::testing::Values(Blocks::AsAsked, Blocks::Odd),
                         [](const ::testing::TestParamInfo<Blocks>& info) {
                           return std::string(info.param == Blocks::Odd ? "OddBlocks" : "AsAsked");
                         });

// The memory source itself: blocks in turn, guard bytes behind each, the
// failure point, and seeks.
TEST(MemorySource, HandsOutBlocksInTurnBetweenGuardBytes) {
  const unsigned char data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  MemorySource s;
  MemorySourceInit(&s, data, sizeof data);
  const unsigned sizes[] = {3, 1};
  MemorySourceSetBlocks(&s, sizes, 2);
  unsigned char buffer[6];
  struct Step {
    long count;
    std::vector<unsigned char> bytes;
  };
  // Each step asks for 6 bytes. The block sizes go round as 3, 1, 3, 1; the fifth turn allows 3
  // but only 2 bytes remain, and after that a read gives 0. The source fills the rest of the
  // requested space with 0xA5, so using more than the count yields wrong bytes.
  const Step steps[] = {
      {3, {0, 1, 2, 0xA5, 0xA5, 0xA5}},
      {1, {3, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5}},
      {3, {4, 5, 6, 0xA5, 0xA5, 0xA5}},
      {1, {7, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5}},
      {2, {8, 9, 0xA5, 0xA5, 0xA5, 0xA5}},
      {0, {0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5}},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(s.source.read(&s.source, buffer, sizeof buffer), step.count);
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + 6), step.bytes);
  }
  EXPECT_EQ(s.source.seek(&s.source, -4, SOURCE_SEEK_END), 6);
  // A seek to before the start is refused and leaves the position at 6, while one past the end is
  // allowed and shows only as a read of 0.
  EXPECT_EQ(s.source.seek(&s.source, -11, SOURCE_SEEK_END), -1);
  EXPECT_EQ(s.source.tell(&s.source), 6);
  EXPECT_EQ(s.source.seek(&s.source, 20, SOURCE_SEEK_SET), 20);
  EXPECT_EQ(s.source.read(&s.source, buffer, 1), 0);
  MemorySourceFailAt(&s, 5);
  s.source.seek(&s.source, 2, SOURCE_SEEK_SET);
  // With blocks off, the 3 below comes from the failure point, which lets bytes 2 to 4 through,
  // and not from a block of that size. Only the next read, starting at the failure point, reports
  // -1.
  MemorySourceSetBlocks(&s, nullptr, 0);
  EXPECT_EQ(s.source.read(&s.source, buffer, 6), 3) << "stops at the failure point";
  EXPECT_EQ(s.source.read(&s.source, buffer, 6), -1);
}

}  // namespace
