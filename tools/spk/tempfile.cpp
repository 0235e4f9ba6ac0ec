/*
 * Writes output to a hidden temporary file in the target's directory and renames it over the
 * target at commit. Open creates the file and records its name, the caller writes through the
 * descriptor, and then either commit or discard ends the output. A single process-wide buffer
 * holds the name that the signal handler unlinks; it has room for one path, so the latest one set
 * is the one watched. Normal code changes that buffer with the three signals blocked, so the
 * handler can't see a half-written name.
 */
#include "tools/spk/tempfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

// The temporary file of the run, for the signal handler: a fixed buffer,
// since the handler may only make async-signal-safe calls.
static char g_pendingTemp[4096];

// Deletes the pending temporary file, then ends the run by the signal.
static void RemovePendingAndDie(int sig) {
  if (g_pendingTemp[0] != '\0') unlink(g_pendingTemp);
  std::signal(sig, SIG_DFL);
  // The signal is blocked while its own handler runs, so the default action takes effect when the
  // handler returns.
  std::raise(sig);
}

// Installs the handler for SIGINT, SIGTERM and SIGHUP, once.
static void WatchSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction sa = {};
    sa.sa_handler = RemovePendingAndDie;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
}

// Blocks the watched signals while the pending name changes.
struct SignalGuard {
  sigset_t old;
  SignalGuard() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigprocmask(SIG_BLOCK, &set, &old);
  }
  ~SignalGuard() { sigprocmask(SIG_SETMASK, &old, nullptr); }
};

// Sets the file the handler deletes ("" for none), signals held off.
static void SetPending(const std::string& path) {
  SignalGuard guard;
  // A path that doesn't fit is stored as "", so that a truncated name can never cause some other
  // file to be deleted.
  std::size_t n = path.size() < sizeof g_pendingTemp - 1 ? path.size() : 0;
  std::memcpy(g_pendingTemp, path.data(), n);
  g_pendingTemp[n] = '\0';
}

void TempOutputRemovePending() {
  SignalGuard guard;
  if (g_pendingTemp[0] != '\0') unlink(g_pendingTemp);
  g_pendingTemp[0] = '\0';
}

bool TempOutputOpen(TempOutput* out, const std::string& target, std::string* error) {
  WatchSignals();
  std::size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  // For "out/a.pkg" this gives "out/.a.pkg.spk-XXXXXX". Sharing the directory lets rename replace
  // the target in one step.
  std::string templ = dir + "." + base + ".spk-XXXXXX";
  if (templ.size() >= sizeof g_pendingTemp) {
    *error = "the path is too long";
    return false;
  }
  std::string buf = templ;
  int fd;
  {
    // Creation and recording happen under one guard; a signal between them would leave a file the
    // handler doesn't know of.
    SignalGuard guard;
    fd = mkstemp(buf.data());
    if (fd >= 0) {
      std::memcpy(g_pendingTemp, buf.c_str(), buf.size() + 1);
    }
  }
  if (fd < 0) {
    *error = std::string("cannot create a file beside it: ") + std::strerror(errno);
    return false;
  }
  out->fd = fd;
  out->target = target;
  out->temp = buf;
  // The umask can only be read by setting it, hence the second call. mkstemp creates the file as
  // 0600; with umask 022 it becomes 0644.
  mode_t mask = umask(0);
  umask(mask);
  if (!TempOutputSetMode(out, 0666 & ~mask, error)) {
    TempOutputDiscard(out);
    return false;
  }
  return true;
}

bool TempOutputSetMode(TempOutput* out, mode_t mode, std::string* error) {
  if (fchmod(out->fd, mode) != 0) {
    *error = std::string("cannot set its permissions: ") + std::strerror(errno);
    return false;
  }
  return true;
}

bool TempOutputCommit(TempOutput* out, std::string* error) {
  int fd = out->fd;
  // Given up before close, so that a later discard can't close the same number again.
  out->fd = -1;
  bool ok = fsync(fd) == 0;
  int err = errno;
  // Closes even after a failed fsync, but keeps the first error for the message.
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && rename(out->temp.c_str(), out->target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    *error = std::strerror(err);
    unlink(out->temp.c_str());
  }
  SetPending("");
  out->temp.clear();
  return ok;
}

TempOutput::~TempOutput() { TempOutputDiscard(this); }

TempOutput::TempOutput(TempOutput&& other) noexcept
    : fd(other.fd), target(std::move(other.target)), temp(std::move(other.temp)) {
  // Leaves the source empty, so its destructor neither deletes the file nor clears the pending
  // name.
  other.fd = -1;
  other.temp.clear();
}

TempOutput& TempOutput::operator=(TempOutput&& other) noexcept {
  if (this != &other) {
    TempOutputDiscard(this);
    fd = other.fd;
    target = std::move(other.target);
    temp = std::move(other.temp);
    other.fd = -1;
    other.temp.clear();
  }
  return *this;
}

void TempOutputDiscard(TempOutput* out) {
  // Nothing open: a file being watched for another part stays watched.
  if (out->fd < 0 && out->temp.empty()) return;
  if (out->fd >= 0) close(out->fd);
  out->fd = -1;
  if (!out->temp.empty()) unlink(out->temp.c_str());
  out->temp.clear();
  SetPending("");
}

void TempOutputWatch(const std::string& path) {
  WatchSignals();
  SetPending(path);
}

void FileDescriptor::Reset() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool WriteAll(int fd, const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (w == 0) {
      // A write of 0 bytes sets no errno, and retrying could loop forever.
      errno = ENOSPC;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

long ReadUpTo(int fd, void* data, std::size_t n) {
  char* p = static_cast<char*>(data);
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = read(fd, p + got, n - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // End of file: a count below n is how the caller learns of it.
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<long>(got);
}
