#include "base/alloc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(BoundedCopy, CopiesAtMostTheLimit) {
  struct Row {
    std::string source;
    std::int16_t max;
    std::string expected;
  };
  const Row rows[] = {
      {std::string(60, 'x'), 50, std::string(50, 'x')},
      {std::string(10, 'y'), 50, std::string(10, 'y')},
      {"abc", 0, ""},
      {"abc", 3, "abc"},
      {"", 5, ""},
      {"abc", -1, ""},
  };
  for (const Row& r : rows) {
    char dst[64];
    // For 60 characters and a limit of 50, the NUL lands at index 50 and index 51 must still hold
    // '#'.
    std::memset(dst, '#', sizeof dst);
    std::int16_t n = BoundedCopy(dst, r.source.c_str(), r.max);
    EXPECT_EQ(n, static_cast<std::int16_t>(r.expected.size()));
    EXPECT_EQ(std::string(dst), r.expected);
    EXPECT_EQ(dst[r.expected.size() + 1], '#') << "wrote past the NUL";
  }
  // A source with no NUL within the limit is read no further than the limit
  // (the sanitizer build would see a read past the block).
  char* unterminated = static_cast<char*>(std::malloc(5));
  std::memcpy(unterminated, "abcde", 5);
  char dst[8];
  // The limit does not count the NUL, which goes to dst[5], so a destination needs limit + 1
  // bytes.
  EXPECT_EQ(BoundedCopy(dst, unterminated, 5), 5);
  EXPECT_STREQ(dst, "abcde");
  std::free(unterminated);
}

TEST(AllocOrExit, GivesUsableBlocks) {
  auto* p = static_cast<unsigned char*>(AllocOrExit(30000));
  std::memset(p, 0xAB, 30000);
  std::free(p);
  std::free(AllocOrExit(0));
}

void* NoMemory(std::size_t) { return nullptr; }

TEST(AllocOrExitDeathTest, EndsWithErmWhenTheHeapIsExhausted) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        AllocHeapProc = NoMemory;
        AllocOrExit(19);
      },
      ::testing::ExitedWithCode(1), "^ERM$");
  EXPECT_EXIT(
      {
        AllocHeapProc = NoMemory;
        AllocLargeOrExit(std::size_t{1} << 20);
      },
      ::testing::ExitedWithCode(1), "^ERM$");
}

}  // namespace
