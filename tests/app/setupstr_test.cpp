#include "app/setupstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct ScrambleCase {
  const char* what;
  std::string text;
  std::string key;
};

TEST(SetupStrings, ScrambleThenDescrambleGivesTheTextBack) {
  const ScrambleCase cases[] = {
      {"empty text", "", "KEY"},
      {"one byte", "X", "Q"},
      {"one-byte key", "Hello, world", "\x5A"},
      {"key longer than text", "abc", "0123456789"},
      {"key shorter than text", "C:\\APPS\\PRODUCT", "k3y"},
      {"high bytes", "\xE9t\xE9 \xA9", "\xFF\x80\x01"},
  };
  for (const ScrambleCase& c : cases) {
    std::vector<char> buf(c.text.begin(), c.text.end());
    buf.push_back('\0');
    auto len = static_cast<std::int16_t>(c.text.size());
    ScrambleString(buf.data(), len, c.key.c_str());
    // An empty text has nothing to change. The comparison goes by length because scrambled bytes
    // may include a NUL.
    if (c.text.size() > 1) {
      EXPECT_NE(std::string(buf.data(), c.text.size()), c.text) << c.what;
    }
    DescrambleString(buf.data(), len, c.key.c_str());
    EXPECT_EQ(std::string(buf.data(), c.text.size()), c.text) << c.what;
    EXPECT_EQ(buf.back(), '\0') << c.what;
  }
}

TEST(SetupStrings, DescrambleRotatesRightThenXors) {
  // "abcd" XORed with the key cycle 1 2 1 2, then rotated left by one.
  char text[] = {'b' ^ 2, 'c' ^ 1, 'd' ^ 2, 'a' ^ 1, 'Z'};
  DescrambleString(text, 4, "\x01\x02");
  EXPECT_EQ(std::string(text, 4), "abcd");
  EXPECT_EQ(text[4], 'Z');  // the byte behind the text is never touched
}

TEST(SetupStrings, EmptyKeyAndShortTexts) {
  char plain[] = "stored as is";
  DescrambleString(plain, 12, "");
  EXPECT_STREQ(plain, "stored as is");
  char one[] = {'\x21', '\0'};
  DescrambleString(one, 1, "\x20");
  // 0x21 ^ 0x20 = 0x01: rotating a single byte changes nothing, so only the XOR shows.
  EXPECT_EQ(one[0], '\x01');
  char none[] = {'\0'};
  DescrambleString(none, 0, "abc");
  EXPECT_EQ(none[0], '\0');
}

}  // namespace
