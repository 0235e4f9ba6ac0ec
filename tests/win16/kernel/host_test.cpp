// The host entry: settings from the environment, drives, the module's own
// path, the command line and the exit code.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "win16/dosmount.h"
#include "win16/hostmain.h"
#include "win16/hostsettings.h"
#include "win16/win16test.h"

using namespace w16test;

namespace {

// Runs each test under a controlled process environment: SetUp saves and clears the variables
// listed there and points HOME at a new temporary folder, and TearDown puts the old values back.
// The tests then set single variables and go one of two ways. Main builds an argv and calls
// Win16HostMain for a whole run, whose task reports through gSeen, while the later tests call
// Win16ReadSettings and look at the parsed result alone.
class HostTest : public Win16Test {
 protected:
  void SetUp() override {
    Win16Test::SetUp();
    char tmpl[] = "/tmp/win16hostXXXXXX";
    dir_ = mkdtemp(tmpl);
    // A variable that a test changes must be in this list, since TearDown restores only the names
    // saved here; one left out would leak into later tests.
    for (const char* v : {"WIN16_DISPLAY", "WIN16_SCREEN", "WIN16_DRIVE_C", "WIN16_DRIVE_D", "WIN16_SCRIPT",
                          "WIN16_SHELL", "WIN16_HEADLESS_FRAMES", "WIN16_BITMAP_FONT_DIR", "DISPLAY",
                          "WAYLAND_DISPLAY", "HOME"}) {
      const char* old = std::getenv(v);
      // The value is copied before unsetenv can invalidate the pointer. An empty optional keeps
      // "was unset" apart from "was set to an empty string", so TearDown knows whether to unset or
      // set.
      saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(v);
    }
    setenv("WIN16_DISPLAY", "headless", 1);
    setenv("WIN16_SHELL", "none", 1);
    // The default drive C lies under HOME, so a run creates it inside the temporary folder and not
    // in the user's own.
    setenv("HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    std::system(("rm -rf '" + dir_ + "'").c_str());
    Win16Test::TearDown();
  }
  std::string dir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::string gSeen;

// The argv pointers point into args, which is held by value and so outlives the call. The first
// entry is the program name; the command line starts with the second.
int Main(const char* module, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return Win16HostMain(int(argv.size()), argv.data(), module);
}

TEST_F(HostTest, RunsTheModuleAndExitsWithTheLowByte) {
  setenv("WIN16_SCREEN", "800x600", 1);
  gSeen.clear();
  Win16RegisterModuleFn("HOSTAPP", [](HINSTANCE hinst, HINSTANCE prev, LPSTR cmd, int show) {
    char path[80];
    GetModuleFileName(hinst, path, sizeof path);
    gSeen = std::string(path, 3) + "|" + cmd + "|" + std::to_string(show) + "|" + std::to_string(prev) + "|" +
            std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" + std::to_string(GetSystemMetrics(SM_CYSCREEN)) +
            "|" + DosDriveFolder('C');
    // 0x1FF is 511; its low byte, 0xFF or 255, is what the host entry returns.
    return 0x1FF;
  });
  EXPECT_EQ(0xFF, Main("HOSTAPP", {"prog", "one", "two"}));
  EXPECT_EQ("A:\\|one two|1|0|800x600|" + dir_ + "/.local/share/win16/drive_c", gSeen);
  struct stat st;
  // SetUp made only dir_, so the run itself must have created the drive folder.
  EXPECT_EQ(0, stat((dir_ + "/.local/share/win16/drive_c").c_str(), &st));
}

TEST_F(HostTest, BadSettingsEndTheProgramWithExitCodeTwo) {
  // The module has to be registered, because an unknown one also gives 2, as the last check shows.
  Win16RegisterModuleFn("HOSTAPP", [](HINSTANCE, HINSTANCE, LPSTR, int) {
    ADD_FAILURE() << "the program ran with bad settings";
    return 0;
  });
  // An existing path that is no folder, for the settings that need one; the script case does the
  // reverse and names a folder.
  std::string file = dir_ + "/file";
  std::fclose(std::fopen(file.c_str(), "w"));
  struct Case {
    const char* var;
    std::string value;
  } cases[] = {
      {"WIN16_SCREEN", "big"},
      {"WIN16_SCREEN", "100x100"},
      {"WIN16_DISPLAY", "printer"},
      {"WIN16_SHELL", "explorer"},
      {"WIN16_DRIVE_C", "/no/such/folder"},
      {"WIN16_DRIVE_D", "/no/such/folder"},
      {"WIN16_DRIVE_D", file},
      {"WIN16_SCRIPT", "/no/such/script.txt"},
      {"WIN16_SCRIPT", dir_},
      {"WIN16_HEADLESS_FRAMES", "/no/such/folder"},
      {"WIN16_HEADLESS_FRAMES", file},
      {"WIN16_BITMAP_FONT_DIR", "/no/such/folder"},
  };
  for (const Case& c : cases) {
    std::string setting = std::string(c.var) + "=" + c.value;
    SCOPED_TRACE(setting);
    setenv(c.var, c.value.c_str(), 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(2, Main("HOSTAPP", {"prog"}));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(setting), std::string::npos);
    unsetenv(c.var);
    // Two of the cases overwrite these and the line above unsets them, so both are set again; each
    // case then fails through its own variable only.
    setenv("WIN16_DISPLAY", "headless", 1);
    setenv("WIN16_SHELL", "none", 1);
  }
  EXPECT_EQ(2, Main("NOTLINKED", {"prog"}));
}

// The window is the default where the host has a desktop; a display named
// in WIN16_DISPLAY is asked for, and a window that cannot open then stops
// the program instead of falling back to headless.
TEST_F(HostTest, TheDisplayFollowsItsSettingAndTheHostDesktop) {
  unsetenv("WIN16_DISPLAY");
  // A nullptr leaves the variable unset, while "" sets it empty; both are expected to count as not
  // given.
  struct Case {
    const char* setting;
    const char* x11;
    const char* wayland;
    const char* display;
    bool asked;
  } cases[] = {
      {nullptr, nullptr, nullptr, "headless", false},
      {"", nullptr, nullptr, "headless", false},
      {nullptr, ":42", nullptr, "window", false},
      {nullptr, nullptr, "wayland-0", "window", false},
      {"", "", "", "headless", false},
      {"headless", ":42", nullptr, "headless", true},
      {"window", nullptr, nullptr, "window", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting ? c.setting : "(unset)") + " " + (c.x11 ? c.x11 : "-") + " " +
                 (c.wayland ? c.wayland : "-"));
    auto set = [](const char* var, const char* value) {
      if (value) setenv(var, value, 1);
      else unsetenv(var);
    };
    set("WIN16_DISPLAY", c.setting);
    set("DISPLAY", c.x11);
    set("WAYLAND_DISPLAY", c.wayland);
    Win16Settings settings;
    ASSERT_TRUE(Win16ReadSettings(&settings));
    EXPECT_EQ(settings.display.display, c.display);
    EXPECT_EQ(settings.display.displayAsked, c.asked);
  }
}

// What the settings name reaches the display and the drives as given.
TEST_F(HostTest, SettingsAreReadAsGiven) {
  std::string script = dir_ + "/run.script";
  std::fclose(std::fopen(script.c_str(), "w"));
  // The capital X is deliberate: the size is accepted with either case of the letter.
  setenv("WIN16_SCREEN", "800X600", 1);
  setenv("WIN16_SCRIPT", script.c_str(), 1);
  setenv("WIN16_HEADLESS_FRAMES", dir_.c_str(), 1);
  setenv("WIN16_DRIVE_D", dir_.c_str(), 1);
  Win16Settings settings;
  ASSERT_TRUE(Win16ReadSettings(&settings));
  EXPECT_EQ(settings.display.width, 800);
  EXPECT_EQ(settings.display.height, 600);
  EXPECT_EQ(settings.display.script, script);
  EXPECT_EQ(settings.display.frames, dir_);
  EXPECT_EQ(settings.shell, "none");
  // Drives are indexed by letter, so D is entry 3.
  EXPECT_EQ(settings.drives['D' - 'A'], dir_);
  EXPECT_EQ(settings.drives['C' - 'A'], dir_ + "/.local/share/win16/drive_c");
  // Set here with WIN16_DRIVE_C unset and the default path in use; a missing folder named in that
  // variable is refused instead.
  EXPECT_TRUE(settings.createDriveC);
  EXPECT_EQ(settings.drives['E' - 'A'], "");
}

}  // namespace
