// Runs a program (spk, an installer) as a child process and kills it with a
// real signal at a chosen point of writing one file: the killpoint library
// (killpoint.cpp, preloaded) holds the program still there and tells the
// test, which then sends the signal from outside.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/childargs.h"

struct KillPoint {
  std::string name;  // the file's last path component, as the host spells it,
                     // or "DIR/*": any file in a folder DIR, unnamed ones too
  int nth = 1;       // which file of that name, 1 for the first written
  long long at = 0;  // stop before the write that takes it beyond this many bytes
  std::string call;  // instead: stop before the nth call of linkat, renameat2 or unlinkat
  bool noTmpFile = false;  // the program can make no file without a name
};

struct KillResult {
  bool reached = false;  // the program stopped at the point and was killed there
  int signal = 0;        // the signal that ended it, 0 when it exited
  std::string problem;   // what went wrong otherwise
};

// Runs program with args (env as for RunProgram: nullopt removes a name),
// stdout and stderr to /dev/null, and kills it with sig at the point.
inline KillResult RunAndKillAt(const std::string& program, const std::vector<std::string>& args,
                               std::map<std::string, std::optional<std::string>> env,
                               const KillPoint& point, int sig) {
  KillResult result;
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    result.problem = std::strerror(errno);
    return result;
  }
  constexpr int kChildFd = 50;
  std::string asan;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0) asan = std::string(*e + 13) + ":";
  env["LD_PRELOAD"] = KILLPOINT_LIBRARY;
  // The preloaded library comes before the sanitizer's run-time.
  env["ASAN_OPTIONS"] = asan + "verify_asan_link_order=0";
  env["KILLPOINT_NAME"] = point.name;
  env["KILLPOINT_NTH"] = std::to_string(point.nth);
  env["KILLPOINT_AT"] = std::to_string(point.at);
  env["KILLPOINT_FD"] = std::to_string(kChildFd);
  if (!point.call.empty()) env["KILLPOINT_CALL"] = point.call;
  if (point.noTmpFile) env["KILLPOINT_NO_TMPFILE"] = "1";
  ChildArgs child(program, args, env);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], kChildFd);
  // The signals the test sends end the child as they would end it anywhere.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&defaults, s);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid;
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, child.argv.data(), child.envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    result.problem = std::string("spawn failed: ") + std::strerror(rc);
    return result;
  }
  // The child writes one byte when it stops at the point; the pipe ends
  // without one when it finishes first. (A minute's guard, not a measure.)
  struct pollfd p = {pipeFds[0], POLLIN, 0};
  char stopped = 0;
  bool reached = poll(&p, 1, 60000) == 1 && read(pipeFds[0], &stopped, 1) == 1;
  close(pipeFds[0]);
  kill(pid, reached ? sig : SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.reached = reached;
  if (!reached) result.problem = "the program did not reach the point";
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  if (reached && result.signal != sig)
    result.problem = WIFEXITED(status) ? "the program exited with " + std::to_string(WEXITSTATUS(status))
                                       : "the program ended by signal " + std::to_string(result.signal);
  return result;
}

// Where the kill tests stop a program that writes three files into folder
// (FIRST.TXT, BIG.DAT of big bytes, LAST.TXT): three points of writing
// BIG.DAT, the second file written there, and each step of giving it its
// name.
struct KillStep {
  const char* what;
  KillPoint point;   // for a program that makes its files without a name
  bool unnamedOnly;  // a step only the file without a name takes
  bool partStays;    // a file stays under the part name
  bool replaced;     // BIG.DAT is the new file by then
  int partNth;       // the call's number with the part file (FIRST.TXT is renamed)
};

inline std::vector<KillStep> KillSteps(const std::string& folder, long long big) {
  const std::string written = folder + "/*";
  return {
      {"before its first byte", {written, 2, 0, "", false}, false, false, false, 0},
      {"halfway", {written, 2, big / 2, "", false}, false, false, false, 0},
      {"at 99.9%", {written, 2, big * 999 / 1000, "", false}, false, false, false, 0},
      {"complete and dated, before its link", {"", 2, 0, "linkat", false}, true, false, false, 0},
      {"under the part name", {"", 1, 0, "renameat2", false}, false, true, false, 2},
      {"exchanged with the earlier file", {"", 1, 0, "unlinkat", false}, false, true, true, 1},
  };
}

// The step's point for a program that makes its files without a name or
// (unnamed false) under the part name.
inline KillPoint KillPointOf(const KillStep& step, bool unnamed) {
  KillPoint point = step.point;
  point.noTmpFile = !unnamed;
  if (!unnamed && step.partNth != 0) point.nth = step.partNth;
  return point;
}

// Whether a program killed at the step without a chance to clean up leaves
// a file under the part name (one being written counts).
inline bool LeavesPartFile(const KillStep& step, bool unnamed) {
  return step.partStays || (!unnamed && step.point.call.empty());
}
