// The installer as a program of its own when the host cannot give it what
// it needs: no thread for a task, too little address space, no desktop for
// the window it was asked to show. Each run ends promptly with a message
// that says what was missing and its exit status, never by an abort or a
// wait for ever, and installs nothing; a window that was only the default
// gives way to a headless run.
#include <sys/resource.h>
#include <unistd.h>

#include "e2e.h"
#include "support/sanitizer.h"

namespace {

const std::string kScript =
    "wait \"Marlin Notepad 2.1 - Installation\"\nkey RETURN\n"
    "wait-text \"The installation finished.\" 60\nkey RETURN\n";

class HostFailures : public InstallerRun {
 protected:
  void SetUp() override {
    InstallerRun::SetUp();
    Place(E2E_INSTALLER);
    WriteWhole(root_ / "run.script", kScript);
  }
  RunResult RunUnder(const ChildLimits& lim, std::map<std::string, std::optional<std::string>> env = {}) {
    env.emplace("WIN16_DISPLAY", "headless");
    env.emplace("WIN16_DRIVE_C", (root_ / "c").string());
    env.emplace("WIN16_SCRIPT", (root_ / "run.script").string());
    env.emplace("WIN16_SHELL", "progman");
    env.emplace("WIN16_SCREEN", std::nullopt);
    return RunLimited((root_ / "inst/SETUP").string(), {}, scratch_, env, lim);
  }
  bool NothingInstalled() const { return !std::filesystem::exists(root_ / "c/APPS"); }
};

// RLIMIT_NPROC is not enforced for root: as root the child becomes the
// unprivileged user "nobody" first, with the folders opened to it.
TEST_F(HostFailures, NoThreadForATaskEndsTheRunWith1) {
  ChildLimits lim;
  if (geteuid() == 0) {
    lim.uid = 65534;
    lim.gid = 65534;
    for (const char* rel : {"", "inst", ".scratch"}) chmod((root_ / rel).c_str(), 0755);
    chmod((root_ / "c").c_str(), 0777);
  }
  // One process for the user: the program itself, so no thread can be made.
  lim.limits = {{RLIMIT_NPROC, 1}};
  RunResult r = RunUnder(lim);
  ASSERT_FALSE(r.killed) << r.err;
  EXPECT_EQ(r.signal, 0) << r.err;
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("win16: cannot start a task: no thread could be made ("), std::string::npos) << r.err;
  EXPECT_TRUE(NothingInstalled());
}

// Too little address space for a thread's stack, or for the screen: the run
// ends with status 1 and a message that says which, never by SIGABRT.
// AddressSanitizer's shadow memory cannot live under such a limit, so its
// build leaves these runs out.
TEST_F(HostFailures, TooLittleAddressSpaceEndsWith1) {
  INS_SKIP_ADDRESS_LIMITS_UNDER_SANITIZER();
  for (rlim_t mb : {10, 16, 24}) {
    SCOPED_TRACE(std::to_string(mb) + " MB");
    RunResult r = RunUnder({{{RLIMIT_AS, mb << 20}}});
    ASSERT_FALSE(r.killed) << r.err;
    EXPECT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(r.err.find("no thread could be made") != std::string::npos ||
                r.err.find("out of memory") != std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("terminate called"), std::string::npos) << r.err;
    EXPECT_TRUE(NothingInstalled());
  }
}

// A machine with a console display (KMS) can show SDL's window without a
// desktop; the cases below need one with none.
bool ConsoleDisplayThere() { return access("/dev/dri/card0", F_OK) == 0; }

// SDL's start loads D-Bus, which keeps a block to the end of the process;
// a sanitizer build's leak check is told that one is not ours.
std::string LeakSuppressions(const std::filesystem::path& dir) {
  WriteWhole(dir / "lsan.supp", "leak:libdbus-1.so\n");
  return "suppressions=" + (dir / "lsan.supp").string();
}

TEST_F(HostFailures, AWindowWithoutADesktopEndsWith2) {
  if (ConsoleDisplayThere()) GTEST_SKIP() << "a console display (/dev/dri/card0) can show a window here";
  ChildLimits lim;
  lim.guardSeconds = 60;
  RunResult r = RunUnder(lim, {{"WIN16_DISPLAY", "window"},
                               {"DISPLAY", std::nullopt},
                               {"WAYLAND_DISPLAY", std::nullopt},
                               {"SDL_VIDEODRIVER", std::nullopt},
                               {"LSAN_OPTIONS", LeakSuppressions(root_)},
                               {"WIN16_SCRIPT", std::nullopt}});
  ASSERT_FALSE(r.killed) << "the run waited for a window nobody sees: " << r.err;
  EXPECT_EQ(r.signal, 0) << r.err;
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("WIN16_DISPLAY=window, but no window could be opened"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("set WIN16_DISPLAY=headless"), std::string::npos) << r.err;
  EXPECT_TRUE(NothingInstalled());
}

// $DISPLAY names a desktop that does not answer: the window was only the
// default, so the run goes on headless, by its script, and installs.
TEST_F(HostFailures, NoDesktopMakesTheDefaultHeadless) {
  if (ConsoleDisplayThere()) GTEST_SKIP() << "a console display (/dev/dri/card0) can show a window here";
  ChildLimits lim;
  lim.guardSeconds = 60;
  RunResult r = RunUnder(lim, {{"WIN16_DISPLAY", std::nullopt},
                               {"DISPLAY", ":987"},
                               {"WAYLAND_DISPLAY", std::nullopt},
                               {"LSAN_OPTIONS", LeakSuppressions(root_)},
                               {"SDL_VIDEODRIVER", std::nullopt}});
  ASSERT_FALSE(r.killed) << r.err;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("no window could be opened; running headless instead"), std::string::npos) << r.err;
  EXPECT_FALSE(NothingInstalled());
}

}  // namespace
