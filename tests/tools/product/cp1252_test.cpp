// The one Windows-1252 table: every byte the GDI draws as a character is the
// byte the product tools write for that character, and the five positions
// the code page leaves undefined are no character a product text may use.
#include <gtest/gtest.h>

#include <string>

#include "tools/product/cp1252.h"
#include "win16/cp1252.h"

namespace {

std::string Utf8Of(std::uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

TEST(Cp1252, EveryDrawnCharacterIsWrittenAsItsOwnByte) {
  int undefined = 0;
  for (int b = 0x20; b <= 0xFF; ++b) {
    unsigned char byte = static_cast<unsigned char>(b);
    std::uint32_t cp = win16::Cp1252ToUnicode(byte);
    std::string out, problem;
    bool converted = Utf8ToWindows1252(Utf8Of(cp), &out, &problem);
    if (!win16::Cp1252Defined(byte)) {
      ++undefined;
      EXPECT_EQ(cp, std::uint32_t(b)) << "an undefined position stands for its C1 control";
      EXPECT_FALSE(converted) << std::hex << b;
      continue;
    }
    ASSERT_TRUE(converted) << std::hex << b << ": " << problem;
    EXPECT_EQ(out, std::string(1, static_cast<char>(byte))) << std::hex << b;
  }
  EXPECT_EQ(undefined, 5) << "0x81, 0x8D, 0x8F, 0x90 and 0x9D";
}

}  // namespace
