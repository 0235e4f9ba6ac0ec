// The faster CRC-32 loops must give exactly the register of the byte-wise
// reference, for every length, start alignment and initial register.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "package/crc32.h"

namespace {

std::vector<unsigned char> RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<unsigned char> v(n);
  for (auto& b : v) b = static_cast<unsigned char>(gen());
  return v;
}

const std::uint32_t* StandardTable() {
  static std::uint32_t table[256];
  static bool built = false;
  if (!built) {
    Crc32MakeTable(table, CRC32_POLYNOMIAL);
    built = true;
  }
  return table;
}

typedef std::uint32_t (*CrcLoop)(std::uint32_t reg, const void* data, std::size_t length);

std::uint32_t ThroughUpdateWith(std::uint32_t reg, const void* data, std::size_t length) {
  // Crc32UpdateWith takes at most 65535 bytes at a time.
  const unsigned char* p = static_cast<const unsigned char*>(data);
  while (length > 0) {
    std::uint16_t n = static_cast<std::uint16_t>(length > 65535 ? 65535 : length);
    Crc32UpdateWith(StandardTable(), reg, p, n);
    p += n;
    length -= n;
  }
  return reg;
}

std::uint32_t Sliced(std::uint32_t reg, const void* data, std::size_t length) {
  return Crc32RunLoop(CRC32_LOOP_SLICED, reg, data, length);
}
std::uint32_t Fold128(std::uint32_t reg, const void* data, std::size_t length) {
  return Crc32RunLoop(CRC32_LOOP_FOLD128, reg, data, length);
}
std::uint32_t Fold256(std::uint32_t reg, const void* data, std::size_t length) {
  return Crc32RunLoop(CRC32_LOOP_FOLD256, reg, data, length);
}

struct LoopRow {
  const char* name;
  CrcLoop loop;
  int needs;  // the CRC32_LOOP_ value the CPU must have
};

class CrcLoops : public ::testing::TestWithParam<LoopRow> {
 protected:
  void SetUp() override {
    if (GetParam().needs > Crc32BestLoop()) GTEST_SKIP() << "this CPU cannot run " << GetParam().name;
  }
};

// Every length from 0 to past several folding strides, at every start
// alignment: the reference for each prefix comes from extending the previous
// one by a byte, so each length costs one call of the loop under test.
TEST_P(CrcLoops, EveryLengthAndAlignmentMatch) {
  const std::size_t kMaxLength = 4200;
  std::vector<unsigned char> data = RandomBytes(kMaxLength + 16, 11);
  std::mt19937 gen(5);
  for (std::size_t align = 0; align < 16; ++align) {
    const unsigned char* p = data.data() + align;
    for (std::uint32_t initial : {CRC32_INITIAL, 0u, static_cast<std::uint32_t>(gen())}) {
      std::uint32_t expected = initial;
      for (std::size_t len = 0; len <= kMaxLength; ++len) {
        std::uint32_t got = GetParam().loop(initial, p, len);
        if (got != expected) {
          FAIL() << GetParam().name << ": length " << len << ", alignment " << align
                 << ", initial register " << std::hex << initial << ": got " << got
                 << ", expected " << expected;
        }
        if (len < kMaxLength) expected = Crc32Bytewise(StandardTable(), expected, p + len, 1);
      }
    }
  }
}

// The lengths the extractor and the trailer check use, and the largest call.
TEST_P(CrcLoops, LongCallsMatchTheReference) {
  std::vector<unsigned char> data = RandomBytes(65535 + 16, 12);
  for (std::size_t align = 0; align < 16; ++align) {
    for (std::size_t len : {std::size_t{29999}, std::size_t{30000}, std::size_t{30001},
                            std::size_t{65535}}) {
      const unsigned char* p = data.data() + align;
      EXPECT_EQ(GetParam().loop(CRC32_INITIAL, p, len),
                Crc32Bytewise(StandardTable(), CRC32_INITIAL, p, len))
          << GetParam().name << ": length " << len << ", alignment " << align;
    }
  }
}

// Feeding a long item in calls of random sizes and alignments ends with the
// register of one byte-wise pass.
TEST_P(CrcLoops, ChainedCallsMatchOnePass) {
  std::vector<unsigned char> data = RandomBytes(300000, 13);
  std::uint32_t whole = Crc32Bytewise(StandardTable(), CRC32_INITIAL, data.data(), data.size());
  std::mt19937 gen(17);
  for (int round = 0; round < 20; ++round) {
    std::uint32_t reg = CRC32_INITIAL;
    std::size_t at = 0;
    while (at < data.size()) {
      std::size_t n = gen() % (round < 10 ? 600 : 40000);
      if (n > data.size() - at) n = data.size() - at;
      reg = GetParam().loop(reg, data.data() + at, n);
      at += n;
    }
    EXPECT_EQ(reg, whole) << GetParam().name << ", round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Loops, CrcLoops,
                         ::testing::Values(LoopRow{"sliced", Sliced, CRC32_LOOP_SLICED},
                                           LoopRow{"fold128", Fold128, CRC32_LOOP_FOLD128},
                                           LoopRow{"fold256", Fold256, CRC32_LOOP_FOLD256},
                                           LoopRow{"fast", Crc32Fast, CRC32_LOOP_SLICED},
                                           LoopRow{"update-with", ThroughUpdateWith,
                                                   CRC32_LOOP_SLICED}),
                         [](const ::testing::TestParamInfo<LoopRow>& info) {
                           std::string n = info.param.name;
                           for (char& c : n) {
                             if (c == '-') c = '_';
                           }
                           return n;
                         });

TEST(CrcLoops, CatalogueCheckValueThroughEveryLoop) {
  // Long enough for every fast path: the check input repeated.
  std::vector<unsigned char> data;
  const char digits[] = "123456789";
  for (int i = 0; i < 1000; ++i) data.insert(data.end(), digits, digits + 9);
  std::uint32_t expected = Crc32Bytewise(StandardTable(), CRC32_INITIAL, data.data(), data.size());
  EXPECT_EQ(Crc32Bytewise(StandardTable(), CRC32_INITIAL, data.data(), 9), 0x340BC6D9u);
  EXPECT_EQ(Crc32Fast(CRC32_INITIAL, data.data(), 9), 0x340BC6D9u);
  EXPECT_EQ(Crc32Fast(CRC32_INITIAL, data.data(), data.size()), expected);
  for (int loop = CRC32_LOOP_SLICED; loop <= Crc32BestLoop(); ++loop) {
    EXPECT_EQ(Crc32RunLoop(loop, CRC32_INITIAL, data.data(), data.size()), expected)
        << Crc32LoopName(loop);
  }
}

// A table that is not the standard one, however close, must be used as it
// is: the fast loops would give the standard table's register instead.
struct TableRow {
  const char* id;
  const char* what;
  void (*make)(std::uint32_t* table);
  bool standard;
};

class CrcTables : public ::testing::TestWithParam<TableRow> {};

TEST_P(CrcTables, UpdateWithUsesItsTable) {
  std::uint32_t table[256];
  GetParam().make(table);
  EXPECT_EQ(Crc32IsStandardTable(table), GetParam().standard) << GetParam().what;
  std::vector<unsigned char> data = RandomBytes(65535, 21);
  for (std::uint16_t len : {std::uint16_t{63}, std::uint16_t{64}, std::uint16_t{1000},
                            std::uint16_t{30000}, std::uint16_t{65535}}) {
    std::uint32_t reg = CRC32_INITIAL;
    EXPECT_EQ(Crc32UpdateWith(table, reg, data.data(), len), len);
    EXPECT_EQ(reg, Crc32Bytewise(table, CRC32_INITIAL, data.data(), len))
        << GetParam().what << ", length " << len;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, CrcTables,
    ::testing::Values(
        TableRow{"copy", "a copy of the standard table",
                 [](std::uint32_t* t) { Crc32MakeTable(t, CRC32_POLYNOMIAL); }, true},
        TableRow{"entry77", "the standard table with entry 77 changed",
                 [](std::uint32_t* t) {
                   Crc32MakeTable(t, CRC32_POLYNOMIAL);
                   t[77] ^= 0x00010000u;
                 },
                 false},
        TableRow{"lastentry", "the standard table with its last entry changed",
                 [](std::uint32_t* t) {
                   Crc32MakeTable(t, CRC32_POLYNOMIAL);
                   t[255] ^= 1u;
                 },
                 false},
        TableRow{"unbuilt", "a table not yet built",
                 [](std::uint32_t* t) { std::memset(t, 0, 256 * sizeof *t); }, false},
        TableRow{"castagnoli", "the Castagnoli table",
                 [](std::uint32_t* t) { Crc32MakeTable(t, 0x82F63B78u); }, false}),
    [](const ::testing::TestParamInfo<TableRow>& info) { return std::string(info.param.id); });

// Crc32Update over the program's own table takes the fast loops from 64
// bytes on; below and above that it gives the byte-wise register.
TEST(CrcTables, ProgramsTableGivesTheBytewiseRegister) {
  EXPECT_TRUE(Crc32IsStandardTable(Crc32Table));
  std::vector<unsigned char> data = RandomBytes(65535, 22);
  for (std::uint16_t len : {std::uint16_t{0}, std::uint16_t{63}, std::uint16_t{64},
                            std::uint16_t{257}, std::uint16_t{30000}, std::uint16_t{65535}}) {
    for (std::size_t misalign : {std::size_t{0}, std::size_t{3}}) {
      if (len + misalign > data.size()) continue;
      std::uint32_t reg = CRC32_INITIAL;
      EXPECT_EQ(Crc32Update(reg, data.data() + misalign, len), len);
      EXPECT_EQ(reg, Crc32Bytewise(StandardTable(), CRC32_INITIAL, data.data() + misalign, len))
          << "length " << len << ", misaligned by " << misalign;
    }
  }
}

}  // namespace
