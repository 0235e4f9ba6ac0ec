// wsprintf: Windows' integer and string conversions, with plain integers
// taken as 16-bit values, %l as 32-bit ones, and at most 1024 characters.
#include <gtest/gtest.h>

#include <string>

#include "win16/user.h"

namespace {

// Checks the text and the return value of wsprintf together. F formats into a local buffer and
// folds a wrong count into the text, so one string comparison covers both, and the source line
// kept in each Case names the failing row. The second test pins the length limit.
struct Case {
  std::string got;
  const char* want;
  int line;
};

template <typename... Args>
Case F(int line, const char* want, const char* fmt, Args... args) {
  // Room for the 1024 characters wsprintf may write and the ending zero.
  char out[1100];
  int n = wsprintf(out, fmt, args...);
  std::string got(out);
  // A wrong count spoils the comparison and shows in the failure: "end" returned as 4 becomes "end
  // (returned 4)".
  if (n != int(got.size())) got += " (returned " + std::to_string(n) + ")";
  return Case{got, want, line};
}

TEST(Wsprintf, ConvertsAsWindowsDoes) {
  const Case cases[] = {
      F(__LINE__, "plain text", "plain text"),
      F(__LINE__, "Could not open C:\\A.TXT.", "Could not open %s.", "C:\\A.TXT"),
      F(__LINE__, "FILE2.TXT", "FILE%d.TXT", 2),
      F(__LINE__, "-1 65535", "%d %u", 0xFFFF, 0xFFFF),        // plain: 16 bits
      F(__LINE__, "-1 4294967295", "%ld %lu", -1L, -1L),        // %l: 32 bits
      F(__LINE__, "70000 4464", "%ld %d", 70000L, 70000),
      F(__LINE__, "ff 0XFF 0x1f", "%x %#X %#x", 255, 255, 31),
      F(__LINE__, "[  42] [42  ] [0042] [-042]", "[%4d] [%-4d] [%04d] [%04d]", 42, 42, 42, -42),
      F(__LINE__, "[   ab] [ab   ] [abc]", "[%5s] [%-5s] [%.3s]", "ab", "ab", "abcdef"),
      F(__LINE__, "[    x] [(null)]", "[%05c] [%s]", 'x', static_cast<const char*>(nullptr)),
      F(__LINE__, "100% %q", "100%% %q"),
      F(__LINE__, "end", "end%"),
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << "line " << c.line;
}

TEST(Wsprintf, StopsAt1024Characters) {
  std::string big(2000, 'a');
  char out[1100];
  EXPECT_EQ(wsprintf(out, "%s", big.c_str()), 1024);
  EXPECT_EQ(std::string(out), big.substr(0, 1024));
  // 1023 letters leave room for one more character, so 12345 is cut after its 1 rather than
  // dropped whole.
  EXPECT_EQ(wsprintf(out, "%s%d", big.substr(0, 1023).c_str(), 12345), 1024);
  EXPECT_EQ(std::string(out), big.substr(0, 1023) + "1");
}

}  // namespace
