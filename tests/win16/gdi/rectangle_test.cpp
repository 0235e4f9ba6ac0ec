// Rectangle, FillRect and friends on a memory surface: which pixels each
// call covers, under the pen and brush rules, the origin and the clip.
#include "surface_fixture.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

struct RectCase {
  const char* name;
  int pen;               // stock pen index
  int ox, oy;            // device context origin
  RECT clip;             // IntersectClipRect in logical coordinates; empty = none
  RECT call;             // Rectangle's arguments
  RECT fill;             // the brush's pixels, device coordinates
  RECT outline;          // bounds of the pen's pixels; empty = none
};

void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

class RectangleTest : public SurfaceTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectangleTest, CoversItsPixels) {
  const RectCase& c = GetParam();
  Make(24, 16, c.ox, c.oy);
  if (c.clip.right > c.clip.left) IntersectClipRect(dc_, c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
  HBRUSH brush = CreateSolidBrush(kRed);
  HGDIOBJ oldBrush = SelectObject(dc_, brush);
  SelectObject(dc_, GetStockObject(c.pen));
  ASSERT_TRUE(Rectangle(dc_, c.call.left, c.call.top, c.call.right, c.call.bottom));
  SelectObject(dc_, oldBrush);
  EXPECT_TRUE(DeleteObject(brush));

  RECT fill = Bounds(kRed);
  EXPECT_EQ(fill.left, c.fill.left);
  EXPECT_EQ(fill.top, c.fill.top);
  EXPECT_EQ(fill.right, c.fill.right);
  EXPECT_EQ(fill.bottom, c.fill.bottom);
  // The fill is solid: its bounding box holds nothing else.
  EXPECT_EQ(Count(kRed), (c.fill.right - c.fill.left) * (c.fill.bottom - c.fill.top)) << Picture(kRed);
  RECT outline = Bounds(kBlack);
  EXPECT_EQ(outline.left, c.outline.left);
  EXPECT_EQ(outline.top, c.outline.top);
  EXPECT_EQ(outline.right, c.outline.right);
  EXPECT_EQ(outline.bottom, c.outline.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RectangleTest,
    ::testing::Values(
        // With the null pen the fill stops one pixel short of right and bottom.
        RectCase{"NullPen", NULL_PEN, 0, 0, {}, {2, 3, 7, 6}, {2, 3, 6, 5}, {}},
        RectCase{"NullPenSwapped", NULL_PEN, 0, 0, {}, {7, 6, 2, 3}, {2, 3, 6, 5}, {}},
        RectCase{"NullPenOrigin", NULL_PEN, 10, 5, {}, {0, 0, 4, 4}, {10, 5, 13, 8}, {}},
        RectCase{"NullPenClipped", NULL_PEN, 0, 0, {0, 0, 4, 10}, {2, 2, 8, 8}, {2, 2, 4, 7}, {}},
        // Overhanging bands as the backdrop draws them cover every column.
        RectCase{"NullPenOverhang", NULL_PEN, 0, 0, {}, {-1, -2, 25, 6}, {0, 0, 24, 5}, {}},
        // A one-pixel pen outlines [left, right) x [top, bottom); the brush
        // fills what lies inside the outline.
        RectCase{"BlackPen", BLACK_PEN, 0, 0, {}, {2, 3, 8, 8}, {3, 4, 7, 7}, {2, 3, 8, 8}},
        RectCase{"BlackPenOrigin", BLACK_PEN, 4, 2, {}, {0, 0, 5, 4}, {5, 3, 8, 5}, {4, 2, 9, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

class FillTest : public SurfaceTest {};

TEST_F(FillTest, FillRectAndFrameRectUseTheGivenBrush) {
  Make(16, 12);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT r{2, 2, 9, 7};
  EXPECT_EQ(FillRect(dc_, &r, red), 1);
  EXPECT_EQ(Count(kRed), 7 * 5);
  RECT f{1, 1, 11, 9};
  EXPECT_EQ(FrameRect(dc_, &f, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
  RECT b = Bounds(kBlack);
  EXPECT_EQ(b.left, 1);
  EXPECT_EQ(b.right, 11);
  EXPECT_EQ(Count(kBlack), 2 * 10 + 2 * 6);
  EXPECT_EQ(FillRect(dc_, &r, 0x7777), 0);  // not a brush
  EXPECT_TRUE(DeleteObject(red));
}

// A solid fill covers exactly its rectangle within the clip, whether it is
// a strip a pixel or a few wide, wider, or rows across the whole surface
// (filled as one block), around a hole in the clip and clipped at the
// surface's edges.
TEST_F(FillTest, SolidFillsOfEveryWidthStayInTheClip) {
  const RECT cases[] = {{3, 1, 4, 11}, {3, 1, 7, 11}, {2, 0, 7, 12}, {1, 2, 15, 9},
                        {0, 3, 16, 10}, {-4, -2, 20, 14}, {6, 4, 10, 8}};
  for (const RECT& r : cases) {
    SCOPED_TRACE(testing::Message() << r.left << "," << r.top << " - " << r.right << "," << r.bottom);
    Make(16, 12);
    ExcludeClipRect(dc_, 5, 5, 9, 7);
    HBRUSH red = CreateSolidBrush(kRed);
    EXPECT_EQ(FillRect(dc_, &r, red), 1);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) {
        bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        bool hole = x >= 5 && x < 9 && y >= 5 && y < 7;
        ASSERT_EQ(ColorAt(x, y), inside && !hole ? kRed : win16::ColorFromPixel(kPaper)) << x << "," << y;
      }
    EXPECT_TRUE(DeleteObject(red));
    win16::gdi::DestroyDc(dc_);
    dc_ = 0;
  }
}

TEST_F(FillTest, InvertAndFocusRectUndoThemselves) {
  Make(16, 12);
  RECT r{1, 1, 10, 9};
  std::vector<std::uint32_t> before = pixels_;
  InvertRect(dc_, &r);
  EXPECT_EQ(At(1, 1), (~kPaper) & 0xFFFFFF);
  EXPECT_EQ(At(10, 9), kPaper);
  InvertRect(dc_, &r);
  EXPECT_EQ(pixels_, before);
  DrawFocusRect(dc_, &r);
  EXPECT_NE(pixels_, before);
  EXPECT_EQ(At(1, 1), (~kPaper) & 0xFFFFFF);  // dotted: the corner is drawn
  EXPECT_EQ(At(2, 1), kPaper);                 // and its neighbour is not
  EXPECT_EQ(At(5, 5), kPaper);                 // inside stays
  DrawFocusRect(dc_, &r);
  EXPECT_EQ(pixels_, before);
}

TEST_F(FillTest, LinesExcludeTheirEndPoint) {
  Make(16, 12);
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  MoveTo(dc_, 2, 3);
  EXPECT_TRUE(LineTo(dc_, 9, 3));
  EXPECT_EQ(Count(kBlack), 7);
  EXPECT_EQ(ColorAt(9, 3), win16::ColorFromPixel(kPaper));
  EXPECT_EQ(GetCurrentPosition(dc_), static_cast<DWORD>(MAKELONG(9, 3)));
  EXPECT_TRUE(LineTo(dc_, 9, 8));
  EXPECT_EQ(Count(kBlack), 12);
  EXPECT_EQ(ColorAt(9, 7), kBlack);
  EXPECT_EQ(ColorAt(9, 8), win16::ColorFromPixel(kPaper));
}

TEST_F(FillTest, PixelsOutsideTheClipAreNeitherSetNorRead) {
  Make(16, 12, 2, 2);
  IntersectClipRect(dc_, 0, 0, 4, 4);
  EXPECT_EQ(SetPixel(dc_, 1, 1, kRed), kRed);
  EXPECT_EQ(GetPixel(dc_, 1, 1), kRed);
  EXPECT_EQ(ColorAt(3, 3), kRed);
  EXPECT_EQ(SetPixel(dc_, 6, 6, kRed), 0xFFFFFFFFu);
  EXPECT_EQ(GetPixel(dc_, 6, 6), 0xFFFFFFFFu);
  EXPECT_EQ(Count(kRed), 1);
  RECT box;
  EXPECT_EQ(GetClipBox(dc_, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 4);
  ExcludeClipRect(dc_, 1, 1, 2, 2);
  EXPECT_EQ(GetClipBox(dc_, &box), COMPLEXREGION);
  EXPECT_FALSE(PtVisible(dc_, 1, 1));
  EXPECT_TRUE(PtVisible(dc_, 0, 0));
}

}  // namespace
