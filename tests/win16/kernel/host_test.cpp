// The host entry: settings from the environment, drives, the module's own
// path, the command line and the exit code.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "win16/dosmount.h"
#include "win16/hostmain.h"
#include "win16/win16test.h"

using namespace w16test;

namespace {

class HostTest : public Win16Test {
 protected:
  void SetUp() override {
    Win16Test::SetUp();
    char tmpl[] = "/tmp/win16hostXXXXXX";
    dir_ = mkdtemp(tmpl);
    for (const char* v : {"WIN16_DISPLAY", "WIN16_SCREEN", "WIN16_DRIVE_C", "WIN16_DRIVE_D", "WIN16_SCRIPT",
                          "WIN16_SHELL", "HOME"}) {
      const char* old = std::getenv(v);
      saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(v);
    }
    setenv("WIN16_DISPLAY", "headless", 1);
    setenv("WIN16_SHELL", "none", 1);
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

int Main(const char* module, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return Win16HostMain(int(argv.size()), argv.data(), module);
}

TEST_F(HostTest, RunsTheModuleWithItsArgumentsOnItsDrivesAndExitsWithTheLowByte) {
  setenv("WIN16_SCREEN", "800x600", 1);
  gSeen.clear();
  Win16RegisterModuleFn("HOSTAPP", [](HINSTANCE hinst, HINSTANCE prev, LPSTR cmd, int show) {
    char path[80];
    GetModuleFileName(hinst, path, sizeof path);
    gSeen = std::string(path, 3) + "|" + cmd + "|" + std::to_string(show) + "|" + std::to_string(prev) + "|" +
            std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" + std::to_string(GetSystemMetrics(SM_CYSCREEN)) +
            "|" + DosDriveFolder('C');
    return 0x1FF;
  });
  EXPECT_EQ(0xFF, Main("HOSTAPP", {"prog", "one", "two"}));
  EXPECT_EQ("A:\\|one two|1|0|800x600|" + dir_ + "/.local/share/win16/drive_c", gSeen);
  struct stat st;
  EXPECT_EQ(0, stat((dir_ + "/.local/share/win16/drive_c").c_str(), &st));
}

TEST_F(HostTest, BadSettingsEndTheProgramWithExitCodeTwo) {
  Win16RegisterModuleFn("HOSTAPP", [](HINSTANCE, HINSTANCE, LPSTR, int) {
    ADD_FAILURE() << "the program ran with bad settings";
    return 0;
  });
  struct Case {
    const char* var;
    const char* value;
  } cases[] = {
      {"WIN16_SCREEN", "big"},
      {"WIN16_SCREEN", "100x100"},
      {"WIN16_DISPLAY", "printer"},
      {"WIN16_SHELL", "explorer"},
      {"WIN16_DRIVE_C", "/no/such/folder"},
      {"WIN16_DRIVE_D", "/no/such/folder"},
      {"WIN16_SCRIPT", "/no/such/script.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.var) + "=" + c.value);
    setenv(c.var, c.value, 1);
    EXPECT_EQ(2, Main("HOSTAPP", {"prog"}));
    unsetenv(c.var);
    setenv("WIN16_DISPLAY", "headless", 1);
    setenv("WIN16_SHELL", "none", 1);
  }
  EXPECT_EQ(2, Main("NOTLINKED", {"prog"}));
}

}  // namespace
