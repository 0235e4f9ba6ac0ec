// The sample installer from start to end, as a user runs it: the normal
// path with its files, dates, Program Manager group and screen; Cancel; a
// destination that cannot be created or is too long; a damaged package; no
// package; Program Manager started by the installer; other drives.
#include <time.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <vector>

#include "e2e.h"
#include "win16/display/png_reader.h"

namespace {

const char* const kFiles[] = {"LICENSE.TXT", "MNP.EXE", "QTOUR.EXE", "README.TXT", "WELCOME.MNP"};

const std::string kPrompt = "wait \"Marlin Notepad 2.1 - Installation\"\n";
const std::string kFinish = "wait-text \"The installation finished.\" 60\nkey RETURN\n";

class Install : public InstallerRun {
 protected:
  void SetUp() override {
    InstallerRun::SetUp();
    Place(E2E_INSTALLER);
  }
  // The host's time of the files' DOS date, 1993-06-01 12:00:00 local time.
  static time_t PackageTime() {
    struct tm t = {};
    t.tm_year = 93;
    t.tm_mon = 5;
    t.tm_mday = 1;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return mktime(&t);
  }
  void ExpectInstalled(const std::filesystem::path& dir) {
    for (const char* name : kFiles) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(std::filesystem::exists(dir / name));
      EXPECT_EQ(ReadWhole(dir / name), ReadWhole(std::filesystem::path(E2E_FILES) / name));
      struct stat st;
      ASSERT_EQ(stat((dir / name).c_str(), &st), 0);
      EXPECT_EQ(st.st_mtime, PackageTime());
    }
  }
  bool NothingInstalled() const { return !std::filesystem::exists(root_ / "c/APPS"); }
};

std::uint32_t Rgb(int r, int g, int b) { return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b); }

TEST_F(Install, TheNormalPathInstallsTheFilesAndTheGroup) {
  RunResult r = Run(kPrompt + "shot " + Shot("prompt.png") + "\nkey RETURN\n" + kFinish);
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectInstalled(C("APPS/MARLIN"));
  EXPECT_EQ(ReadWhole(C("WINDOWS/PROGMAN.INI")), "[Groups]\r\nGroup1=C:\\WINDOWS\\MARLINNO.GRP\r\n");
  std::string group = ReadWhole(C("WINDOWS/MARLINNO.GRP"));
  EXPECT_NE(group.find("Name=Marlin Notepad\r\n"), std::string::npos) << group;
  EXPECT_NE(group.find("Title=Marlin Notepad 2.1\r\nCommand=C:\\APPS\\MARLIN\\MNP.EXE\r\n"), std::string::npos)
      << group;
  EXPECT_NE(group.find("Title=Quick Tour\r\nCommand=C:\\APPS\\MARLIN\\QTOUR.EXE\r\n"), std::string::npos) << group;

  // The backdrop behind the prompt: blue bands from top to bottom at the
  // left edge, and the yellow banner in the top third.
  PngImage shot;
  ASSERT_TRUE(ReadPng(Shot("prompt.png"), &shot));
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 480);
  std::set<std::uint32_t> bands;
  std::uint32_t previous = 0xFF;
  for (int y = 30; y < 480; ++y) {
    std::uint32_t p = shot.At(4, y);
    ASSERT_EQ(p & 0xFFFF00, 0u) << "only blue at row " << y;
    EXPECT_LE(p, previous) << "darker downwards, row " << y;
    previous = p;
    bands.insert(p);
  }
  EXPECT_GE(bands.size(), 30u);
  EXPECT_EQ(shot.At(4, 479), Rgb(0, 0, 10));
  int yellow = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 640; ++x) yellow += shot.At(x, y) == Rgb(255, 255, 0);
  EXPECT_GT(yellow, 2000);

  // The mouse cursor starts at the centre of the screen: the arrow's tip and
  // its white inside; the corner shows the system-menu box, not the arrow.
  EXPECT_EQ(shot.At(320, 240), 0u);
  EXPECT_EQ(shot.At(321, 243), Rgb(255, 255, 255));
  EXPECT_NE(shot.At(1, 3), Rgb(255, 255, 255));
}

// While the files are copied, the meter shows the files done so far: the
// filled part blue, the rest white.
TEST_F(Install, TheMeterShowsTheFilesSoFar) {
  RunResult r = Run(kPrompt + "key RETURN\nwait-text \"MNP.EXE\"\nshot " + Shot("meter.png") + "\n" + kFinish);
  ASSERT_EQ(r.status, 0) << r.err;
  PngImage shot;
  ASSERT_TRUE(ReadPng(Shot("meter.png"), &shot));
  // The meter's top row inside its border: a run of blue, then of white.
  bool found = false;
  for (int y = 150; y < 400 && !found; ++y) {
    int x = 100;
    while (x < 540 && shot.At(x, y) != Rgb(0, 0, 255)) ++x;
    int blueStart = x;
    while (x < 540 && shot.At(x, y) == Rgb(0, 0, 255)) ++x;
    int whiteStart = x;
    while (x < 540 && shot.At(x, y) == Rgb(255, 255, 255)) ++x;
    int end = x;
    if (whiteStart - blueStart < 40 || end - whiteStart < 40) continue;
    found = true;
    double filled = double(whiteStart - blueStart) / double(end - blueStart);
    bool atAFifth = false;
    for (int k = 1; k < 5; ++k) atAFifth = atAFifth || std::abs(filled - k / 5.0) < 0.02;
    EXPECT_TRUE(atAFifth) << filled;
  }
  EXPECT_TRUE(found) << "no meter with a blue and a white part";
}

TEST_F(Install, CancelAtThePromptChangesNothing) {
  RunResult r = Run(kPrompt + "key ESCAPE\nwait-gone \"Marlin Notepad 2.1 - Installation\"\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(NothingInstalled());
  EXPECT_FALSE(std::filesystem::exists(C("WINDOWS/PROGMAN.INI")));
}

TEST_F(Install, ADestinationNotCreatedIsAskedAgain) {
  // Q: is not mounted. A click on the backdrop leaves the message in front
  // (its OK button can still be clicked in the active window); the prompt
  // comes back with the failed path, so Enter reports it again.
  RunResult r = Run(kPrompt + "key HOME\nkey DELETE\ntype \"Q\"\nkey RETURN\n"
                    "wait-text \"Could not create directory Q:\\APPS\\MARLIN\"\n"
                    "click 320 470\nclick \"OK\"\n" +
                    kPrompt + "key RETURN\n"
                    "wait-text \"Could not create directory Q:\\APPS\\MARLIN\"\nkey RETURN\n" + kPrompt +
                    "key ESCAPE\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(NothingInstalled());
}

TEST_F(Install, ADestinationLongerThan65CharactersIsRefused) {
  // Seven levels of eight characters make 65; an extension on the last one
  // two more. The prompt offers the path again, and without them it fits.
  std::string fits = "C:";
  for (char c : std::string("ABCDEFG")) fits += "\\" + std::string(8, c);
  ASSERT_EQ(fits.size(), 65u);
  std::string tooLong = fits + ".X";
  RunResult r = Run(kPrompt + "key DELETE\ntype \"" + tooLong + "\"\nkey RETURN\n"
                    "wait-text \"at most 65 characters\"\nkey RETURN\n" + kPrompt +
                    "key END\nkey BACK\nkey BACK\nkey RETURN\n" + kFinish);
  EXPECT_EQ(r.status, 0) << r.err;
  std::string dir = fits.substr(3);
  for (char& c : dir) if (c == '\\') c = '/';
  ExpectInstalled(C(dir));
}

// Whatever destination the prompt accepts, the group gets every item, and
// each names the file where it was written: the longest destination, one
// with the parentheses a DOS name may hold, a relative one (from the root,
// where the installer starts) and the root. (Levels DOS would cut to 8.3 are
// tested under Wine: this environment refuses them.)
TEST_F(Install, EveryDestinationThePromptTakesGetsTheWholeGroup) {
  std::string longest = "C:";
  for (char c : std::string("ABCDEFG")) longest += "\\" + std::string(8, c);
  ASSERT_EQ(longest.size(), 65u);
  const struct {
    std::string typed;
    std::string written;  // the folder the files are in, as the items name it
  } cases[] = {
      {longest, longest},
      {"C:\\MY(1)", "C:\\MY(1)"},
      {"APPS\\REL", "C:\\APPS\\REL"},
      {"C:\\", "C:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::filesystem::remove_all(C("WINDOWS"));
    RunResult r = Run(kPrompt + "key DELETE\ntype \"" + c.typed + "\"\nkey RETURN\n" + kFinish);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string folder = c.written.substr(std::min<std::size_t>(3, c.written.size()));
    for (char& ch : folder) if (ch == '\\') ch = '/';
    EXPECT_TRUE(std::filesystem::exists(C(folder).append("MNP.EXE"))) << folder;
    std::string group = ReadWhole(C("WINDOWS/MARLINNO.GRP"));
    EXPECT_NE(group.find("Title=Marlin Notepad 2.1\r\nCommand=" + c.written + "\\MNP.EXE\r\n"),
              std::string::npos) << group;
    EXPECT_NE(group.find("Title=Quick Tour\r\nCommand=" + c.written + "\\QTOUR.EXE\r\n"),
              std::string::npos) << group;
  }
}

// A message box found on a screenshot: its white client area, and the
// lines of text in it above the button. The mouse cursor, which has not
// moved from the centre of the screen, is left out.
struct BoxOnScreen {
  int left = 0, right = 0, top = 0, bottom = 0;  // the white area, right and bottom exclusive
  int textLines = 0;
};

BoxOnScreen FindBox(const PngImage& shot) {
  const std::uint32_t white = Rgb(255, 255, 255), black = 0, face = Rgb(192, 192, 192);
  BoxOnScreen box;
  for (int y = 25; y < shot.height; ++y) {  // the widest white run below the backdrop's caption
    for (int x = 0; x < shot.width;) {
      int start = x;
      while (x < shot.width && shot.At(x, y) == white) ++x;
      if (x - start > box.right - box.left) box = BoxOnScreen{start, x, y, y + 1, 0};
      if (x == start) ++x;
    }
  }
  while (box.top > 0 && shot.At(box.left, box.top - 1) == white) --box.top;
  while (box.bottom < shot.height && shot.At(box.left, box.bottom) == white) ++box.bottom;
  bool inLine = false;
  for (int y = box.top; y < box.bottom; ++y) {
    bool ink = false, button = false;  // the button: its face, or its outline's long black run
    int run = 0;
    for (int x = box.left; x < box.right; ++x) {
      bool cursor = x >= shot.width / 2 && x < shot.width / 2 + 16 && y >= shot.height / 2 &&
                    y < shot.height / 2 + 24;
      if (cursor) continue;
      run = shot.At(x, y) == black ? run + 1 : 0;
      ink = ink || run > 0;
      button = button || shot.At(x, y) == face || run > 30;
    }
    if (button) break;
    if (ink && !inLine) ++box.textLines;
    inLine = ink;
  }
  return box;
}

// Message boxes on the screen: as wide as their text needs, the same on a
// small and a large screen; a long path broken so that all of it shows in
// a box that stays on the screen.
TEST_F(Install, MessageBoxesFitTheirText) {
  std::string longPath = "Q:";
  for (char c : std::string("ABCDEFG")) longPath += "\\" + std::string(8, c);
  struct Row {
    const char* what;
    const char* screen;
    std::string script;
    int lines;
  };
  const Row rows[] = {
      {"the completion message at 640x480", "640x480",
       kPrompt + "key RETURN\nwait-text \"The installation finished.\" 60\n", 1},
      {"the completion message at 1024x768", "1024x768",
       kPrompt + "key RETURN\nwait-text \"The installation finished.\" 60\n", 1},
      {"a long path", "640x480",
       kPrompt + "key DELETE\ntype \"" + longPath + "\"\nkey RETURN\nwait-text \"Could not create\"\n", 3},
  };
  std::vector<int> widths;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::filesystem::remove_all(C("APPS"));
    std::string shotFile = Shot("box.png");
    RunResult run = Run(r.script + "shot " + shotFile + "\nkey RETURN\n" +
                            (r.lines == 3 ? kPrompt + "key ESCAPE\n" : ""),
                        {{"WIN16_SCREEN", r.screen}});
    ASSERT_EQ(run.status, 0) << run.err;
    PngImage shot;
    ASSERT_TRUE(ReadPng(shotFile, &shot));
    BoxOnScreen box = FindBox(shot);
    int width = box.right - box.left;
    widths.push_back(width);
    EXPECT_GT(box.left, 0);
    EXPECT_LT(box.right, shot.width);
    EXPECT_NEAR(box.left, shot.width - box.right, 2) << "centred";
    EXPECT_EQ(box.textLines, r.lines);
    if (r.lines == 1) {
      EXPECT_LT(width, 300) << "not five eighths of the screen";
    }
  }
  EXPECT_EQ(widths[0], widths[1]);
}

TEST_F(Install, ADamagedPackageIsReportedWithItsPath) {
  // The third file's data (QTOUR.EXE) loses one byte's worth of truth.
  std::string installer = ReadWhole(E2E_INSTALLER);
  std::string qtour = ReadWhole(std::filesystem::path(E2E_FILES) / "QTOUR.EXE");
  std::size_t at = installer.rfind(qtour);
  ASSERT_NE(at, std::string::npos);
  installer[at + 10] ^= 0x20;
  WriteWhole(root_ / "inst/SETUP", installer);
  chmod((root_ / "inst/SETUP").c_str(), 0755);
  RunResult r = Run(kPrompt + "key RETURN\n"
                    "wait-text \"The package A:\\SETUP is damaged or was made for another product.\"\n"
                    "key RETURN\nwait-gone \"Marlin Notepad 2.1 - Installation\"\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(C("APPS/MARLIN/MNP.EXE"))) << "files before it stay";
  EXPECT_FALSE(std::filesystem::exists(C("APPS/MARLIN/README.TXT"))) << "nothing after it";
  EXPECT_FALSE(std::filesystem::exists(C("WINDOWS/MARLINNO.GRP"))) << "no group";
}

// A file that cannot be made, or written whole, is a failure named by its
// path: no completion message and no group.
TEST_F(Install, AFileNotWrittenIsReportedByName) {
  std::filesystem::create_directories(C("APPS/MARLIN/README.TXT"));  // a folder in the way
  RunResult r = Run(kPrompt + "key RETURN\n"
                    "wait-text \"Setup could not create the file C:\\APPS\\MARLIN\\README.TXT.\"\n"
                    "key RETURN\nwait-gone \"Marlin Notepad 2.1 - Installation\"\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(C("APPS/MARLIN/QTOUR.EXE"))) << "files before it stay";
  EXPECT_FALSE(std::filesystem::exists(C("APPS/MARLIN/WELCOME.MNP"))) << "nothing after it";
  EXPECT_FALSE(std::filesystem::exists(C("WINDOWS/MARLINNO.GRP"))) << "no group";

  std::filesystem::remove_all(C("APPS"));
  fileSizeLimit_ = 100;  // the first file, LICENSE.TXT, has 278 bytes
  r = Run(kPrompt + "key RETURN\n"
          "wait-text \"Setup could not write C:\\APPS\\MARLIN\\LICENSE.TXT. The disk may be full.\"\n"
          "key RETURN\nwait-gone \"Marlin Notepad 2.1 - Installation\"\n");
  fileSizeLimit_ = -1;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(C("APPS/MARLIN/MNP.EXE")));
  EXPECT_FALSE(std::filesystem::exists(C("WINDOWS/MARLINNO.GRP"))) << "no group";
}

// Installed into its own folder, a separate package that holds entries named
// like itself and like the installer leaves both as they are.
TEST_F(Install, PackageAndInstallerAreNeverOverwritten) {
  Place(E2E_PROGRAM);  // no embedded package: MARLN.PKG beside it is read
  std::filesystem::create_directories(root_ / "files");
  WriteWhole(root_ / "files/marln.pkg", "not the package");
  WriteWhole(root_ / "files/setup", "not the installer");
  std::filesystem::copy_file(std::filesystem::path(E2E_FILES) / "MNP.EXE", root_ / "files/mnp.exe");
  RunResult made = RunProgram(SPK_PROGRAM,
                              {"create", "--id", "VANTROQ4826", P("inst/MARLN.PKG"),
                               P("files/marln.pkg"), P("files/setup"), P("files/mnp.exe")},
                              scratch_);
  ASSERT_EQ(made.status, 0) << made.err;
  std::string package = ReadWhole(root_ / "inst/MARLN.PKG");
  std::string program = ReadWhole(root_ / "inst/SETUP");
  RunResult r = Run(kPrompt + "key DELETE\ntype \"A:\\\"\nkey RETURN\n" + kFinish);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadWhole(root_ / "inst/MARLN.PKG"), package);
  EXPECT_EQ(ReadWhole(root_ / "inst/SETUP"), program);
  EXPECT_EQ(ReadWhole(root_ / "inst/MNP.EXE"), ReadWhole(std::filesystem::path(E2E_FILES) / "MNP.EXE"));
}

TEST_F(Install, WithoutAPackageTheSeparateOneIsUsed) {
  Place(E2E_PROGRAM);  // the program alone, without its package
  RunResult r = Run(kPrompt + "key RETURN\n"
                    "wait-text \"Setup could not open the package file\"\n"
                    "wait-text \"A:\\MARLN.PKG.\"\nkey RETURN\n"
                    "wait-gone \"Marlin Notepad 2.1 - Installation\"\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(C("APPS/MARLIN/MNP.EXE")));
  EXPECT_TRUE(std::filesystem::is_directory(C("APPS/MARLIN"))) << "the destination was created";

  std::filesystem::copy_file(E2E_PACKAGE, root_ / "inst/MARLN.PKG");
  r = Run(kPrompt + "key RETURN\n" + kFinish);
  EXPECT_EQ(r.status, 0) << r.err;
  ExpectInstalled(C("APPS/MARLIN"));
}

// A run whose script fails while a message box shows ends with the
// script's exit code, leaving nothing of the installer's behind (the
// sanitizer build's leak check would make it 1 otherwise).
TEST_F(Install, AScriptFailedAtAMessageStopsTheRun) {
  // At the note on a destination too long, then (no package) at the
  // package-open message.
  RunResult r = Run(kPrompt + "key DELETE\ntype \"C:\\" + std::string(70, 'X') + "\"\nkey RETURN\n"
                    "wait-text \"at most 65 characters\"\nwait-text \"never shown\" 1\n");
  EXPECT_EQ(r.status, 124) << r.err;
  EXPECT_EQ(r.err.find("leak"), std::string::npos) << r.err;
  Place(E2E_PROGRAM);
  r = Run(kPrompt + "key RETURN\nwait-text \"Setup could not open the package file\"\n"
          "wait-text \"The installation finished.\" 1\n");
  EXPECT_EQ(r.status, 124) << r.err;
  EXPECT_EQ(r.err.find("leak"), std::string::npos) << r.err;
}

// An installed file that is another name of a file outside the drive is
// replaced; the file outside keeps its content.
TEST_F(Install, AHardLinkedFileIsReplacedNotWritten) {
  WriteWhole(root_ / "victim.txt", "untouched");
  std::filesystem::create_directories(C("APPS/MARLIN"));
  ASSERT_EQ(link((root_ / "victim.txt").c_str(), C("APPS/MARLIN/README.TXT").c_str()), 0);
  RunResult r = Run(kPrompt + "key RETURN\n" + kFinish);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadWhole(root_ / "victim.txt"), "untouched");
  ExpectInstalled(C("APPS/MARLIN"));
}

// The sample's ready script for unattended installs: it types the
// destination over the default and succeeds only at the completion message;
// when an error's message box comes instead, the run ends with 124.
TEST_F(Install, TheUnattendedScriptInstallsOrEndsWith124) {
  std::string script = ReadWhole(E2E_UNATTENDED);
  ASSERT_NE(script.find("type \"C:\\APPS\\MARLIN\"\n"), std::string::npos);
  script.replace(script.find("type \"C:\\APPS\\MARLIN\""), 21, "type \"C:\\TOOLS\\MN\"");
  RunResult r = Run(script);
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectInstalled(C("TOOLS/MN"));

  Place(E2E_PROGRAM);  // without its package: the open error comes instead
  r = Run(script);
  EXPECT_EQ(r.status, 124);
  EXPECT_NE(r.err.find("wait-text \"The installation finished.\" timed out"), std::string::npos)
      << r.err;
}

TEST_F(Install, ProgramManagerIsStartedWhenItDoesNotRun) {
  RunResult r = Run(kPrompt + "key RETURN\n" + kFinish, {{"WIN16_SHELL", "none"}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(ReadWhole(C("WINDOWS/MARLINNO.GRP")).find("Command=C:\\APPS\\MARLIN\\QTOUR.EXE"), std::string::npos);
}

TEST_F(Install, AnotherDriveAndExistingFiles) {
  std::filesystem::create_directories(root_ / "d/TOOLS");
  WriteWhole(root_ / "d/TOOLS/MNP.EXE", "an older version");
  RunResult r = Run(kPrompt + "key DELETE\ntype \"d:\\tools\"\nkey RETURN\n" + kFinish,
                    {{"WIN16_DRIVE_D", (root_ / "d").string()}});
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectInstalled(root_ / "d/TOOLS");
  EXPECT_NE(ReadWhole(C("WINDOWS/MARLINNO.GRP")).find("Command=D:\\TOOLS\\MNP.EXE"), std::string::npos);
}

}  // namespace
