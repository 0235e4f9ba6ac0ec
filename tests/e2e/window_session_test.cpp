// The sample installer in a desktop window under a private X server: once
// it ends, Program Manager stays and shows the new group as a group window
// with an icon and a title for each item, and the session ends when the
// user closes Program Manager. A run whose script has ended ends with the
// installer, as a headless run does.
#include <cstdint>
#include <filesystem>
#include <string>

#include "e2e.h"
#include "win16/display/png_reader.h"
#include "win16/display/xvfb.h"

namespace {

const std::string kPrompt = "wait \"Marlin Notepad 2.1 - Installation\"\n";
const std::string kFinish = "wait-text \"The installation finished.\" 60\nkey RETURN\n";

std::uint32_t Rgb(int r, int g, int b) { return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b); }

// The program icon the environment draws, 32 x 32 from (x, y): a black
// frame, a dark blue caption bar with a grey system-menu box, white inside.
bool ProgramIconAt(const PngImage& shot, int x, int y) {
  const std::uint32_t black = 0, navy = Rgb(0, 0, 128), grey = Rgb(192, 192, 192), white = Rgb(255, 255, 255);
  return shot.At(x + 1, y + 3) == black && shot.At(x + 30, y + 28) == black && shot.At(x + 3, y + 5) == grey &&
         shot.At(x + 20, y + 6) == navy && shot.At(x + 29, y + 9) == navy && shot.At(x + 16, y + 20) == white &&
         shot.At(x + 16, y + 10) == black;
}

class WindowSession : public InstallerRun {
 protected:
  void SetUp() override {
    InstallerRun::SetUp();
    Place(E2E_INSTALLER);
    if (Xvfb::Find().empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it); skipping";
    std::string error;
    ASSERT_TRUE(x_.Start(800, 600, &error)) << error;
  }
  // The installer in a window on the private server; a run that does not
  // end within a minute is killed (exit status 124 of timeout).
  RunResult RunInWindow(const std::string& script) {
    WriteWhole(root_ / "run.script", script);
    std::map<std::string, std::optional<std::string>> env = {
        {"WIN16_DISPLAY", "window"},          {"DISPLAY", x_.Display()},
        {"SDL_VIDEODRIVER", "x11"},           {"WIN16_DRIVE_C", (root_ / "c").string()},
        {"WIN16_SCRIPT", (root_ / "run.script").string()}, {"WIN16_SHELL", "progman"},
        {"WIN16_SCREEN", std::nullopt},
        // Under the leak checker: the desktop libraries SDL2 loads keep
        // allocations of their own (see the window backend's tests).
        {"ASAN_OPTIONS", "detect_leaks=0"},
    };
    return RunProgram("/usr/bin/timeout", {"60", (root_ / "inst/SETUP").string()}, scratch_, env);
  }
  Xvfb x_;
};

TEST_F(WindowSession, ProgmanStaysWithTheGroupUntilClosed) {
  RunResult r = RunInWindow(kPrompt + "key RETURN\n" + kFinish +
                            "wait \"Program Manager\" 20\n"
                            "shot " + Shot("progman.png") + "\n"
                            "key ALT+F4\n"
                            "wait-gone \"Program Manager\" 20\n"
                            "shot " + Shot("after.png") + "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(ReadWhole(C("WINDOWS/MARLINNO.GRP")).find("Title=Quick Tour"), std::string::npos);
  // The session ended when Program Manager closed: the script's last line
  // never ran.
  EXPECT_FALSE(std::filesystem::exists(Shot("after.png")));

  PngImage shot;
  ASSERT_TRUE(ReadPng(Shot("progman.png"), &shot));
  // Two program icons side by side in one row, a cell apart, each with
  // its title (dark text, or the highlight) below it.
  std::vector<std::pair<int, int>> icons;
  for (int y = 0; y + 32 <= shot.height; ++y)
    for (int x = 0; x + 32 <= shot.width; ++x)
      if (ProgramIconAt(shot, x, y)) icons.emplace_back(x, y);
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icons[0].second, icons[1].second);
  EXPECT_EQ(icons[1].first - icons[0].first, 77);
  for (auto [x, y] : icons) {
    int marked = 0;
    for (int ty = y + 34; ty < y + 34 + 13; ++ty)
      for (int tx = x - 20; tx < x + 52; ++tx) marked += shot.At(tx, ty) != Rgb(255, 255, 255);
    EXPECT_GT(marked, 20) << "a title below the icon at " << x << "," << y;
  }
  // The group window's caption bar above them: active, dark blue, in
  // Program Manager's white workspace.
  int navyAbove = 0;
  for (int y = icons[0].second - 30; y < icons[0].second; ++y)
    navyAbove += shot.At(icons[0].first + 60, y) == Rgb(0, 0, 128);
  EXPECT_GT(navyAbove, 10);
}

TEST_F(WindowSession, AnEndedScriptEndsWithTheInstaller) {
  RunResult r = RunInWindow(kPrompt + "key RETURN\n" + kFinish);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(ReadWhole(C("WINDOWS/MARLINNO.GRP")).find("Title=Quick Tour"), std::string::npos);
}

}  // namespace
