// The window backend under a real X server: the screen shown in a desktop
// window, read back from the server, and a click and a key sent through
// the server (XTEST, by xdotool) coming out of the backend as Windows
// input events.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "display/keys.h"
#include "display/screen.h"
#include "gdi/objects.h"
#include "win16/display.h"
#include "win16/gdi.h"
#include "win16/hostctl.h"
#include "xvfb.h"

// Under the leak checker: the desktop libraries that SDL2 loads and unloads
// again (D-Bus, the X extension libraries) keep allocations of their own
// that cannot be told apart once unloaded, so this one program runs without
// leak detection. The environment's own leaks are checked by the other test
// programs, which draw, realize fonts and write screenshots the same way.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

std::vector<win16::InputEvent> events;
win16::InputSink queue = nullptr;
// Records each event and passes it on to the system queue.
void Record(const win16::InputEvent& e) {
  events.push_back(e);
  queue(e);
}

bool Has(win16::InputKind kind, int x, int y, UINT vk) {
  for (const win16::InputEvent& e : events) {
    if (e.kind != kind) continue;
    if (kind == win16::InputKind::KeyDown || kind == win16::InputKind::KeyUp) {
      if (e.vk == vk) return true;
    } else if (e.x == x && e.y == y) {
      return true;
    }
  }
  return false;
}

// Reads "X=..." and "Y=..." from xdotool's --shell output.
int Field(const std::string& text, const std::string& name) {
  std::size_t at = text.find(name + "=");
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + name.size() + 1);
}

TEST(WindowBackend, ShowsTheScreenAndTurnsHostInputIntoEvents) {
#ifndef WIN16_HAVE_SDL
  GTEST_SKIP() << "built without SDL2: there is no window backend to test";
#else
  if (Xvfb::Find().empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it); skipping";
  std::string xdotool;
  if (RunProgram({"xdotool", "--version"}, &xdotool) != 0)
    GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it); skipping";
  Xvfb x;
  std::string error;
  ASSERT_TRUE(x.Start(800, 600, &error)) << error;
  setenv("DISPLAY", x.Display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);

  // A scene with something at known places.
  ASSERT_EQ(win16::ConfigureScreen("640x480"), 0);
  win16::gdi::ClipRects all;
  all.SetRect(0, 0, 640, 480);
  HDC dc = win16::gdi::CreateDc(win16::ScreenSurface(), win16::gdi::DcUse::Surface, 0, 0, 0, all);
  HBRUSH teal = CreateSolidBrush(RGB(0, 128, 128));
  RECT whole{0, 0, 640, 480}, box{100, 50, 200, 150};
  FillRect(dc, &whole, teal);
  FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  TextOut(dc, 300, 300, "Window backend", 14);
  Win16Reset();

  ASSERT_EQ(win16::OpenDisplay("window"), 0);
  queue = win16::SetInputSink(Record);
  win16::PresentDisplay(true);
  std::string id;
  ASSERT_EQ(RunProgram({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^win16$"}, &id), 0);
  id = id.substr(0, id.find('\n'));
  std::string geometry;
  ASSERT_EQ(RunProgram({"xdotool", "getwindowgeometry", "--shell", id}, &geometry), 0);
  int wx = Field(geometry, "X"), wy = Field(geometry, "Y");
  ASSERT_GE(wx, 0) << geometry;

  // Input through the X server.
  // The backend reads its input all along, as the environment's idle turns do.
  auto poll = [] { win16::PollDisplay(); };
  ASSERT_EQ(RunProgramWhile({"xdotool", "mousemove", "--window", id, "150", "100"}, poll), 0);
  ASSERT_EQ(RunProgramWhile({"xdotool", "click", "1"}, poll), 0);
  ASSERT_EQ(RunProgramWhile({"xdotool", "windowfocus", "--sync", id}, poll), 0);
  ASSERT_EQ(RunProgramWhile({"xdotool", "key", "a"}, poll), 0);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < until &&
         !(Has(win16::InputKind::MouseUp, 150, 100, 0) && Has(win16::InputKind::KeyUp, 0, 0, 'A'))) {
    win16::PollDisplay();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  win16::SetInputSink(queue);
  EXPECT_TRUE(Has(win16::InputKind::MouseMove, 150, 100, 0));
  EXPECT_TRUE(Has(win16::InputKind::MouseDown, 150, 100, 0));
  EXPECT_TRUE(Has(win16::InputKind::MouseUp, 150, 100, 0));
  EXPECT_TRUE(Has(win16::InputKind::KeyDown, 0, 0, 'A'));
  EXPECT_TRUE(Has(win16::InputKind::KeyUp, 0, 0, 'A'));
  for (const win16::InputEvent& e : events) {
    if (e.kind == win16::InputKind::KeyDown && e.vk == 'A') {
      EXPECT_EQ(e.scan, 0x1Eu);
    }
  }
  EXPECT_EQ(Win16PendingInput(), 5);  // move, down, up, key down, key up

  Win16Reset();  // the queued input goes

  // What the X server shows is the composed screen, cursor included.
  win16::PresentDisplay(true);
  std::vector<std::uint32_t> composed;
  win16::ComposeScreen(&composed);
  int rw, rh;
  std::vector<std::uint32_t> root;
  ASSERT_TRUE(ReadRootWindow(x.Display(), &rw, &rh, &root));
  ASSERT_GE(rw, wx + 640);
  ASSERT_GE(rh, wy + 480);
  int differ = 0;
  for (int y = 0; y < 480; ++y)
    for (int xx = 0; xx < 640; ++xx)
      differ += root[static_cast<std::size_t>(wy + y) * rw + wx + xx] != composed[static_cast<std::size_t>(y) * 640 + xx];
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(root[static_cast<std::size_t>(wy + 60) * rw + wx + 110], 0xFFFFFFu);  // the white box
  EXPECT_EQ(root[static_cast<std::size_t>(wy + 400) * rw + wx + 600], 0x008080u);  // teal
  // The cursor stays where USER has it until a task takes the mouse input.
  EXPECT_EQ(root[static_cast<std::size_t>(wy + 0) * rw + wx + 0], 0x000000u);       // the arrow's tip
  EXPECT_EQ(root[static_cast<std::size_t>(wy + 3) * rw + wx + 1], 0xFFFFFFu);       // its inside

  win16::CloseDisplay();
  win16::gdi::DestroyDc(dc);
  DeleteObject(teal);
  unsetenv("DISPLAY");
#endif
}

}  // namespace
