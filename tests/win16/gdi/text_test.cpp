// Text output: the box text takes under each alignment, opaque and clipped
// ExtTextOut, and a text split in two colours at a column.
#include "surface_fixture.h"

#include <cstring>

#include "gdi/raster.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kBack = RGB(0, 255, 0);

class TextTest : public SurfaceTest {
 protected:
  void SetUp() override { Make(160, 40); }
  int Width(const char* s) { return LOWORD(GetTextExtent(dc_, s, static_cast<int>(strlen(s)))); }
  TEXTMETRIC Metrics() {
    TEXTMETRIC tm{};
    EXPECT_TRUE(GetTextMetrics(dc_, &tm));
    return tm;
  }
};

struct AlignCase {
  const char* name;
  UINT align;
  int dx;  // expected left edge: x + dx * width / 2 (0 left, -1 centre, -2 right)
  int dy;  // expected top edge: 0 top, 1 baseline, 2 bottom
};

void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class TextAlignTest : public TextTest, public ::testing::WithParamInterface<AlignCase> {};

// With an opaque background the text's cell is filled with the background
// colour, so the union of ink and background shows exactly where the text
// box went.
TEST_P(TextAlignTest, PlacesTheTextBox) {
  const AlignCase& c = GetParam();
  const char* text = "Setup 50%";
  SetTextColor(dc_, kInk);
  SetBkColor(dc_, kBack);
  SetTextAlign(dc_, c.align);
  const int x = 81, y = 20;
  ASSERT_TRUE(TextOut(dc_, x, y, text, static_cast<int>(strlen(text))));
  TEXTMETRIC tm = Metrics();
  int w = Width(text);
  int left = c.dx == 0 ? x : (c.dx == -1 ? x - w / 2 : x - w);
  int top = c.dy == 0 ? y : (c.dy == 1 ? y - tm.tmAscent : y - tm.tmHeight);
  RECT back = Bounds(kBack), ink = Bounds(kInk);
  EXPECT_EQ(back.left, left);
  EXPECT_EQ(back.top, top);
  EXPECT_EQ(back.right, left + w + tm.tmOverhang);
  EXPECT_EQ(back.bottom, top + tm.tmHeight);
  EXPECT_GE(ink.left, left);
  EXPECT_GE(ink.top, top);
  EXPECT_LE(ink.right, left + w + tm.tmOverhang);
  EXPECT_LE(ink.bottom, top + tm.tmHeight);
  EXPECT_EQ(Count(kBack) + Count(kInk), (w + tm.tmOverhang) * tm.tmHeight);
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignTest,
                         ::testing::Values(AlignCase{"LeftTop", TA_LEFT | TA_TOP, 0, 0},
                                           AlignCase{"CenterTop", TA_CENTER | TA_TOP, -1, 0},
                                           AlignCase{"RightTop", TA_RIGHT | TA_TOP, -2, 0},
                                           AlignCase{"LeftBaseline", TA_LEFT | TA_BASELINE, 0, 1},
                                           AlignCase{"CenterBottom", TA_CENTER | TA_BOTTOM, -1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextTest, TransparentTextLeavesTheBackground) {
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, kInk);
  ASSERT_TRUE(TextOut(dc_, 2, 2, "Wg%", 3));
  EXPECT_GT(Count(kInk), 20);
  EXPECT_EQ(Count(kInk) + Count(win16::ColorFromPixel(kPaper)), 160 * 40);
}

TEST_F(TextTest, ExtentIsTheWidthsAndTheCellHeight) {
  const char* text = "Install!";
  INT16 widths[256];
  ASSERT_TRUE(GetCharWidth(dc_, 0, 255, widths));
  int sum = 0;
  for (const char* p = text; *p; ++p) sum += widths[static_cast<unsigned char>(*p)];
  DWORD extent = GetTextExtent(dc_, text, 8);
  EXPECT_EQ(LOWORD(extent), sum);
  EXPECT_EQ(HIWORD(extent), Metrics().tmHeight);
  EXPECT_EQ(LOWORD(GetTextExtent(dc_, text, 0)), 0);
  EXPECT_EQ(GetTextExtent(dc_, nullptr, 3), 0u);
}

TEST_F(TextTest, OpaqueClippedTextFillsItsRectangle) {
  SetTextColor(dc_, kInk);
  SetBkColor(dc_, kBack);
  SetBkMode(dc_, TRANSPARENT);
  RECT r{30, 5, 60, 30};
  ASSERT_TRUE(ExtTextOut(dc_, 10, 8, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWWWWWWW", 10, nullptr));
  RECT all = Bounds(kBack);
  EXPECT_EQ(all.left, 30);
  EXPECT_EQ(all.top, 5);
  EXPECT_EQ(all.right, 60);
  EXPECT_EQ(all.bottom, 30);
  RECT ink = Bounds(kInk);
  EXPECT_GE(ink.left, 30);
  EXPECT_LE(ink.right, 60);
  EXPECT_EQ(Count(kBack) + Count(kInk), 30 * 25);
  EXPECT_GT(Count(kInk), 0);
}

TEST_F(TextTest, RectangleThatEnclosesNothingDrawsNothing) {
  RECT inverted{50, 0, 20, 40};  // right edge left of the left edge
  ASSERT_TRUE(ExtTextOut(dc_, 10, 8, ETO_OPAQUE | ETO_CLIPPED, &inverted, "50%", 3, nullptr));
  EXPECT_EQ(Count(win16::ColorFromPixel(kPaper)), 160 * 40);
  RECT empty{40, 0, 40, 40};
  ASSERT_TRUE(ExtTextOut(dc_, 10, 8, ETO_OPAQUE | ETO_CLIPPED, &empty, "50%", 3, nullptr));
  EXPECT_EQ(Count(win16::ColorFromPixel(kPaper)), 160 * 40);
  // Without ETO_CLIPPED the text itself is not held by the rectangle.
  ASSERT_TRUE(ExtTextOut(dc_, 10, 8, ETO_OPAQUE, &empty, "50%", 3, nullptr));
  EXPECT_GT(Count(GetTextColor(dc_)), 0);
}

// Two calls with swapped colours and complementary rectangles, as a
// progress bar paints its filled and empty parts: every pixel left of the
// column is the one-colour rendering with colours swapped, every pixel
// right of it the rendering as it is.
TEST_F(TextTest, SwappedColoursSplitATextExactlyAtAColumn) {
  const char* text = "50%";
  const int W = 160, H = 40;
  SetTextAlign(dc_, TA_CENTER | TA_TOP);
  int h = HIWORD(GetTextExtent(dc_, "X", 1));
  int x = W / 2, y = (H - h) / 2;

  // The reference: blue text on white over the whole width.
  SetTextColor(dc_, kBlue);
  SetBkColor(dc_, kWhite);
  RECT whole{0, 0, W, H};
  ASSERT_TRUE(ExtTextOut(dc_, x, y, ETO_CLIPPED | ETO_OPAQUE, &whole, text, 3, nullptr));
  std::vector<std::uint32_t> reference = pixels_;

  for (int split : {x - 5, x, x + 3}) {
    std::fill(pixels_.begin(), pixels_.end(), kPaper);
    SetTextColor(dc_, kWhite);
    SetBkColor(dc_, kBlue);
    RECT filled{0, 0, static_cast<INT16>(split), H};
    ASSERT_TRUE(ExtTextOut(dc_, x, y, ETO_CLIPPED | ETO_OPAQUE, &filled, text, 3, nullptr));
    SetTextColor(dc_, kBlue);
    SetBkColor(dc_, kWhite);
    RECT rest{static_cast<INT16>(split), 0, W, H};
    ASSERT_TRUE(ExtTextOut(dc_, x, y, ETO_CLIPPED | ETO_OPAQUE, &rest, text, 3, nullptr));
    int inkLeft = 0, inkRight = 0;
    for (int yy = 0; yy < H; ++yy) {
      for (int xx = 0; xx < W; ++xx) {
        std::uint32_t ref = reference[static_cast<std::size_t>(yy) * W + xx];
        std::uint32_t want = ref;
        if (xx < split) want = ref == win16::PixelFromColor(kBlue) ? win16::PixelFromColor(kWhite)
                                                                   : win16::PixelFromColor(kBlue);
        ASSERT_EQ(At(xx, yy), want) << "split " << split << " at " << xx << "," << yy;
        if (ref == win16::PixelFromColor(kBlue)) (xx < split ? inkLeft : inkRight)++;
      }
    }
    EXPECT_GT(inkLeft, 0) << split;   // the column runs through the text
    EXPECT_GT(inkRight, 0) << split;
  }
}

// Text cut by the surface's edges and corners shows exactly the part of it
// that falls on the surface, and nothing is drawn anywhere else: for glyphs
// drawn from their ink rows (the system font), with each loop for them that
// this processor runs, and for glyphs too wide for those (a large Arial),
// drawn from their byte masks.
TEST_F(TextTest, TextCutByTheEdgesShowsTheRestUnchanged) {
  struct FontCase {
    const char* name;
    int height;  // 0: the DC's own font
    int W, H;    // the surface
  };
  const FontCase fonts[] = {{"system font", 0, 160, 40}, {"large Arial", -110, 640, 200}};
  const char* text = "Wg@M";
  const int n = 4;
  for (const FontCase& f : fonts) {
    SCOPED_TRACE(f.name);
    win16::gdi::DestroyDc(dc_);
    dc_ = 0;
    Make(f.W, f.H);
    HFONT font = 0;
    if (f.height) {
      LOGFONT lf{};
      lf.lfHeight = INT16(f.height);
      std::strcpy(lf.lfFaceName, "Arial");
      font = CreateFontIndirect(&lf);
      ASSERT_NE(font, 0);
      SelectObject(dc_, font);
      INT16 widest = 0;
      ASSERT_TRUE(GetCharWidth(dc_, 'W', 'W', &widest));
      ASSERT_GT(widest, 64);  // wider than an ink row holds
    }
    SetTextColor(dc_, kInk);
    SetBkMode(dc_, TRANSPARENT);
    int w = Width(text), h = HIWORD(GetTextExtent(dc_, text, n));
    const int rx = f.W / 8, ry = f.H / 4;  // where the whole text goes
    ASSERT_TRUE(TextOut(dc_, rx, ry, text, n));
    std::vector<std::uint32_t> reference = pixels_;
    ASSERT_GT(Count(kInk), 0);
    struct Place {
      const char* name;
      int x, y;
    };
    const Place places[] = {
        {"left", -w / 2, ry},        {"right", f.W - w / 2, ry},            {"top", rx, -h / 2},
        {"bottom", rx, f.H - h / 2}, {"corner", f.W - w / 3, f.H - h / 3}, {"far left", -w + 1, ry},
        {"top left corner", -w / 3, -h / 3},
    };
    using win16::gdi::InkRows;
    struct Loop {
      InkRows kind;
      const char* name;
    };
    const Loop loops[] = {{InkRows::kByBit, "bit by bit"}, {InkRows::kBlended8, "eight at a time"},
                          {InkRows::kMasked16, "masked stores"}};
    auto check = [&](const Place& p, const char* loop) {
      std::fill(pixels_.begin(), pixels_.end(), kPaper);
      ASSERT_TRUE(TextOut(dc_, p.x, p.y, text, n));
      for (int y = 0; y < f.H; ++y) {
        for (int x = 0; x < f.W; ++x) {
          int sx = x - p.x + rx, sy = y - p.y + ry;
          bool inside = sx >= 0 && sx < f.W && sy >= 0 && sy < f.H;
          std::uint32_t want = inside ? reference[static_cast<std::size_t>(sy) * f.W + sx] : kPaper;
          ASSERT_EQ(At(x, y), want) << p.name << ", " << loop << " at " << x << "," << y;
        }
      }
    };
    for (const Loop& l : loops) {
      if (!win16::gdi::UseInkRows(l.kind)) continue;  // this processor has no such loop
      for (const Place& p : places) check(p, l.name);
    }
    win16::gdi::UseInkRows(InkRows::kBest);
    if (font) {
      SelectObject(dc_, GetStockObject(SYSTEM_FONT));
      DeleteObject(font);
    }
  }
}

TEST_F(TextTest, UpdateCpMovesTheCurrentPosition) {
  SetTextAlign(dc_, TA_UPDATECP);
  MoveTo(dc_, 4, 2);
  ASSERT_TRUE(TextOut(dc_, 100, 100, "ab", 2));
  EXPECT_EQ(LOWORD(GetCurrentPosition(dc_)), 4 + Width("ab"));
  EXPECT_LT(Bounds(GetTextColor(dc_)).right, 60);
}

}  // namespace
