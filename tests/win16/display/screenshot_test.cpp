// Screenshots of a test scene drawn on the screen, read back from the PNG
// file and checked at a few pixels, with and without the cursor.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "gdi/screen.h"
#include "gdi/objects.h"
#include "png_reader.h"
#include "win16/display.h"
#include "win16/gdi.h"

namespace {

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(win16::ConfigureScreen("640x480"), 0);
    dc_ = win16::gdi::CreateDc(win16::ScreenSurface(), 0, 0, win16::Region(RECT{0, 0, 640, 480}));
    path_ = ::testing::TempDir() + "win16_shot_" + std::to_string(getpid()) + ".png";
  }
  void TearDown() override {
    win16::gdi::DestroyDc(dc_);
    std::remove(path_.c_str());
  }

  // A scene: a blue gradient in four bands, a grey box with a black frame,
  // and yellow text centred near the top.
  void DrawScene() {
    HGDIOBJ oldPen = SelectObject(dc_, GetStockObject(NULL_PEN));
    for (int i = 0; i < 4; ++i) {
      HBRUSH b = CreateSolidBrush(RGB(0, 0, 255 - 60 * i));
      HGDIOBJ old = SelectObject(dc_, b);
      Rectangle(dc_, -1, i * 120 - 2, 641, i * 120 + 122);
      SelectObject(dc_, old);
      DeleteObject(b);
    }
    SelectObject(dc_, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc_, GetStockObject(LTGRAY_BRUSH));
    Rectangle(dc_, 200, 200, 440, 300);
    SelectObject(dc_, oldBrush);
    SelectObject(dc_, oldPen);
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, RGB(255, 255, 0));
    SetTextAlign(dc_, TA_CENTER | TA_TOP);
    TextOut(dc_, 320, 40, "Screenshot", 10);
  }

  HDC dc_ = 0;
  std::string path_;
};

TEST_F(ScreenshotTest, WritesTheScreenAsAPng) {
  DrawScene();
  ShowCursor(FALSE);
  char error[256] = "";
  ASSERT_EQ(win16::SaveScreenshot(path_.c_str(), error, sizeof error), 0) << error;
  PngImage png;
  ASSERT_TRUE(ReadPng(path_, &png));
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 480);
  EXPECT_EQ(png.At(0, 0), 0x0000FFu);      // top band
  EXPECT_EQ(png.At(639, 479), 0x00004Bu);  // bottom band: 255 - 180
  EXPECT_EQ(png.At(320, 130), 0x0000C3u);  // second band
  EXPECT_EQ(png.At(200, 200), 0x000000u);  // frame corner
  EXPECT_EQ(png.At(439, 299), 0x000000u);
  EXPECT_EQ(png.At(320, 250), 0xC0C0C0u);  // box
  int yellow = 0;
  for (int y = 40; y < 80; ++y)
    for (int x = 200; x < 440; ++x) yellow += png.At(x, y) == 0xFFFF00u;
  EXPECT_GT(yellow, 50);
  ShowCursor(TRUE);
}

TEST_F(ScreenshotTest, DrawsTheCursorWhenItIsVisible) {
  DrawScene();
  SetCursor(LoadCursor(0, IDC_ARROW));
  SetCursorPos(320, 250);
  ASSERT_EQ(win16::SaveScreenshot(path_.c_str(), nullptr, 0), 0);
  PngImage shown;
  ASSERT_TRUE(ReadPng(path_, &shown));
  EXPECT_EQ(shown.At(320, 250), 0x000000u);  // the arrow's tip
  EXPECT_EQ(shown.At(321, 252), 0xFFFFFFu);  // its white inside
  EXPECT_EQ(shown.At(326, 265), 0xFFFFFFu);  // its tail
  EXPECT_EQ(win16::ScreenSurface()->pixels[250 * 640 + 320], 0xC0C0C0u);  // not in the framebuffer
  // The hourglass has its hot spot in its middle.
  SetCursor(LoadCursor(0, IDC_WAIT));
  ASSERT_EQ(win16::SaveScreenshot(path_.c_str(), nullptr, 0), 0);
  PngImage wait;
  ASSERT_TRUE(ReadPng(path_, &wait));
  EXPECT_EQ(wait.At(315, 241), 0x000000u);  // its top left corner
  EXPECT_EQ(wait.At(326, 265), 0xC0C0C0u);  // where the arrow's tail was
  ShowCursor(FALSE);
  ASSERT_EQ(win16::SaveScreenshot(path_.c_str(), nullptr, 0), 0);
  PngImage hidden;
  ASSERT_TRUE(ReadPng(path_, &hidden));
  EXPECT_EQ(hidden.At(320, 250), 0xC0C0C0u);
  EXPECT_EQ(hidden.At(315, 241), 0xC0C0C0u);
  ShowCursor(TRUE);
  SetCursor(LoadCursor(0, IDC_ARROW));
}

TEST_F(ScreenshotTest, ReportsAFileThatCannotBeWritten) {
  char error[256] = "";
  EXPECT_EQ(win16::SaveScreenshot("/nonexistent-dir/x.png", error, sizeof error), -1);
  EXPECT_NE(std::string(error).find("/nonexistent-dir/x.png"), std::string::npos) << error;
  EXPECT_EQ(win16::SaveScreenshot("", error, sizeof error), -1);
}

}  // namespace
