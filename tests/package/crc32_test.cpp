/*
 * Checks the package CRC-32 against known values and shows that the register carries over from
 * call to call. The rows run one update from a chosen register, and the later tests cover the
 * table, split input and a second polynomial. Registers are compared uncomplemented: "123456789"
 * gives 0x340BC6D9, the complement of the usual 0xCBF43926.
 */
#include "package/crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pkgbuild.h"

namespace {

struct CrcRow {
  const char* name;  // the case's name
  const char* what;
  std::uint32_t initial;
  // A std::string carries its own length, so rows can hold NUL bytes if they are built with an
  // explicit count.
  std::string bytes;
  std::uint32_t expected;
};

class Crc32Rows : public ::testing::TestWithParam<CrcRow> {};

TEST_P(Crc32Rows, RegisterAfterOneCall) {
  const CrcRow& row = GetParam();
  std::uint32_t reg = row.initial;
  std::uint16_t n = static_cast<std::uint16_t>(row.bytes.size());
  EXPECT_EQ(Crc32Update(reg, row.bytes.data(), n), n);
  EXPECT_EQ(reg, row.expected) << row.what;
}

// Continuing starts from the register that "1234" leaves, so it must end where CheckInput does.
INSTANTIATE_TEST_SUITE_P(
    CheckValues, Crc32Rows,
    ::testing::Values(
        CrcRow{"Empty", "empty input leaves the register", 0xFFFFFFFFu, "", 0xFFFFFFFFu},
        CrcRow{"EmptyOther", "empty input from another register", 0x12345678u, "", 0x12345678u},
        CrcRow{"CheckInput", "catalogue check input", 0xFFFFFFFFu, "123456789", 0x340BC6D9u},
        CrcRow{"OneZeroByte", "one zero byte", 0xFFFFFFFFu, std::string(1, '\0'), 0x2DFD1072u},
        CrcRow{"Trailer", "trailer offset 0xB412", 0xFFFFFFFFu, std::string("\x12\xB4\x00\x00", 4),
               0xE6FCE93Bu},
        CrcRow{"Continuing", "continuing after the first four digits", 0x641C1F5Cu, "56789",
               0x340BC6D9u}),
    [](const ::testing::TestParamInfo<CrcRow>& info) { return std::string(info.param.name); });

TEST(Crc32, TableIsTheReflectedPolynomialTable) {
  EXPECT_EQ(Crc32Table[0], 0u);
  // Index 128 has only its top bit set, which reaches bit 0 for the last of eight shifts, so the
  // entry is the polynomial itself.
  EXPECT_EQ(Crc32Table[128], 0xEDB88320u);
  EXPECT_EQ(Crc32Table[1], 0x77073096u);
  // A zero byte selects this entry from an all-ones register: 0x00FFFFFF ^ 0x2D02EF8D is the
  // 0x2DFD1072 of OneZeroByte.
  EXPECT_EQ(Crc32Table[255], 0x2D02EF8Du);
  std::uint32_t other[256];
  Crc32MakeTable(other, 0x82F63B78u);  // the Castagnoli polynomial, reflected
  EXPECT_EQ(other[128], 0x82F63B78u);
  EXPECT_EQ(other[1], 0xF26B8303u);
}

TEST(Crc32, SplittingTheInputDoesNotChangeTheRegister) {
  std::vector<unsigned char> data = TestBytes(70000, 7);
  std::uint32_t whole = Crc32Bytewise(Crc32Table, CRC32_INITIAL, data.data(), data.size());
  // The lengths are 16-bit, so 65535 is the largest possible first call; 0 makes it an empty one.
  for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{4}, std::size_t{30000},
                          std::size_t{65535}}) {
    std::uint32_t reg = CRC32_INITIAL;
    Crc32Update(reg, data.data(), static_cast<std::uint16_t>(cut));
    std::size_t rest = data.size() - cut;
    while (rest > 0) {
      // Cut 0 leaves 70000 bytes, taken as 30000, 30000 and 10000.
      std::uint16_t n = static_cast<std::uint16_t>(rest > 30000 ? 30000 : rest);
      Crc32Update(reg, data.data() + (data.size() - rest), n);
      rest -= n;
    }
    EXPECT_EQ(reg, whole) << "cut at " << cut;
  }
}

TEST(Crc32, UpdateWithUsesTheTableItIsGiven) {
  std::uint32_t castagnoli[256];
  Crc32MakeTable(castagnoli, 0x82F63B78u);
  std::uint32_t reg = 0xFFFFFFFFu;
  Crc32UpdateWith(castagnoli, reg, "123456789", 9);
  EXPECT_EQ(reg, ~0xE3069283u);  // CRC-32C check value, uncomplemented
}

}  // namespace
