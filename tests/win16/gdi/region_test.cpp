// The rectangle-list region: union, intersection, subtraction and offset,
// in the canonical form that makes equal areas compare equal.
#include <gtest/gtest.h>

#include "gdi/region.h"

using win16::Region;

namespace {

Region R(int l, int t, int r, int b) { return Region(RECT{INT16(l), INT16(t), INT16(r), INT16(b)}); }

TEST(RegionTest, OperationsGiveTheRightArea) {
  struct Case {
    const char* name;
    Region result;
    long area;
    std::size_t rects;
  };
  Region overlap = R(0, 0, 10, 10);
  overlap.Union(RECT{5, 5, 15, 15});
  Region hole = R(0, 0, 10, 10);
  hole.Subtract(RECT{3, 3, 6, 6});
  Region sides = R(0, 0, 10, 10);
  sides.Union(RECT{10, 0, 20, 10});  // touching: one rectangle
  Region disjoint = R(0, 0, 2, 2);
  disjoint.Union(RECT{5, 5, 7, 7});
  Region cut = R(0, 0, 10, 10);
  cut.Intersect(RECT{5, -5, 20, 5});
  Region none = R(0, 0, 10, 10);
  none.Subtract(RECT{-1, -1, 11, 11});
  Region empty = R(5, 5, 5, 9);
  Region shifted = R(0, 0, 4, 4);
  shifted.Offset(10, -3);
  const Case cases[] = {
      {"overlapping union", overlap, 175, 3},
      {"hole", hole, 91, 4},
      {"touching union", sides, 200, 1},
      {"disjoint union", disjoint, 8, 2},
      {"intersection", cut, 25, 1},
      {"subtract all", none, 0, 0},
      {"empty rectangle", empty, 0, 0},
      {"offset", shifted, 16, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.area, c.result.Area());
    EXPECT_EQ(c.rects, c.result.Rects().size());
    EXPECT_EQ(c.area == 0, c.result.Empty());
  }
  RECT b = shifted.Bounds();
  EXPECT_EQ(10, b.left);
  EXPECT_EQ(-3, b.top);
  EXPECT_TRUE(hole.Contains(2, 2));
  EXPECT_FALSE(hole.Contains(4, 4));
  EXPECT_FALSE(hole.Contains(10, 5));
  EXPECT_TRUE(hole.Intersects(RECT{9, 9, 12, 12}));
  EXPECT_FALSE(hole.Intersects(RECT{3, 3, 6, 6}));
}

TEST(RegionTest, TheSameAreaInAnyOrderComparesEqual) {
  Region a = R(0, 0, 10, 5);
  a.Union(RECT{0, 5, 10, 10});
  Region b = R(0, 0, 5, 10);
  b.Union(RECT{5, 0, 10, 10});
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, R(0, 0, 10, 10));
  Region c = R(0, 0, 10, 10);
  c.Subtract(RECT{0, 0, 1, 1});
  EXPECT_NE(a, c);
  c.Union(RECT{0, 0, 1, 1});
  EXPECT_EQ(a, c);
}

// Every union, intersection and difference covers exactly the pixels the
// two operands say, in canonical form (equal to the same pixels gathered
// one by one), over seeded pairs of regions of one to three rectangles:
// nested, apart, overlapping, equal and empty ones among them; a region
// meets a plain rectangle as it meets the region of that rectangle.
TEST(RegionTest, EveryCombinationCoversTheRightPixels) {
  constexpr int kSize = 12;
  unsigned seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % unsigned(n));
  };
  auto randomRegion = [&] {
    Region r;
    int count = 1 + next(3);
    for (int i = 0; i < count; ++i) {
      int l = next(kSize), t = next(kSize);
      r.Union(RECT{INT16(l), INT16(t), INT16(l + next(kSize - l + 1)), INT16(t + next(kSize - t + 1))});
    }
    return r;
  };
  for (int round = 0; round < 400; ++round) {
    Region a = randomRegion();
    Region b = round % 7 == 0 ? a : randomRegion();
    for (int op = 0; op < 3; ++op) {
      Region result = a;
      if (op == 0) result.Union(b);
      if (op == 1) result.Intersect(b);
      if (op == 2) result.Subtract(b);
      Region pixels;
      for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
          bool in = op == 0 ? a.Contains(x, y) || b.Contains(x, y)
                  : op == 1 ? a.Contains(x, y) && b.Contains(x, y)
                            : a.Contains(x, y) && !b.Contains(x, y);
          ASSERT_EQ(in, result.Contains(x, y)) << "round " << round << " op " << op << " at " << x << "," << y;
          if (in) pixels.Union(RECT{INT16(x), INT16(y), INT16(x + 1), INT16(y + 1)});
        }
      }
      ASSERT_TRUE(result == pixels) << "round " << round << " op " << op << ": not canonical";
    }
    // A rectangle, empty or turned inside out among them, gives what the
    // region of that rectangle gives.
    int l = next(kSize + 2) - 1, t = next(kSize + 2) - 1;
    RECT rc{INT16(l), INT16(t), INT16(l + next(kSize + 2) - 2), INT16(t + next(kSize + 2) - 2)};
    Region byRect = a, byRegion = a;
    byRect.Intersect(rc);
    byRegion.Intersect(Region(rc));
    ASSERT_TRUE(byRect == byRegion) << "round " << round << ": intersection with a rectangle";
    byRect = a;
    byRegion = a;
    byRect.Subtract(rc);
    byRegion.Subtract(Region(rc));
    ASSERT_TRUE(byRect == byRegion) << "round " << round << ": difference with a rectangle";
  }
}

}  // namespace
