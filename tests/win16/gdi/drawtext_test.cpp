// DrawText: line breaking, alignment, prefixes and the rectangle it
// computes, in the dialog font.
#include "surface_fixture.h"

namespace {

class DrawTextTest : public SurfaceTest {
 protected:
  void SetUp() override {
    Make(200, 80);
    LOGFONT lf{};
    lf.lfHeight = -11;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "MS Sans Serif");
    font_ = CreateFontIndirect(&lf);
    old_ = SelectObject(dc_, font_);
    SetBkMode(dc_, TRANSPARENT);
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteObject(font_);
    SurfaceTest::TearDown();
  }
  int Width(const char* s) { return LOWORD(GetTextExtent(dc_, s, static_cast<int>(strlen(s)))); }
  HFONT font_ = 0;
  HGDIOBJ old_ = 0;
};

TEST_F(DrawTextTest, WordBreakKeepsEveryLineInsideTheRectangle) {
  const char* text = "Please enter the directory where the files are to be installed";
  int limit = Width("Please enter the") + 2;
  RECT calc{10, 5, static_cast<INT16>(10 + limit), 5};
  int height = DrawText(dc_, text, -1, &calc, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(height % 13, 0);
  int lines = height / 13;
  EXPECT_GE(lines, 4);
  EXPECT_EQ(calc.bottom, 5 + height);
  EXPECT_LE(calc.right, 10 + limit);
  EXPECT_EQ(Count(RGB(0, 0, 0)), 0);  // nothing drawn
  RECT r{10, 5, static_cast<INT16>(10 + limit), 80};
  EXPECT_EQ(DrawText(dc_, text, -1, &r, DT_WORDBREAK), height);
  RECT ink = Bounds(RGB(0, 0, 0));
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + limit);
  EXPECT_LE(ink.bottom, 5 + height);
  EXPECT_GT(ink.bottom, 5 + height - 13);  // the last line has ink
}

TEST_F(DrawTextTest, LineEndsSplitUnlessSingleLine) {
  RECT r{0, 0, 200, 0};
  EXPECT_EQ(DrawText(dc_, "one\ntwo\r\nthree", -1, &r, DT_CALCRECT), 3 * 13);
  EXPECT_EQ(r.right, Width("three"));
  RECT s{0, 0, 200, 0};
  EXPECT_EQ(DrawText(dc_, "one two", 3, &s, DT_CALCRECT | DT_SINGLELINE), 13);
  EXPECT_EQ(s.right, Width("one"));
}

// With DT_WORDBREAK the rectangle computed is as wide as the widest line,
// narrower than the limit for short text, the blanks where a line ends not
// counted; a word wider than the limit
// keeps its width, unless DT_EDITCONTROL breaks it where it reaches it.
TEST_F(DrawTextTest, CalcRectGivesTheWidthTheTextNeeds) {
  std::string word(30, 'W');
  int limit = Width("WWWWWWWWWW") + 3;  // ten W fit
  struct Row {
    const char* what;
    std::string text;
    UINT extra;
    int right;
    int lines;
  };
  const Row rows[] = {
      {"one short line", "Done.", 0, Width("Done."), 1},
      {"blanks ending a line take no room", "Done.   ", 0, Width("Done."), 1},
      {"two lines, the first the wider", "Please enter the directory", 0,
       std::max(Width("Please enter"), Width("the directory")), 2},
      {"a word wider than the limit", word, 0, Width(word.c_str()), 1},
      {"the word broken", word, DT_EDITCONTROL, Width("WWWWWWWWWW"), 3},
      {"a word after a short one", "ab " + word, DT_EDITCONTROL, Width("WWWWWWWWWW"), 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    int width = r.text.rfind("Please", 0) == 0 ? Width("Please enter the") - 1 : limit;
    RECT calc{10, 0, static_cast<INT16>(10 + width), 0};
    int height = DrawText(dc_, r.text.c_str(), -1, &calc, DT_WORDBREAK | DT_CALCRECT | r.extra);
    EXPECT_EQ(calc.right - 10, r.right);
    EXPECT_EQ(height, 13 * r.lines);
  }
  // Drawn broken, all of the word shows inside the limit.
  RECT box{0, 0, static_cast<INT16>(limit), 80};
  DrawText(dc_, word.c_str(), -1, &box, DT_WORDBREAK | DT_EDITCONTROL);
  RECT ink = Bounds(RGB(0, 0, 0));
  EXPECT_LE(ink.right, limit);
  EXPECT_GT(ink.bottom, 2 * 13);
}

TEST_F(DrawTextTest, CentredAndVerticallyCentredSingleLine) {
  RECT r{0, 0, 200, 80};
  DrawText(dc_, "Cancel", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RECT ink = Bounds(RGB(0, 0, 0));
  int w = Width("Cancel");
  EXPECT_GE(ink.left, (200 - w) / 2);
  EXPECT_LE(ink.right, (200 - w) / 2 + w);
  EXPECT_GE(ink.top, (80 - 13) / 2);
  EXPECT_LE(ink.bottom, (80 - 13) / 2 + 13);
}

TEST_F(DrawTextTest, PrefixesUnderlineTheirCharacter) {
  RECT calc{0, 0, 200, 0};
  DrawText(dc_, "&OK", -1, &calc, DT_CALCRECT);
  EXPECT_EQ(calc.right, Width("OK"));
  RECT r{0, 0, 200, 40};
  DrawText(dc_, "&OK", -1, &r, DT_LEFT);
  // The underline: the row below the baseline, under the O only.
  int row = 11 + 1;
  int o = Width("O");
  for (int x = 0; x < o; ++x) EXPECT_EQ(ColorAt(x, row), RGB(0, 0, 0)) << x;
  EXPECT_NE(ColorAt(o + 2, row), RGB(0, 0, 0));
  RECT amp{0, 0, 200, 0};
  DrawText(dc_, "A&&B", -1, &amp, DT_CALCRECT);
  EXPECT_EQ(amp.right, Width("A&B"));
  RECT raw{0, 0, 200, 0};
  DrawText(dc_, "A&&B", -1, &raw, DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(raw.right, Width("A&&B"));
}

}  // namespace
