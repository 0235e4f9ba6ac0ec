// Scripts driving a program in-process: every command against a small
// program with a window, a button and a status line; a wait that times
// out; a click on a control that is not there; a failure that stops the
// host's run; and the headless run that stops when nothing more will come.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/session.h"
#include "png_reader.h"
#include "win16/display.h"
#include "win16/dos.h"
#include "win16/gdi.h"
#include "win16/script.h"
#include "win16/hostmain.h"
#include "win16/win16test.h"

using namespace w16test;

// Under the leak checker: the D-Bus library that SDL2 starts when it tries
// a desktop keeps allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

// What the program saw.
struct Seen {
  std::string chars;
  std::vector<UINT> keys;
  bool shiftWithTab = false;
  int buttonClicks = 0;
  POINT lastClick{-1, -1};
};
Seen seen;
HWND status = 0;

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CHAR:
      seen.chars += static_cast<char>(wParam);
      return 0;
    case WM_KEYDOWN:
      seen.keys.push_back(wParam);
      if (wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0) seen.shiftWithTab = true;
      if (wParam == VK_ESCAPE) DestroyWindow(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
      seen.lastClick = POINT{static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONUP) {
    ++seen.buttonClicks;
    SetWindowText(status, "Done installing");
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The program: a main window "Sample Setup" at (100, 100) with an "&OK"
// button and a status line, and a message loop.
int SampleProgram(HINSTANCE hinst, HINSTANCE, LPSTR, int show) {
  WNDCLASS wc{};
  wc.lpfnWndProc = MainProc;
  wc.hInstance = hinst;
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = "SampleMain";
  RegisterClass(&wc);
  wc.lpfnWndProc = ButtonProc;
  wc.lpszClassName = "SampleButton";
  RegisterClass(&wc);
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "SampleStatic";
  RegisterClass(&wc);
  HWND main = CreateWindow("SampleMain", "Sample Setup", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 100, 100, 300, 200,
                           0, 0, hinst, nullptr);
  CreateWindow("SampleButton", "&OK", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 80, 30, main, 0, hinst, nullptr);
  status = CreateWindow("SampleStatic", "Ready", WS_CHILD | WS_VISIBLE, 20, 80, 200, 20, main, 0, hinst, nullptr);
  ShowWindow(main, show);
  UpdateWindow(main);
  SetFocus(main);
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return 7;
}

class ScriptRunTest : public Win16Test {
 protected:
  void SetUp() override {
    Win16Test::SetUp();
    seen = Seen{};
    ASSERT_EQ(win16::ConfigureScreen("640x480"), 0);
    ASSERT_EQ(win16::OpenDisplay("headless"), 0);
    Win16RegisterModuleFn("SAMPLE", SampleProgram);
  }
  void TearDown() override {
    win16::CloseDisplay();
    Win16Test::TearDown();
  }
  static win16::Script Parse(const std::string& text) {
    win16::Script s;
    std::string error;
    EXPECT_TRUE(win16::ParseScript(text, "t.scr", &s, &error)) << error;
    return s;
  }
};

TEST_F(ScriptRunTest, EveryCommandDrivesTheProgram) {
  std::string shot = ::testing::TempDir() + "script_shot_" + std::to_string(getpid()) + ".png";
  win16::RunScript(Parse("wait \"Sample Setup\"\n"
                         "type \"C:\\APPS\\New 1\"\n"
                         "key SHIFT+TAB\n"
                         "key F1\n"
                         "click \"OK\"\n"
                         "wait-text \"Done\" 5\n"
                         "wait-gone \"Ready\"\n"
                         "click 351 270\n"
                         "sleep 250\n"
                         "shot " + shot + "\n"
                         "key ESCAPE\n"),
                   true);
  DWORD before = Win16ClockNow();
  EXPECT_EQ(Win16Run("SAMPLE", "", SW_SHOWNORMAL), 7);
  EXPECT_EQ(win16::GetScriptStatus(), win16::ScriptStatus::Finished) << win16::ScriptFailure();
  EXPECT_EQ(seen.chars, "C:\\APPS\\New 1\t");  // Shift+Tab types a tab too
  EXPECT_TRUE(seen.shiftWithTab);
  EXPECT_NE(std::find(seen.keys.begin(), seen.keys.end(), static_cast<UINT>(VK_F1)), seen.keys.end());
  EXPECT_EQ(seen.buttonClicks, 1);
  // The click at the screen point reached the main window's client area at
  // that point: the window is at (100, 100) with a border and a caption.
  EXPECT_EQ(seen.lastClick.x, 351 - 101);
  EXPECT_EQ(seen.lastClick.y, 270 - 120);
  EXPECT_GE(Win16ClockNow() - before, 250u);  // the sleep let the clock move
  PngImage png;
  ASSERT_TRUE(ReadPng(shot, &png));
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.At(101 + 150, 120 + 150), 0xFFFFFFu);  // the main window's client area
  std::remove(shot.c_str());
}

TEST_F(ScriptRunTest, AWaitThatTimesOutNamesItsLine) {
  ::testing::internal::CaptureStderr();
  win16::RunScript(Parse("# first\nwait \"Sample Setup\"\nwait \"Finished\" 2\nkey ESCAPE\n"), true);
  int rc = Win16Run("SAMPLE", "", SW_SHOWNORMAL);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(win16::GetScriptStatus(), win16::ScriptStatus::Failed);
  EXPECT_NE(win16::ScriptFailure().find("t.scr:3: wait \"Finished\" timed out after 2 s"), std::string::npos)
      << win16::ScriptFailure();
  EXPECT_NE(win16::ScriptFailure().find("the active window is \"Sample Setup\""), std::string::npos);
  EXPECT_NE(err.find("t.scr:3"), std::string::npos);
  EXPECT_EQ(rc, WIN16_EXIT_STALLED);  // the rest of the script is not run
  EXPECT_TRUE(seen.keys.empty());
}

TEST_F(ScriptRunTest, AClickOnAMissingControlFails) {
  ::testing::internal::CaptureStderr();
  win16::RunScript(Parse("wait \"Sample Setup\"\nclick \"Cancel\"\n"), true);
  EXPECT_EQ(Win16Run("SAMPLE", "", SW_SHOWNORMAL), WIN16_EXIT_STALLED);
  ::testing::internal::GetCapturedStderr();
  EXPECT_NE(win16::ScriptFailure().find("t.scr:2: click: no control \"Cancel\""), std::string::npos)
      << win16::ScriptFailure();
}

// Through the host entry a failed script stops the run: the program's task
// is ended as at the end of a run, the file it was writing is closed with
// every byte written before the failure on the disk, and the program's exit
// code is the script's.
TEST_F(ScriptRunTest, AFailedScriptStopsTheRunWithItsCode) {
  char tmpl[] = "/tmp/win16scriptXXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string script = dir + "/fail.scr";
  FILE* f = std::fopen(script.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("wait \"Sample Setup\"\nwait \"Finished\" 1\nkey ESCAPE\n", f);
  std::fclose(f);
  Win16RegisterModuleFn("WRITER", [](HINSTANCE hinst, HINSTANCE prev, LPSTR cmd, int show) {
    int h = dos_creat("C:\\SETUP.LOG");
    EXPECT_GE(h, 0);
    dos_write(h, "copied 3 files\r\n", 16);  // left open while the program waits
    return SampleProgram(hinst, prev, cmd, show);
  });
  std::vector<std::pair<const char*, std::string>> vars = {{"WIN16_DISPLAY", "headless"}, {"WIN16_SHELL", "none"},
                                                           {"WIN16_DRIVE_C", dir},        {"WIN16_SCRIPT", script},
                                                           {"WIN16_SCREEN", "640x480"}};
  for (auto& [name, value] : vars) setenv(name, value.c_str(), 1);
  char arg0[] = "writer";
  char* argv[] = {arg0};
  ::testing::internal::CaptureStderr();
  int rc = Win16HostMain(1, argv, "WRITER");
  std::string err = ::testing::internal::GetCapturedStderr();
  for (auto& var : vars) unsetenv(var.first);
  win16::SetScriptFailureExits(false);
  EXPECT_EQ(rc, win16::kExitScriptFailed);
  EXPECT_NE(err.find("fail.scr:2: wait \"Finished\" timed out after 1 s"), std::string::npos) << err;
  EXPECT_TRUE(seen.keys.empty());  // the rest of the script did not run
  ASSERT_EQ(Win16EndedTasks().size(), 1u);
  EXPECT_TRUE(Win16EndedTasks()[0].endedByEnvironment);
  EXPECT_EQ(Win16EndedTasks()[0].exitCode, win16::kExitScriptFailed);
  f = std::fopen((dir + "/SETUP.LOG").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buf[64] = {};
  std::size_t n = std::fread(buf, 1, sizeof buf, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buf, n), "copied 3 files\r\n");
  std::system(("rm -rf '" + dir + "'").c_str());
}

// Headless, a program that waits for input after the script has ended (or
// without a script) is stopped, and the report names the window it waits at.
TEST_F(ScriptRunTest, AHeadlessRunThatWaitsForInputStops) {
  for (const char* text : {"", "wait \"Sample Setup\"\ntype \"x\"\n"}) {
    SCOPED_TRACE(text);
    seen = Seen{};
    ::testing::internal::CaptureStderr();
    win16::RunScript(Parse(text), true);
    EXPECT_EQ(Win16Run("SAMPLE", "", SW_SHOWNORMAL), WIN16_EXIT_STALLED);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(win16::GetScriptStatus(), win16::ScriptStatus::Finished);
    EXPECT_NE(Win16StallMessage().find("Sample Setup"), std::string::npos) << Win16StallMessage();
    EXPECT_NE(err.find("Sample Setup"), std::string::npos);
  }
  EXPECT_EQ(seen.chars, "x");
}

// A program that works in steps and polls between them, as the installer
// does between files: what reached it at which step, and the clock.
std::vector<std::string> workTrace;

// Registers a class for proc and opens its main window, shown and focused, as
// the polling programs below start.
HWND OpenMainWindow(HINSTANCE hinst, WNDPROC proc, const char* cls, const char* title, int show) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = hinst;
  wc.lpszClassName = cls;
  RegisterClass(&wc);
  HWND main = CreateWindow(cls, title, WS_OVERLAPPED | WS_CAPTION, 100, 100, 300, 200, 0, 0, hinst, nullptr);
  ShowWindow(main, show);
  SetFocus(main);
  return main;
}

int WorkingProgram(HINSTANCE hinst, HINSTANCE, LPSTR, int show) {
  HWND main = OpenMainWindow(hinst, MainProc, "WorkMain", "Working", show);
  MSG msg;
  for (int i = 0; i < 400; ++i) {
    SetWindowText(main, ("Working " + std::to_string(i)).c_str());
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_CHAR)
        workTrace.push_back(std::string(1, char(msg.wParam)) + " at " + std::to_string(i) + ", " +
                            std::to_string(GetTickCount()) + " ms");
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  workTrace.push_back("worked until " + std::to_string(GetTickCount()) + " ms");
  SetWindowText(main, "Working");
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  UnregisterClass("WorkMain", hinst);
  return 3;
}

// While a program polls, the script's checks run between its polls and the
// host thread has a turn only when the script acts; the run is the same as
// when every poll was a turn of the host: input arrives at the same step,
// waits and sleeps end at the same point, the clock reads the same.
TEST_F(ScriptRunTest, APollingProgramSeesTheSameRun) {
  Win16RegisterModuleFn("WORKER", WorkingProgram);
  const std::string text =
      "wait-text \"Working 100\"\ntype \"ab\"\nsleep 300\ntype \"c\"\nwait \"Working\"\nkey ESCAPE\n";
  std::vector<std::string> traces[2];
  for (int everyPoll = 0; everyPoll < 2; ++everyPoll) {
    SCOPED_TRACE(everyPoll ? "every poll a turn" : "turns when the script acts");
    Win16Reset();
    ASSERT_EQ(win16::ConfigureScreen("640x480"), 0);
    workTrace.clear();
    win16::RunScript(Parse(text), true);
    if (everyPoll) Win16SetPollHook(nullptr);
    EXPECT_EQ(Win16Run("WORKER", "", SW_SHOWNORMAL), 3);
    EXPECT_EQ(win16::GetScriptStatus(), win16::ScriptStatus::Finished) << win16::ScriptFailure();
    traces[everyPoll] = workTrace;
  }
  EXPECT_EQ(traces[0], traces[1]);
  ASSERT_EQ(traces[0].size(), 4u);
  EXPECT_EQ(traces[0][0].substr(0, 7), "a at 10");  // right after step 100 showed
  EXPECT_EQ(traces[0][3], "worked until 3980 ms") << ::testing::PrintToString(traces[0]);
}

// A program that works in steps and polls between them, and at one step
// makes a text appear in one of many ways: a wait-text sees it at the poll
// of that step, however it came to be shown, and however briefly.
struct ShowingCase {
  const char* name;
  void (*setup)(HWND main);                 // before the first step
  void (*act)(HWND main, int step);         // at the start of every step
};
constexpr int kShowStep = 30;
int currentStep = 0;
std::vector<int> charSteps;
HWND showingWindow = 0;  // made by setup for act

LRESULT CALLBACK ShowingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CHAR) charSteps.push_back(currentStep);
  return MainProc(hwnd, msg, wParam, lParam);
}

HWND Child(HWND parent, const char* cls, const char* text, DWORD style) {
  return CreateWindow(cls, text, WS_CHILD | style, 10, 10, 200, 20, parent, 0, GetWindowWord(parent, GWW_HINSTANCE),
                      nullptr);
}

const ShowingCase* showingCase = nullptr;

int ShowingProgram(HINSTANCE hinst, HINSTANCE, LPSTR, int show) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = hinst;
  wc.lpszClassName = "ShowPlain";
  RegisterClass(&wc);
  HWND main = OpenMainWindow(hinst, ShowingProc, "ShowMain", "Showing", show);
  showingWindow = Child(main, "ShowPlain", "Waiting", WS_VISIBLE);
  if (showingCase->setup) showingCase->setup(main);
  MSG msg;
  for (currentStep = 0; currentStep < 2 * kShowStep; ++currentStep) {
    showingCase->act(main, currentStep);
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  UnregisterClass("ShowMain", hinst);
  UnregisterClass("ShowPlain", hinst);
  return 5;
}

TEST_F(ScriptRunTest, AWaitSeesATextAtItsFirstPoll) {
  static const ShowingCase cases[] = {
      {"text set on a shown window", nullptr,
       [](HWND, int step) {
         if (step == kShowStep) SetWindowText(showingWindow, "Goal reached");
       }},
      {"text with a mnemonic", nullptr,
       [](HWND, int step) {
         if (step == kShowStep) SetWindowText(showingWindow, "G&oal reached");
       }},
      {"shown only until the next step", nullptr,
       [](HWND, int step) {
         if (step == kShowStep) SetWindowText(showingWindow, "Goal reached");
         if (step == kShowStep + 1) SetWindowText(showingWindow, "Waiting");
       }},
      {"set while hidden, shown later",
       [](HWND main) { showingWindow = Child(main, "ShowPlain", "Waiting", 0); },
       [](HWND, int step) {
         if (step == kShowStep - 10) SetWindowText(showingWindow, "Goal reached");
         if (step == kShowStep) ShowWindow(showingWindow, SW_SHOW);
       }},
      {"hidden parent shown",
       [](HWND main) {
         showingWindow = Child(main, "ShowPlain", "", 0);
         Child(showingWindow, "ShowPlain", "Goal reached", WS_VISIBLE);
       },
       [](HWND, int step) {
         if (step == kShowStep) ShowWindow(showingWindow, SW_SHOW);
       }},
      {"made visible by its style",
       [](HWND main) { showingWindow = Child(main, "ShowPlain", "Goal reached", 0); },
       [](HWND, int step) {
         if (step == kShowStep)
           SetWindowLong(showingWindow, GWL_STYLE, GetWindowLong(showingWindow, GWL_STYLE) | WS_VISIBLE);
       }},
      {"moved into a shown window",
       [](HWND main) {
         HWND hidden = CreateWindow("ShowPlain", "", WS_OVERLAPPED, 0, 0, 100, 100, 0, 0,
                                    GetWindowWord(main, GWW_HINSTANCE), nullptr);
         showingWindow = Child(hidden, "ShowPlain", "Goal reached", WS_VISIBLE);
       },
       [](HWND main, int step) {
         if (step == kShowStep) {
           HWND hidden = GetParent(showingWindow);
           SetParent(showingWindow, main);
           DestroyWindow(hidden);
         }
       }},
      {"window created", nullptr,
       [](HWND main, int step) {
         if (step == kShowStep) Child(main, "ShowPlain", "Goal reached", WS_VISIBLE);
       }},
      {"edit control's text set",
       [](HWND main) { showingWindow = Child(main, "EDIT", "Waiting", WS_VISIBLE | ES_AUTOHSCROLL); },
       [](HWND, int step) {
         if (step == kShowStep) SetWindowText(showingWindow, "Goal reached");
       }},
      {"edit control's selection replaced",
       [](HWND main) { showingWindow = Child(main, "EDIT", "Waiting", WS_VISIBLE | ES_AUTOHSCROLL); },
       [](HWND, int step) {
         if (step == kShowStep) SendMessage(showingWindow, EM_REPLACESEL, 0, LPARAM("Goal reached"));
       }},
      {"more changes at once than are kept", nullptr,
       [](HWND main, int step) {
         if (step != kShowStep) return;
         SetWindowText(showingWindow, "Goal reached");
         HWND other = Child(main, "ShowPlain", "", WS_VISIBLE);
         for (int i = 0; i < 100; ++i) SetWindowText(other, std::to_string(i).c_str());
       }},
      {"held while hidden, changed, then shown",
       [](HWND main) { showingWindow = Child(main, "ShowPlain", "Goal reached", 0); },
       [](HWND, int step) {
         if (step == kShowStep - 10) SetWindowText(showingWindow, "Waiting");
         if (step == kShowStep - 5) ShowWindow(showingWindow, SW_SHOW);
         if (step == kShowStep) SetWindowText(showingWindow, "Goal reached");
       }},
      {"the window that held it gone",
       [](HWND main) { showingWindow = Child(main, "ShowPlain", "Goal reached", 0); },
       [](HWND main, int step) {
         if (step == kShowStep - 10) {
           DestroyWindow(showingWindow);
           showingWindow = Child(main, "ShowPlain", "Waiting", WS_VISIBLE);
         }
         if (step == kShowStep) SetWindowText(showingWindow, "Goal reached");
       }},
  };
  Win16RegisterModuleFn("SHOWING", ShowingProgram);
  for (const ShowingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Win16Reset();
    ASSERT_EQ(win16::ConfigureScreen("640x480"), 0);
    showingCase = &c;
    charSteps.clear();
    win16::RunScript(Parse("wait-text \"Goal\"\ntype \"x\"\nwait \"Showing\"\nkey ESCAPE\n"), true);
    EXPECT_EQ(Win16Run("SHOWING", "", SW_SHOWNORMAL), 5);
    EXPECT_EQ(win16::GetScriptStatus(), win16::ScriptStatus::Finished) << win16::ScriptFailure();
    // Seen at the poll of that step; the key typed next arrives in the next.
    EXPECT_EQ(charSteps, std::vector<int>{kShowStep + 1});
  }
}

// Whether the process has a library of this name mapped.
bool Mapped(const char* library) {
  FILE* f = std::fopen("/proc/self/maps", "r");
  if (!f) return true;
  char line[4096];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, f)) found = std::strstr(line, library) != nullptr;
  std::fclose(f);
  return found;
}

// A headless run of the sample through the host's display, then the exit:
// 0 when it ran and no window library is mapped.
void HeadlessRunThenExit(const win16::Script& script) {
  win16::CloseDisplay();
  Win16DisplaySettings settings{"headless", 640, 480, "", true, ""};
  bool started = win16::StartHostDisplay(settings);
  win16::RunScript(script, true);
  int rc = Win16Run("SAMPLE", "", SW_SHOWNORMAL);
  win16::StopHostDisplay();
  std::_Exit(started && rc == 7 && !Mapped("libSDL2") ? 0 : 1);
}

// The window backend's libraries are loaded only when a window is opened:
// a headless run, in a process of its own, never maps them.
TEST_F(ScriptRunTest, AHeadlessRunLoadsNoWindowLibrary) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  win16::Script script = Parse("wait \"Sample Setup\"\nkey ESCAPE\n");
  EXPECT_EXIT(HeadlessRunThenExit(script), ::testing::ExitedWithCode(0), "");
}

TEST_F(ScriptRunTest, TheHostRefusesAScriptWithABadLine) {
  std::string path = ::testing::TempDir() + "bad_" + std::to_string(getpid()) + ".scr";
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("wait \"Sample Setup\"\nclick here\n", f);
  std::fclose(f);
  Win16DisplaySettings settings{"headless", 640, 480, path, true, ""};
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(win16::StartHostDisplay(settings));
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(path + ":2: click takes"), std::string::npos) << err;
  std::remove(path.c_str());
  settings.script = "";
  EXPECT_TRUE(win16::StartHostDisplay(settings));
  win16::StopHostDisplay();
  win16::SetScriptFailureExits(false);
}

// Where the window cannot be had, a run that did not ask for it goes on
// headless; one that asked stops.
TEST_F(ScriptRunTest, ADefaultWindowThatCannotOpenRunsHeadless) {
  win16::CloseDisplay();
  std::string oldDisplay = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  setenv("DISPLAY", ":9876", 1);  // no server there
  setenv("SDL_VIDEODRIVER", "x11", 1);
  Win16DisplaySettings settings{"window", 640, 480, "", false, ""};
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(win16::StartHostDisplay(settings));
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_STREQ(win16::DisplayName(), "headless");
  EXPECT_NE(err.find("headless"), std::string::npos) << err;
  win16::StopHostDisplay();
  settings.displayAsked = true;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(win16::StartHostDisplay(settings));
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(win16::DisplayName(), nullptr);
  if (oldDisplay.empty()) unsetenv("DISPLAY");
  else setenv("DISPLAY", oldDisplay.c_str(), 1);
  win16::SetScriptFailureExits(false);
}

}  // namespace
