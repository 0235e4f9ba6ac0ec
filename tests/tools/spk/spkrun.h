// Runs the spk program (or another one) as a child process with its own
// environment changes and working folder, and gives back its exit status and
// what it wrote; and a fixture with a fresh temporary folder per test.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/childargs.h"

struct RunResult {
  int status = -1;  // the exit status, or -1 when the child did not exit
  int signal = 0;   // the signal that ended the child, or 0
  bool killed = false;  // the harness ended a child that ran past its limit
  std::string out;
  std::string err;
};

inline std::string ReadWhole(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline void WriteWhole(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs program with args. env maps names to values; a value of nullopt
// removes the variable. Output is captured through files in scratch.
inline RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                            const std::filesystem::path& scratch,
                            const std::map<std::string, std::optional<std::string>>& env = {},
                            const std::string& cwd = "") {
  ChildArgs child(program, args, env);

  std::string outPath = (scratch / ".run-out").string();
  std::string errPath = (scratch / ".run-err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid;
  RunResult r;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, child.argv.data(), child.envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    r.err = std::string("spawn failed: ") + std::strerror(rc);
    return r;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadWhole(outPath);
  r.err = ReadWhole(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return r;
}

// What a child runs under: resource limits set in the child before it
// starts the program (so the test process keeps its own), an unprivileged
// user to become first (-1: stay), and how long the harness lets it run
// before it ends it (a guard against a hang, not a measure).
struct ChildLimits {
  std::vector<std::pair<int, rlim_t>> limits;  // RLIMIT_AS, RLIMIT_NOFILE, ...
  long uid = -1;
  long gid = -1;
  int guardSeconds = 120;
};

// Runs program as RunProgram does, under limits. The child is made with
// fork, and between fork and exec it makes only async-signal-safe calls.
inline RunResult RunLimited(const std::string& program, const std::vector<std::string>& args,
                            const std::filesystem::path& scratch,
                            const std::map<std::string, std::optional<std::string>>& env,
                            const ChildLimits& lim) {
  ChildArgs child(program, args, env);
  std::string outPath = (scratch / ".run-out").string();
  std::string errPath = (scratch / ".run-err").string();
  int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  RunResult r;
  if (out < 0 || err < 0 || in < 0) {
    if (out >= 0) close(out);
    if (err >= 0) close(err);
    if (in >= 0) close(in);
    r.err = "cannot open the output files";
    return r;
  }
  // Whoever the child becomes must be able to write them.
  if (lim.uid >= 0 && (fchown(out, uid_t(lim.uid), gid_t(lim.gid)) != 0 ||
                       fchown(err, uid_t(lim.uid), gid_t(lim.gid)) != 0)) {
    r.err = std::string("cannot hand the output files over: ") + std::strerror(errno);
  }
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Only the standard streams go with it: a descriptor the test inherited
    // (from ctest) must not count against a descriptor limit.
    close_range(3, ~0U, 0);
    if (lim.gid >= 0 && (setgroups(0, nullptr) != 0 || setgid(gid_t(lim.gid)) != 0)) _exit(126);
    if (lim.uid >= 0 && setuid(uid_t(lim.uid)) != 0) _exit(126);
    for (const auto& [resource, value] : lim.limits) {
      struct rlimit rl = {value, value};
      if (setrlimit(resource, &rl) != 0) _exit(126);
    }
    execve(program.c_str(), child.argv.data(), child.envp.data());
    _exit(127);
  }
  close(in);
  close(out);
  close(err);
  if (pid < 0) {
    r.err = std::string("fork failed: ") + std::strerror(errno);
    return r;
  }
  int status = 0;
  for (long waited = 0;; ++waited) {
    pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) break;
    if (got < 0 && errno != EINTR) break;
    if (waited == long(lim.guardSeconds) * 100) {
      kill(pid, SIGKILL);
      r.killed = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.signal = WIFSIGNALED(status) && !r.killed ? WTERMSIG(status) : 0;
  r.out = ReadWhole(outPath);
  r.err = ReadWhole(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return r;
}

// A fresh temporary folder per test, removed afterwards.
class SpkFixture : public ::testing::Test {
 public:
  void SetUp() override {
    char templ[] = "/tmp/spk-test-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    root_ = templ;
    scratch_ = root_ / ".scratch";
    std::filesystem::create_directories(scratch_);
  }
  void TearDown() override {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(root_, ec);
  }

  // Runs spk; SOURCE_DATE_EPOCH is removed unless env sets it.
  RunResult Spk(const std::vector<std::string>& args,
                std::map<std::string, std::optional<std::string>> env = {},
                const std::string& cwd = "") {
    if (env.count("SOURCE_DATE_EPOCH") == 0) env["SOURCE_DATE_EPOCH"] = std::nullopt;
    return RunProgram(SPK_PROGRAM, args, scratch_, env, cwd);
  }

  std::string P(const std::string& rel) const { return (root_ / rel).string(); }

  // The names in a folder (not recursive), sorted, hidden scratch left out.
  std::vector<std::string> Names(const std::string& rel) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(root_ / rel)) {
      std::string n = e.path().filename().string();
      if (n != ".scratch") names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path root_;
  std::filesystem::path scratch_;
};

// Sets a file's modification time (seconds and nanoseconds since 1970).
inline void SetMtime(const std::string& path, long long seconds, long nanoseconds = 0) {
  struct timespec times[2];
  times[0].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_nsec = nanoseconds;
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}
