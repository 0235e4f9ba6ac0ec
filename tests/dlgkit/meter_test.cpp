// The meter control: the percentage it shows, and its pixels: the filled
// part in the swapped colours, the digits split where the filled part ends.
#include "dlgkit/meter.h"

#include <gtest/gtest.h>

#include <functional>

#include "dlgkit/helpers.h"
#include "win16/win16test.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kWidth = 200;
constexpr int kHeight = 20;

// Every file count a package can hold, 0 to 65535, in unsigned 32-bit
// arithmetic: 100 times 65535 does not fit 16 bits, nor does 32768 as a
// signed 16-bit value.
TEST(MeterPercent, RoundsDownForEveryCountUpTo65535) {
  struct Row {
    WORD done, total;
    DWORD percent;
  };
  const Row rows[] = {
      {0, 1, 0},          {1, 1, 100},          {3, 8, 37},          {8, 8, 100},
      {1, 3, 33},         {0, 65535, 0},        {1, 65535, 0},       {655, 65535, 0},
      {656, 65535, 1},    {32767, 65535, 49},   {32768, 65535, 50},  {65534, 65535, 99},
      {65535, 65535, 100}, {16383, 32767, 49},  {32767, 32767, 100}, {16384, 32768, 50},
      {32767, 32768, 99}, {32768, 32768, 100},  {32767, 65534, 50},  {65533, 65534, 99},
      {65534, 65534, 100}, {5, 0, 0},           {65535, 0, 0},
      // Past the total: more than 100, still without overflow.
      {9, 8, 112},        {100, 50, 200},       {65535, 1, 6553500}, {65535, 32768, 199},
  };
  for (const Row& r : rows)
    EXPECT_EQ(MeterPercent(r.done, r.total), r.percent) << r.done << "/" << r.total;
}

class Meter : public w16test::Win16Test {
 protected:
  // Runs body with a meter in a visible parent that answers the colour
  // query as the dialogs do; ctlTypes collects the types the meter asked.
  void WithMeter(const std::function<void(HWND meter)>& body) {
    w16test::RunTask([&](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
      w16test::ResetLog();
      ASSERT_NE(RegisterMeterClass(hinst), 0);
      DialogBrush = CreateSolidBrush(DIALOG_BRUSH_COLOR);
      w16test::Handlers()[WM_CTLCOLOR] = [this](HWND h, WPARAM w, LPARAM l) -> LRESULT {
        ctlTypes.push_back(HIWORD(l));
        return LRESULT(DialogCtlColor(h, HDC(w), HWND(LOWORD(l)), INT16(HIWORD(l)), DialogBrush));
      };
      w16test::RegisterLogged(hinst, "PARENT");
      HWND parent = CreateWindow("PARENT", "", WS_POPUP | WS_VISIBLE, 20, 20, 260, 60, 0, 0, hinst, nullptr);
      ASSERT_NE(parent, 0);
      HWND meter = CreateWindow(METER_CLASS, "", WS_CHILD | WS_VISIBLE, 10, 10, kWidth, kHeight, parent, 0,
                                hinst, nullptr);
      ASSERT_NE(meter, 0);
      Win16Usage before;
      Win16TaskUsage(GetCurrentTask(), &before);
      body(meter);
      Win16Usage after;
      Win16TaskUsage(GetCurrentTask(), &after);
      EXPECT_EQ(after.count[WIN16_RES_GDI_OBJECTS], before.count[WIN16_RES_GDI_OBJECTS])
          << "painting keeps no GDI object";
      DestroyWindow(parent);
      UnregisterClass("PARENT", hinst);
      DeleteObject(DialogBrush);
      DialogBrush = 0;
      EXPECT_TRUE(UnregisterMeterClass(hinst));
    });
    ASSERT_FALSE(Win16EndedTasks().empty());
    EXPECT_EQ(Win16EndedTasks().back().leftovers.Total(), 0) << Win16EndedTasks().back().leftovers.Describe();
  }

  // The colours of each pixel column: which of blue and white it holds.
  struct Column {
    bool blue = false, white = false, other = false;
  };
  std::vector<Column> Columns(HWND meter) {
    std::vector<Column> cols(kWidth);
    HDC hdc = GetDC(meter);
    for (int x = 0; x < kWidth; ++x) {
      for (int y = 0; y < kHeight; ++y) {
        COLORREF c = GetPixel(hdc, x, y);
        if (c == kBlue) cols[x].blue = true;
        else if (c == kWhite) cols[x].white = true;
        else cols[x].other = true;
      }
    }
    ReleaseDC(meter, hdc);
    return cols;
  }
  std::vector<COLORREF> Pixels(HWND meter) {
    std::vector<COLORREF> out;
    HDC hdc = GetDC(meter);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) out.push_back(GetPixel(hdc, x, y));
    }
    ReleaseDC(meter, hdc);
    return out;
  }
  COLORREF Corner(HWND meter, int x) {
    HDC hdc = GetDC(meter);
    COLORREF c = GetPixel(hdc, x, 0);
    ReleaseDC(meter, hdc);
    return c;
  }

  std::vector<WORD> ctlTypes;
};

TEST_F(Meter, ANewMeterIsFilledWholeAndAsksItsParentForColours) {
  WithMeter([&](HWND meter) {
    UpdateWindow(meter);
    for (int x : {0, kWidth / 2, kWidth - 1}) EXPECT_EQ(Corner(meter, x), kBlue) << x;
    ASSERT_FALSE(ctlTypes.empty());
    EXPECT_EQ(ctlTypes.back(), CTLCOLOR_METER);
  });
}

TEST_F(Meter, TheFilledPartEndsAtPositionOverTotal) {
  struct Row {
    WORD position, total;
    int edge;  // first column of the empty part
  };
  const Row rows[] = {
      {3, 8, 75},          {0, 8, 0},           {8, 8, kWidth},          {5, 0, 0},
      {12, 8, kWidth},     {1, 3, 66},          {1, 65535, 0},           {32768, 65535, 100},
      {65534, 65535, 199}, {65535, 65535, kWidth}, {65535, 1, kWidth},   {40000, 32768, kWidth},
  };
  WithMeter([&](HWND meter) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::to_string(r.position) + "/" + std::to_string(r.total));
      SendMessage(meter, MM_SETTOTAL, WPARAM(r.total), 0);
      SendMessage(meter, MM_SETPOSITION, WPARAM(r.position), 0);
      std::vector<Column> cols = Columns(meter);
      for (int x = 0; x < kWidth; ++x) {
        EXPECT_FALSE(cols[x].other) << "column " << x;
        // The top row is background everywhere: blue in the filled part.
        EXPECT_EQ(Corner(meter, x), x < r.edge ? kBlue : kWhite) << "column " << x;
      }
    }
  });
}

TEST_F(Meter, TheDigitsChangeColourWhereTheFilledPartEnds) {
  WithMeter([&](HWND meter) {
    SendMessage(meter, MM_SETTOTAL, 2, 0);
    SendMessage(meter, MM_SETPOSITION, 1, 0);  // "50%" centred on the edge at 100
    std::vector<Column> cols = Columns(meter);
    int whiteLeft = 0, blueRight = 0;
    for (int x = 0; x < kWidth; ++x) {
      if (x < 100 && cols[x].white) ++whiteLeft;
      if (x >= 100 && cols[x].blue) ++blueRight;
    }
    EXPECT_GT(whiteLeft, 3) << "white digits left of the edge";
    EXPECT_GT(blueRight, 3) << "blue digits right of it";
    EXPECT_FALSE(cols[0].white) << "no text near the ends";
    EXPECT_FALSE(cols[kWidth - 1].blue);
  });
}

// Each value repaints at once when it changes what the meter shows, the
// percentage or the edge of the filled part, and paints nothing when it
// does not; what shows after each is, pixel for pixel, what a full repaint
// shows (a move of the edge alone repaints only what lies between).
TEST_F(Meter, AValueRepaintsOnlyWhenItChangesWhatShows) {
  struct Step {
    UINT message;
    WORD value;
    int paints;
  };
  const Step steps[] = {
      {MM_SETTOTAL, 8, 1},        // 1250% from the first 100 of 50
      {MM_SETPOSITION, 3, 1},     // 37%, edge at 75
      {MM_SETTOTAL, 8, 0},        // the same total again
      {MM_SETPOSITION, 3, 0},     // the same position again
      {MM_SETTOTAL, 1000, 1},     // 0%
      {MM_SETPOSITION, 375, 1},   // 37%, edge at 75
      {MM_SETPOSITION, 379, 0},   // 37.9%: still 37%, edge 75.8 still 75
      {MM_SETPOSITION, 380, 1},   // 38%, edge 76
      {MM_SETPOSITION, 383, 0},   // 38%, edge 76.6
      {MM_SETPOSITION, 385, 1},   // still 38%, but the edge moves to 77
      {MM_SETPOSITION, 381, 1},   // back to edge 76, still 38%
      {MM_SETTOTAL, 400, 1},      // 95%, edge 190
      {MM_SETPOSITION, 200, 1},   // 50%, edge 100, under the digits
      {MM_SETPOSITION, 203, 1},   // still 50%, the edge moves through the digits
      {MM_SETTOTAL, 406, 1},      // still 50%, the edge moves back
      {MM_SETTOTAL, 0, 1},        // 0%, nothing filled
      {MM_SETPOSITION, 7, 0},     // a total of 0 shows 0% whatever the position
      {MM_SETPOSITION, 65535, 0},
      {MM_SETTOTAL, 65535, 1},    // 100%, filled whole
      {MM_SETPOSITION, 65534, 1}, // 99%, edge 199
      {MM_SETPOSITION, 65533, 0}, // the same
  };
  WithMeter([&](HWND meter) {
    UpdateWindow(meter);
    for (const Step& s : steps) {
      SCOPED_TRACE(std::to_string(s.message - MM_SETTOTAL) + " " + std::to_string(s.value));
      std::size_t before = ctlTypes.size();
      SendMessage(meter, s.message, WPARAM(s.value), 0);
      EXPECT_EQ(ctlTypes.size() - before, std::size_t(s.paints));
      std::vector<COLORREF> shown = Pixels(meter);
      InvalidateRect(meter, nullptr, FALSE);
      UpdateWindow(meter);
      EXPECT_EQ(shown, Pixels(meter));
    }
  });
}

// A package of 65535 files, position 1 to 65535 as the install sends it:
// the meter paints only when the percentage or the edge moves (about 300
// times, not 65535), and what it shows matches a small count of the same
// ratio pixel for pixel.
TEST_F(Meter, AFullRangeOfFilesPaintsOnlyWhatChanges) {
  WithMeter([&](HWND meter) {
    SendMessage(meter, MM_SETTOTAL, 65535, 0);
    SendMessage(meter, MM_SETPOSITION, 0, 0);
    long expected = 0;
    long lastPercent = 0, lastEdge = 0;
    std::size_t before = ctlTypes.size();
    for (long done = 1; done <= 65535; ++done) {
      SendMessage(meter, MM_SETPOSITION, WPARAM(done), 0);
      long percent = done * 100 / 65535, edge = done * kWidth / 65535;
      if (percent != lastPercent || edge != lastEdge) ++expected;
      lastPercent = percent;
      lastEdge = edge;
    }
    EXPECT_EQ(long(ctlTypes.size() - before), expected);
    EXPECT_LE(expected, 100 + kWidth);
    std::vector<COLORREF> full = Pixels(meter);
    SendMessage(meter, MM_SETTOTAL, 1, 0);
    SendMessage(meter, MM_SETPOSITION, 1, 0);
    EXPECT_EQ(full, Pixels(meter)) << "65535 of 65535 shows as 1 of 1: 100%";
    SendMessage(meter, MM_SETTOTAL, 2, 0);
    std::vector<COLORREF> half = Pixels(meter);
    SendMessage(meter, MM_SETTOTAL, 65535, 0);
    SendMessage(meter, MM_SETPOSITION, 32768, 0);
    EXPECT_EQ(half, Pixels(meter)) << "32768 of 65535 shows as 1 of 2: 50%";
  });
}

TEST_F(Meter, AMeterWithoutItsRecordIsNotCreated) {
  w16test::RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ASSERT_NE(RegisterMeterClass(hinst), 0);
    Win16FailAllocations(0, 1);
    EXPECT_EQ(CreateWindow(METER_CLASS, "", WS_POPUP, 0, 0, 50, 10, 0, 0, hinst, nullptr), 0);
    Win16FailAllocations(0, 0);
    EXPECT_TRUE(UnregisterMeterClass(hinst));
  });
  EXPECT_EQ(Win16EndedTasks().back().leftovers.Total(), 0);
}

}  // namespace
