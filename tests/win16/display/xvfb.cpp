/*
 * Starts a headless X server for a test's lifetime and runs command-line tools against it, all
 * with fork, exec and pipes. Start must succeed before the display name is of use; the child's pid
 * is kept so that the destructor can stop the server. RunProgram collects a tool's output, and
 * ReadRootWindow builds on it by decoding the screen dump that xwd prints. RunProgramWhile keeps
 * the caller's event loop turning instead and collects no output.
 */
#include "xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

std::string Xvfb::Find() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty PATH entry means the current directory, as it does to the shell.
    std::string candidate = (dir.empty() ? "." : dir) + "/Xvfb";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

bool Xvfb::Start(int width, int height, std::string* error) {
  std::string exe = Find();
  if (exe.empty()) {
    *error = "Xvfb is not installed";
    return false;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    *error = "pipe failed";
    return false;
  }
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::string fd = std::to_string(fds[1]);
  pid_ = fork();
  if (pid_ == 0) {
    // Only the write end stays open across the exec, under the same number that -displayfd is
    // given.
    close(fds[0]);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execl(exe.c_str(), exe.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
          "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's copy of the write end closed, a server that dies early gives end of file at
  // once instead of a wait for the timeout.
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    *error = "fork failed";
    return false;
  }
  // Xvfb writes its display number to the pipe once it accepts clients.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The number may come in pieces, so reading goes on to the newline; each wait lasts at most 20
  // seconds.
  while (poll(&p, 1, 20000) > 0) {
    char buf[16];
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<std::size_t>(n));
    if (number.find('\n') != std::string::npos) break;
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  if (number.empty()) {
    *error = "Xvfb did not start";
    return false;
  }
  display_ = ":" + number;
  return true;
}

Xvfb::~Xvfb() {
  // After a failed fork pid_ is -1, and kill(-1) would signal every process it may reach. Waiting
  // after the signal leaves no zombie.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status;
    waitpid(pid_, &status, 0);
  }
}

int RunProgram(const std::vector<std::string>& argv, std::string* out) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 1);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // A failed exec shows to the caller as exit status 127.
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return -1;
  }
  if (out) out->clear();
  char buf[65536];
  ssize_t n;
  // Drains the pipe before waiting, even when out is null: a child with more output than the pipe
  // holds would otherwise block and never exit.
  while ((n = read(fds[0], buf, sizeof buf)) > 0)
    if (out) out->append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunProgramWhile(const std::vector<std::string>& argv, void (*idle)()) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  if (pid < 0) return -1;
  int status = 0;
  for (;;) {
    // WNOHANG gives 0 while the child still runs, so idle() runs in this process between checks,
    // about every 5 ms.
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return -1;
    idle();
    usleep(5000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

std::uint32_t Be32(const std::string& s, std::size_t at) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data()) + at;
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The number of zero bits below the mask's lowest set bit: 0xFF00 gives 8. A zero mask gives 0.
int Shift(std::uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

}  // namespace

// The XWD file: a header of big-endian 32-bit fields, the window name, the
// colour map entries (12 bytes each), then the rows of pixels.
bool ReadRootWindow(const std::string& display, int* width, int* height, std::vector<std::uint32_t>* pixels) {
  std::string xwd;
  if (RunProgram({"xwd", "-root", "-silent", "-display", display}, &xwd) != 0) return false;
  // The last header field read below ends at byte 80, so this keeps each Be32 inside the string.
  if (xwd.size() < 100) return false;
  std::uint32_t headerSize = Be32(xwd, 0), format = Be32(xwd, 8);
  std::uint32_t w = Be32(xwd, 16), h = Be32(xwd, 20), byteOrder = Be32(xwd, 28);
  std::uint32_t bpp = Be32(xwd, 44), bytesPerLine = Be32(xwd, 48);
  std::uint32_t red = Be32(xwd, 56), green = Be32(xwd, 60), blue = Be32(xwd, 64);
  std::uint32_t ncolors = Be32(xwd, 76);
  std::uint32_t step = bpp / 8;  // packed pixels of 3 or 4 bytes, rows of bytesPerLine
  if (format != 2 || (bpp != 24 && bpp != 32) || bytesPerLine < w * step) return false;
  std::size_t data = headerSize + static_cast<std::size_t>(ncolors) * 12;
  // Checked before any pixel is read, so a dump cut short fails with the caller's outputs
  // untouched.
  if (xwd.size() < data + static_cast<std::size_t>(bytesPerLine) * h) return false;
  pixels->resize(static_cast<std::size_t>(w) * h);
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      const unsigned char* p = reinterpret_cast<const unsigned char*>(xwd.data()) + data + y * bytesPerLine + x * step;
      std::uint32_t v = 0;
      for (std::uint32_t i = 0; i < step; ++i)
        v |= std::uint32_t{p[i]} << (8 * (byteOrder == 0 ? i : step - 1 - i));
      // For example, bytes 80 80 00 00 with byteOrder 0 make v 0x00008080; masks FF0000, FF00 and
      // FF then give r 0, g 0x80, b 0x80, stored as 0x008080.
      std::uint32_t r = (v & red) >> Shift(red), g = (v & green) >> Shift(green), b = (v & blue) >> Shift(blue);
      (*pixels)[static_cast<std::size_t>(y) * w + x] = (r << 16) | (g << 8) | b;
    }
  }
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}
