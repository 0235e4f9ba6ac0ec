// The backdrop: the gradient's bands and the banner and footer texts, read
// back from the screen.
#include "app/backdrop.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app/setupstr.h"
#include "support/test_strings.h"
#include "win16/win16test.h"

namespace {

// Bounds looks for exact matches, so these must equal the colours the text and its shadow are
// drawn in.
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class Backdrop : public w16test::Win16Test {
 protected:
  // Runs body with a borderless popup of the given client size at the
  // screen's origin and a device context for it.
  void WithWindow(int w, int h, const std::function<void(HWND, HDC)>& body) {
    // The body runs inside a task of its own, because the leftovers checked below are counted per
    // task, when it ends. A failed ASSERT in the lambda leaves only the lambda, not the test.
    w16test::RunTask([&](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
      w16test::RegisterLogged(hinst, "BACK");
      HWND hwnd = CreateWindow("BACK", "", WS_POPUP | WS_VISIBLE, 0, 0, w, h, 0, 0, hinst, nullptr);
      ASSERT_NE(hwnd, 0);
      HDC hdc = GetDC(hwnd);
      body(hwnd, hdc);
      ReleaseDC(hwnd, hdc);
      DestroyWindow(hwnd);
      UnregisterClass("BACK", hinst);
    });
    // The report exists only after the task has ended. A total of 0 means that neither the body
    // nor the painting code left anything allocated.
    ASSERT_FALSE(Win16EndedTasks().empty());
    EXPECT_EQ(Win16EndedTasks().back().leftovers.Total(), 0) << Win16EndedTasks().back().leftovers.Describe();
  }
};

TEST_F(Backdrop, GradientBandsCoverEveryRow) {
  WithWindow(640, 480, [](HWND, HDC hdc) {
    PaintGradient(hdc, 0, 0, 640, 480, 35, RGB(0, 0, 255), RGB(0, 0, 10));
    std::set<int> blues;
    int previous = 256;
    for (int y = 0; y < 480; ++y) {
      COLORREF c = GetPixel(hdc, 320, y);
      ASSERT_EQ(c & 0x00FFFF, 0u) << "row " << y << " has only blue";
      int blue = GetBValue(c);
      EXPECT_LE(blue, previous) << "row " << y;
      previous = blue;
      blues.insert(blue);
      EXPECT_EQ(GetPixel(hdc, 0, y), c) << "the band reaches the left edge, row " << y;
      EXPECT_EQ(GetPixel(hdc, 639, y), c) << "and the right edge, row " << y;
    }
    EXPECT_EQ(GetBValue(GetPixel(hdc, 320, 0)), 255);
    EXPECT_EQ(GetBValue(GetPixel(hdc, 320, 479)), 10);
    EXPECT_EQ(blues.size(), 35u) << "every band shows";
    for (int expected : {255, 248, 241, 234, 133, 18, 10}) EXPECT_TRUE(blues.count(expected)) << expected;
    // Band 33 (blue 18) is nominally 429..442; the last band overlaps it by
    // two rows and runs to the bottom.
    EXPECT_EQ(GetBValue(GetPixel(hdc, 320, 435)), 18);
    EXPECT_EQ(GetBValue(GetPixel(hdc, 320, 445)), 10);
  });
}

TEST_F(Backdrop, ARectangleBelowTheBandsIsTheLastColour) {
  WithWindow(100, 100, [](HWND, HDC hdc) {
    PaintGradient(hdc, 10, 20, 90, 40, 35, RGB(0, 0, 255), RGB(0, 0, 10));
    for (int y = 20; y < 40; ++y) EXPECT_EQ(GetPixel(hdc, 50, y), RGB(0, 0, 10)) << y;
  });
}

TEST_F(Backdrop, GradientInterpolatesEachChannel) {
  WithWindow(40, 100, [](HWND, HDC hdc) {
    // Two bands per 50 rows: band 1 of 3 lies nearer the top colour.
    PaintGradient(hdc, 0, 0, 40, 99, 3, RGB(10, 200, 0), RGB(20, 100, 255));
    EXPECT_EQ(GetPixel(hdc, 20, 5), RGB(10, 200, 0));
    EXPECT_EQ(GetPixel(hdc, 20, 50), RGB(15, 150, 127));
    EXPECT_EQ(GetPixel(hdc, 20, 95), RGB(20, 100, 255));
  });
}

// The box of the pixels of a colour within a rectangle.
RECT Bounds(HDC hdc, COLORREF colour, RECT area) {
  // The box starts inside out, so the first matching pixel sets all four sides. Without a match
  // left stays greater than right, which is how the tests recognise that a colour is absent.
  RECT b{32767, 32767, -32768, -32768};
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (GetPixel(hdc, x, y) == colour) {
        b.left = INT16(std::min<int>(b.left, x));
        b.top = INT16(std::min<int>(b.top, y));
        // One past the pixel, since a RECT's right and bottom lie outside it.
        b.right = INT16(std::max<int>(b.right, x + 1));
        b.bottom = INT16(std::max<int>(b.bottom, y + 1));
      }
  return b;
}

TEST_F(Backdrop, BannerInTheTopThirdAndFooterNearTheBottom) {
  SetSampleStrings();
  WithWindow(640, 480, [](HWND hwnd, HDC hdc) {
    InitSettings(&InstallSettings);
    PaintBackdrop(hwnd, hdc);
    RECT banner = Bounds(hdc, kYellow, RECT{0, 0, 640, 160});
    RECT shadow = Bounds(hdc, kBlack, RECT{0, 0, 640, 160});
    ASSERT_LT(banner.left, banner.right) << "yellow banner text";
    ASSERT_LT(shadow.left, shadow.right) << "black shadow";
    // Within the top third less its tenth margins: x 64..576, y 16..144.
    EXPECT_GE(banner.left, 64);
    EXPECT_LE(banner.right, 576);
    EXPECT_GE(banner.top, 16);
    EXPECT_LE(banner.bottom, 160);
    EXPECT_NEAR((banner.left + banner.right) / 2, 320, 12) << "centred";
    EXPECT_GT(shadow.right, banner.right) << "the shadow lies right";
    EXPECT_GT(shadow.bottom, banner.bottom) << "and below";
    EXPECT_GT(banner.bottom - banner.top, 80) << "two lines";

    // The footer: k = 24, its box 432..456 less the margins; no shadow.
    RECT footer = Bounds(hdc, kYellow, RECT{0, 400, 640, 480});
    ASSERT_LT(footer.left, footer.right);
    EXPECT_GE(footer.top, 430);
    EXPECT_LE(footer.bottom, 462);
    EXPECT_NEAR((footer.left + footer.right) / 2, 320, 12);
    RECT footerShadow = Bounds(hdc, kBlack, RECT{0, 400, 640, 480});
    EXPECT_GE(footerShadow.left, footerShadow.right) << "no shadow under the footer";
  });
}

TEST_F(Backdrop, EmptyAndMissingLinesStillTakeTheirPlace) {
  WithWindow(400, 200, [](HWND, HDC hdc) {
    LPCSTR lines[3] = {"", nullptr, "Third"};
    DrawBannerText(hdc, 0, 0, 400, 200, lines, 3, kYellow, 0, 0);
    RECT text = Bounds(hdc, kYellow, RECT{0, 0, 400, 200});
    ASSERT_LT(text.left, text.right);
    // Three equal lines in 200 rows put the third at about row 133. Were the empty and the null
    // line skipped, the text would begin near the top.
    EXPECT_GE(text.top, 120) << "the third of three lines";
    // The alignment, background mode and text colour are still set in the device context after the
    // call, and this test holds the function to that.
    EXPECT_EQ(GetTextAlign(hdc), UINT(TA_CENTER | TA_TOP));
    EXPECT_EQ(GetBkMode(hdc), TRANSPARENT);
    EXPECT_EQ(GetTextColor(hdc), kYellow);
  });
}

}  // namespace
