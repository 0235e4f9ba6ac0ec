// The window backend under a real X server: the screen shown in a desktop
// window, read back from the server, and a click and a key sent through
// the server (XTEST, by xdotool) coming out of the backend as Windows
// input events.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

#include "display/keys.h"
#include "gdi/screen.h"
#include "gdi/objects.h"
#include "win16/clock.h"
#include "win16/display.h"
#include "win16/gdi.h"
#include "win16/inject.h"
#include "win16/module.h"
#include "win16/run.h"
#include "win16/screenstate.h"
#include "win16/script.h"
#include "xvfb.h"

// Under the leak checker: the desktop libraries that SDL2 loads and unloads
// again (D-Bus, the X extension libraries) keep allocations of their own
// that cannot be told apart once unloaded, so this one program runs without
// leak detection. The environment's own leaks are checked by the other test
// programs, which draw, realize fonts and write screenshots the same way.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

#ifdef WIN16_HAVE_SDL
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

// What these tests need and this machine lacks (Xvfb, xdotool), as the
// reason to skip; "" when both are there.
std::string MissingTool() {
  if (Xvfb::Find().empty()) return "Xvfb is not installed (scripts/setup installs it); skipping";
  std::string version;
  if (RunProgram({"xdotool", "--version"}, &version) != 0) {
    return "xdotool is not installed (scripts/setup installs it); skipping";
  }
  return "";
}

// Starts x at 800 by 600 and makes it the display SDL opens its window on.
::testing::AssertionResult StartDisplay(Xvfb& x) {
  std::string error;
  if (!x.Start(800, 600, &error)) return ::testing::AssertionFailure() << error;
  setenv("DISPLAY", x.Display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  return ::testing::AssertionSuccess();
}

// Reads "X=..." and "Y=..." from xdotool's --shell output.
int Field(const std::string& text, const std::string& name) {
  std::size_t at = text.find(name + "=");
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + name.size() + 1);
}

#endif

TEST(WindowBackend, ShowsTheScreenAndTurnsHostInputIntoEvents) {
#ifndef WIN16_HAVE_SDL
  GTEST_SKIP() << "built without SDL2: there is no window backend to test";
#else
  if (std::string missing = MissingTool(); !missing.empty()) GTEST_SKIP() << missing;
  Xvfb x;
  ASSERT_TRUE(StartDisplay(x));

  // A scene with something at known places.
  ASSERT_EQ(win16::ConfigureScreen("640x480"), 0);
  HDC dc = win16::gdi::CreateDc(win16::ScreenSurface(), 0, 0, win16::Region(RECT{0, 0, 640, 480}));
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
  // The cursor stays where USER has it, at the centre of the screen, until a
  // task takes the mouse input.
  EXPECT_EQ(root[static_cast<std::size_t>(wy + 240) * rw + wx + 320], 0x000000u);  // the arrow's tip
  EXPECT_EQ(root[static_cast<std::size_t>(wy + 243) * rw + wx + 321], 0xFFFFFFu);  // its inside

  win16::CloseDisplay();
  win16::gdi::DestroyDc(dc);
  DeleteObject(teal);
  unsetenv("DISPLAY");
#endif
}

#ifdef WIN16_HAVE_SDL
// What the program of the second test saw.
struct Received {
  POINT click{-1, -1};
  std::vector<UINT> keys;
  std::string chars;
  bool done = false;
};
Received received;
std::string readyFile;
std::string xDisplay;
// The screen as composed and as the X server shows it, read while the
// program's window is still there.
std::vector<std::uint32_t> composedAtEnd, rootAtEnd;
int rootWidth = 0, rootHeight = 0;

LRESULT CALLBACK TestProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
      received.click = POINT{static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
      return 0;
    case WM_KEYDOWN:
      received.keys.push_back(wParam);
      return 0;
    case WM_CHAR: {
      received.chars += static_cast<char>(wParam);
      // The key shows: the client area turns red.
      HDC dc = GetDC(hwnd);
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      RECT all{0, 0, 1000, 1000};
      FillRect(dc, &all, red);
      DeleteObject(red);
      ReleaseDC(hwnd, dc);
      received.done = true;
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A window at (100, 100) whose client area starts at (101, 120); it says
// it is ready by creating a file, then reads its messages for at most 20
// seconds, until a character comes.
int BackendProgram(HINSTANCE hinst, HINSTANCE, LPSTR, int show) {
  WNDCLASS wc{};
  wc.lpfnWndProc = TestProc;
  wc.hInstance = hinst;
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.hCursor = LoadCursor(0, IDC_IBEAM);
  wc.lpszClassName = "BackendTest";
  RegisterClass(&wc);
  HWND w = CreateWindow("BackendTest", "Backend Test", WS_OVERLAPPED | WS_CAPTION, 100, 100, 300, 200, 0, 0, hinst,
                        nullptr);
  ShowWindow(w, show);
  UpdateWindow(w);
  SetFocus(w);
  if (FILE* f = std::fopen(readyFile.c_str(), "w")) std::fclose(f);
  DWORD deadline = GetTickCount() + 20000;
  MSG msg;
  while (!received.done && GetTickCount() < deadline) {
    if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  if (received.done) {
    win16::PresentDisplay(true);
    win16::ComposeScreen(&composedAtEnd);
    if (!ReadRootWindow(xDisplay, &rootWidth, &rootHeight, &rootAtEnd)) rootAtEnd.clear();
  }
  return received.done ? 0 : 1;
}

#endif

// The whole road: host input through the X server and the backend's event
// translation into the system queue, to a window procedure as Windows
// messages; the window's painting and the cursor its class names, read
// back from the X server.
TEST(WindowBackend, AWindowGetsAClickAndAKeyFromTheHost) {
#ifndef WIN16_HAVE_SDL
  GTEST_SKIP() << "built without SDL2: there is no window backend to test";
#else
  if (std::string missing = MissingTool(); !missing.empty()) GTEST_SKIP() << missing;
  Xvfb x;
  ASSERT_TRUE(StartDisplay(x));
  readyFile = ::testing::TempDir() + "backend_ready_" + std::to_string(getpid());
  xDisplay = x.Display();
  std::remove(readyFile.c_str());

  Win16Reset();
  ASSERT_EQ(win16::ConfigureScreen("640x480"), 0);
  InvalidateRect(0, nullptr, TRUE);
  ASSERT_EQ(win16::OpenDisplay("window"), 0);
  win16::Script none;
  win16::RunScript(none, false);
  Win16ClockSetReal();
  Win16RegisterModuleFn("BACKEND", BackendProgram);

  // The user: once the window is up, a click in it and the key A.
  std::string user =
      "while [ ! -e '" + readyFile + "' ]; do sleep 0.02; done; "
      "id=$(xdotool search --sync --onlyvisible --name '^Backend Test$'); "
      "xdotool mousemove --window $id 250 200; xdotool click 1; "
      "xdotool windowfocus --sync $id; xdotool key a";
  pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", user.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  int rc = Win16Run("BACKEND", "", SW_SHOWNORMAL);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(rc, 0) << "no character came within 20 seconds";
  EXPECT_EQ(received.click.x, 250 - 101);
  EXPECT_EQ(received.click.y, 200 - 120);
  EXPECT_NE(std::find(received.keys.begin(), received.keys.end(), static_cast<UINT>('A')), received.keys.end());
  EXPECT_EQ(received.chars, "a");
  EXPECT_EQ(Win16CursorId(Win16CurrentCursor()), 32513);  // the class's I-beam

  std::string geometry, id;
  // The desktop window bears the caption of the program's main window.
  ASSERT_EQ(RunProgram({"xdotool", "search", "--name", "^Backend Test$"}, &id), 0);
  id = id.substr(0, id.find('\n'));
  ASSERT_EQ(RunProgram({"xdotool", "getwindowgeometry", "--shell", id}, &geometry), 0);
  int wx = Field(geometry, "X"), wy = Field(geometry, "Y");
  ASSERT_FALSE(rootAtEnd.empty());
  ASSERT_GE(rootWidth, wx + 640);
  ASSERT_GE(rootHeight, wy + 480);
  const std::vector<std::uint32_t>& root = rootAtEnd;
  const std::vector<std::uint32_t>& composed = composedAtEnd;
  int rw = rootWidth;
  auto shown = [&](int px, int py) { return root[static_cast<std::size_t>(wy + py) * rw + wx + px]; };
  int differ = 0;
  for (int py = 0; py < 480; ++py)
    for (int px = 0; px < 640; ++px) differ += shown(px, py) != composed[static_cast<std::size_t>(py) * 640 + px];
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(shown(300, 250), 0xFF0000u);  // the client area the key turned red
  EXPECT_EQ(shown(250, 110), 0x000080u);  // the active caption
  EXPECT_EQ(shown(250, 200), 0x000000u);  // the I-beam at the mouse
  win16::CloseDisplay();
  std::remove(readyFile.c_str());
  unsetenv("DISPLAY");
#endif
}

}  // namespace
