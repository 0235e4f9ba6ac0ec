// The screen's size setting, the choice of backend, presentation of
// changes, and input delivery.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "gdi/screen.h"
#include "png_reader.h"
#include "win16/display.h"
#include "win16/inject.h"
#include "win16/module.h"
#include "win16/run.h"
#include "win16/windows.h"

namespace {

// The table pins the rules: either case of x separates the numbers, 320x200 is accepted while
// 319x200 is refused as one too narrow, and a missing number, a sign or trailing text fails the
// whole string.
TEST(ScreenSize, ParsesSizesWithinTheLimits) {
  struct Case {
    const char* text;
    bool ok;
    int w, h;
  } cases[] = {
      {"800x600", true, 800, 600}, {"1024X768", true, 1024, 768}, {"320x200", true, 320, 200},
      {"319x200", false, 0, 0},    {"800", false, 0, 0},          {"800x", false, 0, 0},
      {"x600", false, 0, 0},       {"800x600x", false, 0, 0},     {"800*600", false, 0, 0},
      {"99999x600", false, 0, 0},  {"", false, 0, 0},             {"-640x480", false, 0, 0},
  };
  for (const Case& c : cases) {
    // The outputs are compared only for accepted sizes, so the test promises nothing about what a
    // refused string leaves in them.
    int w = 0, h = 0;
    EXPECT_EQ(win16::ParseScreenSize(c.text, &w, &h), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(w, c.w) << c.text;
      EXPECT_EQ(h, c.h) << c.text;
    }
  }
  // A null text has to be refused before either output is written, since both pointers are null
  // here too.
  EXPECT_FALSE(win16::ParseScreenSize(nullptr, nullptr, nullptr));
}

TEST(ScreenSize, MakesABlackScreenOrRefusesABadSetting) {
  ASSERT_EQ(win16::ConfigureScreen("800x600"), 0);
  EXPECT_EQ(win16::ScreenSurface()->width, 800);
  EXPECT_EQ(win16::ScreenSurface()->height, 600);
  EXPECT_EQ(win16::ScreenSurface()->pixels[0], 0u);
  ::testing::internal::CaptureStderr();
  // The refusal is reported on stderr with the bad text quoted in it, which is why the output is
  // captured around this call.
  EXPECT_EQ(win16::ConfigureScreen("huge"), -1);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("huge"), std::string::npos);
  EXPECT_EQ(win16::ScreenSurface()->width, 800);  // unchanged
  // Null selects the default of 640x480, replacing the 800x600 screen that survived the refused
  // setting.
  ASSERT_EQ(win16::ConfigureScreen(nullptr), 0);
  EXPECT_EQ(win16::ScreenSurface()->width, 640);
  EXPECT_EQ(win16::ScreenSurface()->height, 480);
}

TEST(Present, ChangesWaitUntilPresentedAndUnknownBackendsFail) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(win16::OpenDisplay("teletype"), -1);
  ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(win16::OpenDisplay("headless"), 0);
  EXPECT_STREQ(win16::DisplayName(), "headless");
  // Presenting first leaves nothing pending, so the pending state seen after the next call can
  // come only from that damage.
  win16::PresentDisplay(true);
  EXPECT_FALSE(win16::DisplayPending());
  win16::ScreenDamage(5, 5, 10, 10);
  EXPECT_TRUE(win16::DisplayPending());
  win16::PresentDisplay(true);
  EXPECT_FALSE(win16::DisplayPending());
  // Row 700 lies below the last row of both 640x480 and 800x600, so the rectangle misses the
  // screen at either size used above.
  win16::ScreenDamage(700, 700, 800, 800);  // off the screen: nothing changed
  EXPECT_FALSE(win16::DisplayPending());
  win16::CloseDisplay();
  EXPECT_EQ(win16::DisplayName(), nullptr);
}

// Asked to, the headless display writes each frame it presents as a PNG.
TEST(Present, TheHeadlessDisplayCanKeepItsFrames) {
  // The process id keeps simultaneous runs apart; mkdir fails on a directory that already exists,
  // which would stop the test here.
  std::string dir = ::testing::TempDir() + "frames_" + std::to_string(getpid());
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  win16::SetHeadlessFrames(dir.c_str());
  // The pixel index below depends on this width: row 100, column 100 is 100 * 640 + 100 = 64100.
  ASSERT_EQ(win16::ConfigureScreen("640x480"), 0);
  ASSERT_EQ(win16::OpenDisplay("headless"), 0);
  win16::PresentDisplay(true);
  win16::ScreenSurface()->pixels[100 * 640 + 100] = 0xFF0000;
  // The store above goes straight into the surface's memory, so the changed area has to be
  // reported separately before presenting.
  win16::ScreenDamage(100, 100, 101, 101);
  win16::PresentDisplay(true);
  win16::PresentDisplay(true);  // nothing changed: no frame
  win16::CloseDisplay();
  win16::SetHeadlessFrames(nullptr);
  PngImage first, second;
  EXPECT_TRUE(ReadPng(dir + "/frame00001.png", &first));
  // This read must succeed before its pixels are examined, hence ASSERT here and EXPECT for the
  // first frame.
  ASSERT_TRUE(ReadPng(dir + "/frame00002.png", &second));
  EXPECT_EQ(second.At(100, 100), 0xFF0000u);
  EXPECT_FALSE(ReadPng(dir + "/frame00003.png", &second));
  std::remove((dir + "/frame00001.png").c_str());
  std::remove((dir + "/frame00002.png").c_str());
  // rmdir removes only an empty directory, so both frames are deleted first.
  rmdir(dir.c_str());
}

std::vector<win16::InputEvent> received;
void Record(const win16::InputEvent& e) { received.push_back(e); }

TEST(Input, DeliveredEventsReachTheInstalledSink) {
  received.clear();
  win16::InputSink old = win16::SetInputSink(Record);
  win16::InputEvent key{};
  key.kind = win16::InputKind::KeyDown;
  key.vk = 0x41;
  win16::DeliverInput(key);
  // Putting the old sink back also returns the one being replaced, which proves Record was still
  // installed.
  EXPECT_EQ(win16::SetInputSink(old), &Record);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].vk, 0x41u);
}

// By default input enters USER's system queue.
TEST(Input, ByDefaultEventsEnterTheSystemQueue) {
  Win16Reset();
  int before = Win16PendingInput();
  // One event is reused throughout, so later kinds still carry the earlier coordinates and button;
  // each delivery is told apart by its kind.
  win16::InputEvent e{};
  e.kind = win16::InputKind::MouseMove;
  e.x = 33;
  e.y = 44;
  win16::DeliverInput(e);
  e.kind = win16::InputKind::MouseDown;
  e.button = win16::kLeftButton;
  win16::DeliverInput(e);
  e.kind = win16::InputKind::KeyDown;
  e.vk = VK_RETURN;
  win16::DeliverInput(e);
  // The count is taken relative to the start: the move, the button and the key add one entry each,
  // with none merged.
  EXPECT_EQ(Win16PendingInput(), before + 3);
  EXPECT_FALSE(win16::DisplayClosed());
  e.kind = win16::InputKind::Quit;
  win16::DeliverInput(e);
  EXPECT_TRUE(win16::DisplayClosed());
  Win16Reset();
}

// The desktop window's title follows the program: its name until a main
// window shows, then the topmost main window's caption; pop-ups (dialogs,
// message boxes), owned windows and hidden ones do not name it.
TEST(Title, NamesTheTopmostMainWindowOrElseTheProgram) {
  Win16Reset();
  win16::SetDisplayProgramName("SETUP");
  // The task fills this through a reference, so it has to outlive Win16Run; the titles are
  // compared once the task has returned.
  std::vector<std::string> seen;
  Win16RegisterModuleFn("TITLE", [&seen](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = hinst;
    wc.lpszClassName = "TitleTest";
    RegisterClass(&wc);
    seen.push_back(win16::DisplayTitle());
    HWND main = CreateWindow("TitleTest", "Marlin Setup", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0, 0, hinst, nullptr);
    seen.push_back(win16::DisplayTitle());  // still hidden
    ShowWindow(main, SW_SHOWNORMAL);
    seen.push_back(win16::DisplayTitle());
    HWND box = CreateWindow("TitleTest", "Error", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 100, 50, 0, 0,
                            hinst, nullptr);
    // Passing main as the parent of an overlapped window makes it the owner, not a container, so
    // this window sits above main without naming the display.
    HWND owned = CreateWindow("TitleTest", "Owned", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 100, 50, main, 0,
                              hinst, nullptr);
    seen.push_back(win16::DisplayTitle());
    HWND second = CreateWindow("TitleTest", "Program Manager", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0,
                               0, hinst, nullptr);
    seen.push_back(win16::DisplayTitle());
    DestroyWindow(second);
    // Destroying an owner destroys its owned windows as well, so the owned window goes before main
    // while its handle is still valid.
    DestroyWindow(owned);
    DestroyWindow(box);
    DestroyWindow(main);
    seen.push_back(win16::DisplayTitle());
    // A class can be unregistered only when none of its windows remain.
    UnregisterClass("TitleTest", hinst);
    return 0;
  });
  EXPECT_EQ(Win16Run("TITLE", "", SW_SHOWNORMAL), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"SETUP", "SETUP", "Marlin Setup", "Marlin Setup", "Program Manager",
                                            "SETUP"}));
  // With the program name cleared and no main window left, the title falls back to a fixed
  // "win16".
  win16::SetDisplayProgramName(nullptr);
  EXPECT_EQ(win16::DisplayTitle(), "win16");
  Win16Reset();
}

}  // namespace
