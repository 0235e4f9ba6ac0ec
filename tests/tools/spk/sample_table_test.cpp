// The table spk strings generated from the sample product, compiled in and
// descrambled as start-up does, gives back every text of the product.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/setupstr.h"

namespace {

const char* const kSampleTexts[SETUP_STRING_COUNT] = {
    "MARLN.PKG",
    "C:\\APPS\\MARLIN",
    "Marlin Notepad 2.1 - Installation",
    "The",
    "Marlin Notepad",
    "Marlin Notepad",
    "MNP.EXE",
    "Marlin Notepad 2.1",
    "QTOUR.EXE",
    "Quick Tour",
    "", "", "", "", "", "",
    "(C) 1993 Brackwater Software Ltd. All rights reserved.",
    "Sample build 2.1, demo.",
    "Enter the directory for Marlin Notepad files:",
    "Next\nCancel",
    "Abandon",
    "Copying...",
    "The installation finished.",
    "Could not create directory %s",
    "Setup could not open the package file\n%s.",
    "The package %s is damaged or was made for another product.",
};

TEST(SampleTable, LengthsAreThePlannedOnes) {
  const std::int16_t planned[SETUP_STRING_COUNT] = {9,  14, 33, 3, 14, 14, 7,  18, 9,
                                                      10, 0,  0,  0, 0,  0,  0,  54, 23,
                                                      45, 11, 7,  10, 26, 29, 41, 58};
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
    EXPECT_EQ(SetupStringTable.text[i][n], '\0') << "S" << i;
  }
  EXPECT_STREQ(SetupProductId, "VANTROQ4826");
}

}  // namespace
