// Running a built installer as the user does: a program of its own, headless,
// with a script as its input, drive C: (and others) in a fresh folder.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "tools/spk/spkrun.h"

class InstallerRun : public SpkFixture {
 protected:
  void SetUp() override {
    SpkFixture::SetUp();
    std::filesystem::create_directories(root_ / "c");
    std::filesystem::create_directories(root_ / "inst");
  }

  // Places a file as the installer in the installer's folder (drive A:).
  void Place(const std::string& from, const std::string& name = "SETUP") {
    std::filesystem::copy_file(from, root_ / "inst" / name, std::filesystem::copy_options::overwrite_existing);
    chmod((root_ / "inst" / name).c_str(), 0755);
  }

  // Runs the installer placed as SETUP with the script. The environment's
  // accounting must find nothing left behind by the installer.
  RunResult Run(const std::string& script, std::map<std::string, std::optional<std::string>> env = {}) {
    env = Environment(script, env);
    // A file size limit stands for a full disk: the run's writes beyond it
    // fail (the signal they would raise is ignored, as the run inherits).
    struct rlimit saved {};
    void (*oldHandler)(int) = SIG_DFL;
    if (fileSizeLimit_ >= 0) {
      getrlimit(RLIMIT_FSIZE, &saved);
      oldHandler = signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit = saved;
      limit.rlim_cur = static_cast<rlim_t>(fileSizeLimit_);
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    RunResult r = RunProgram((root_ / "inst/SETUP").string(), {}, scratch_, env);
    if (fileSizeLimit_ >= 0) {
      setrlimit(RLIMIT_FSIZE, &saved);
      signal(SIGXFSZ, oldHandler);
    }
    EXPECT_EQ(r.err.find("ended leaving"), std::string::npos) << r.err;
    return r;
  }

  // The environment of a run of the script: headless, drive C: in the
  // test's folder, Program Manager running; env adds to it or changes it.
  std::map<std::string, std::optional<std::string>> Environment(
      const std::string& script, std::map<std::string, std::optional<std::string>> env = {}) {
    WriteWhole(root_ / "run.script", script);
    env.emplace("WIN16_DISPLAY", "headless");
    env.emplace("WIN16_DRIVE_C", (root_ / "c").string());
    env.emplace("WIN16_SCRIPT", (root_ / "run.script").string());
    env.emplace("WIN16_SHELL", "progman");
    env.emplace("WIN16_SCREEN", std::nullopt);
    return env;
  }

  std::filesystem::path C(const std::string& rel) const { return root_ / "c" / rel; }
  long fileSizeLimit_ = -1;  // bytes a file of the run may have; -1: no limit
  std::string Shot(const std::string& name) const { return (root_ / name).string(); }
};
