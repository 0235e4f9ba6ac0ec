// The table spk strings generated from the sample product, compiled in and
// descrambled as start-up does, gives back every text of the product.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/setupstr.h"
#include "support/sample_texts.h"

namespace {


// Each planned length is held against both the table's length field and the sample text itself, so
// a text that was edited without its plan fails under its own index. Lengths leave out the
// terminating zero, as strlen does, and 0 stands for an empty text.
TEST(SampleTable, LengthsAreThePlannedOnes) {
  const std::int16_t planned[SETUP_STRING_COUNT] = {9,  14, 33, 3, 14, 14, 7,  18, 9,
                                                      10, 0,  0,  0, 0,  0,  0,  54, 23,
                                                      45, 11, 7,  10, 26, 29, 41, 58,
                                                      47, 35, 50};
  ASSERT_EQ(SetupStringTable.count, SETUP_STRING_COUNT);
  for (int i = 0; i < SETUP_STRING_COUNT; ++i) {
    EXPECT_EQ(SetupStringTable.length[i], planned[i]) << "S" << i;
    EXPECT_EQ(std::strlen(kSampleTexts[i]), static_cast<std::size_t>(planned[i])) << "S" << i;
  }
}

TEST(SampleTable, DescramblesToEveryTextOfTheSampleProduct) {
  ASSERT_EQ(SetupStringTable.count, SETUP_STRING_COUNT);
  for (int i = 0; i < SETUP_STRING_COUNT; ++i) {
    std::size_t n = static_cast<std::size_t>(SetupStringTable.length[i]);
    std::size_t keyLength = std::strlen(SetupStringTable.key[i]);
    EXPECT_GE(keyLength, 8u) << "S" << i;
    EXPECT_LE(keyLength, 16u) << "S" << i;
    // This must come before the descrambling loop, which changes the table in place. An empty text
    // reads the same scrambled or not, so only texts of two or more characters are compared.
    if (n >= 2) {
      EXPECT_NE(std::string(SetupStringTable.text[i], n), kSampleTexts[i]) << "S" << i;
    }
  }
  for (int i = 0; i < SetupStringTable.count; ++i)
    DescrambleString(SetupStringTable.text[i], SetupStringTable.length[i],
                     SetupStringTable.key[i]);
  for (int i = 0; i < SETUP_STRING_COUNT; ++i) {
    std::size_t n = static_cast<std::size_t>(SetupStringTable.length[i]);
    EXPECT_EQ(std::string(SetupStringTable.text[i], n), kSampleTexts[i]) << "S" << i;
    // The length does not count the terminating zero, so descrambling n characters has to leave
    // text[n] alone.
    EXPECT_EQ(SetupStringTable.text[i][n], '\0') << "S" << i;
  }
  EXPECT_STREQ(SetupProductId, "VANTROQ4826");
}

}  // namespace
