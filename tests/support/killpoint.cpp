// Test-only, preloaded into a program under test (LD_PRELOAD): holds the
// program still at a chosen point of writing one file, so that the test can
// kill it there with a real signal from outside. Nothing else changes: every
// write goes through as it would.
//
//   KILLPOINT_NAME  the last path component of the files watched, or
//                   "DIR/*" for every file written in a folder named DIR,
//                   one without a name (O_TMPFILE) too
//   KILLPOINT_NTH   which file of that name (1 for the first one written)
//   KILLPOINT_AT    the program stops before the write that would take that
//                   file beyond this many bytes (0: before its first write)
//   KILLPOINT_CALL  instead: the program stops before its NTH call of this
//                   function (linkat, renameat2 or unlinkat), the steps that
//                   give a finished file its name
//   KILLPOINT_FD    the descriptor it writes one byte to when it stops
//   KILLPOINT_NO_TMPFILE
//                   when set, a file without a name cannot be made (the
//                   open fails with EOPNOTSUPP), as on a file system that
//                   keeps none
//
// The DOS file layer writes files with write() and names them with linkat,
// renameat2 and unlinkat; it opens files with openat2 (through syscall) or
// openat.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <linux/openat2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using WriteFn = ssize_t (*)(int, const void*, size_t);

struct Point {
  bool armed = false;
  bool anyInFolder = false;  // name is "/DIR/": any file directly in it
  char call[32] = {};        // stop at the nth call of this function instead
  bool noTmpFile = false;
  char name[256] = {};
  long nth = 1;
  long long at = 0;
  int fd = -1;
  long seen = 0;         // files of the name met so far
  ino_t lastInode = 0;   // the last one of them
  dev_t lastDevice = 0;
};

Point g_point;

WriteFn RealWrite() {
  static WriteFn real = reinterpret_cast<WriteFn>(dlsym(RTLD_NEXT, "write"));
  return real;
}

__attribute__((constructor)) void ReadPoint() {
  g_point.noTmpFile = std::getenv("KILLPOINT_NO_TMPFILE") != nullptr;
  const char* call = std::getenv("KILLPOINT_CALL");
  if (call && std::strlen(call) < sizeof g_point.call) std::strcpy(g_point.call, call);
  const char* name = std::getenv("KILLPOINT_NAME");
  const char* nth = std::getenv("KILLPOINT_NTH");
  const char* at = std::getenv("KILLPOINT_AT");
  const char* fd = std::getenv("KILLPOINT_FD");
  if (!name || !at || !fd || std::strlen(name) + 2 > sizeof g_point.name) return;
  g_point.name[0] = '/';
  std::strcpy(g_point.name + 1, name);
  g_point.nth = nth ? std::atol(nth) : 1;
  g_point.at = std::atoll(at);
  g_point.fd = std::atoi(fd);
  std::size_t length = std::strlen(g_point.name);
  if (length >= 3 && std::strcmp(g_point.name + length - 2, "/*") == 0) {
    g_point.name[length - 1] = '\0';  // "/DIR/"
    g_point.anyInFolder = true;
  }
  g_point.armed = true;
}

// Tells the test that the program stopped, and waits for its signal.
[[noreturn]] void Stop() {
  g_point.armed = false;
  char stopped = 'k';
  RealWrite()(g_point.fd, &stopped, 1);
  for (;;) pause();  // until the test's signal ends the program
}

// True when the file at target (a descriptor's /proc link) is one watched.
bool Watched(const char* target, std::size_t length) {
  std::size_t nameLength = std::strlen(g_point.name);
  if (!g_point.anyInFolder) {
    return length >= nameLength && std::strcmp(target + length - nameLength, g_point.name) == 0;
  }
  // Directly in the folder: "/DIR/" and then a name without a slash.
  for (const char* at = std::strstr(target, g_point.name); at; at = std::strstr(at + 1, g_point.name)) {
    if (std::strchr(at + nameLength, '/') == nullptr) return true;
  }
  return false;
}

// Counts the calls of the watched function; stops the program before the
// chosen one.
void CountCall(const char* function) {
  if (g_point.armed && g_point.call[0] != '\0' && std::strcmp(function, g_point.call) == 0 &&
      ++g_point.seen == g_point.nth)
    Stop();
}

// True when fd is the chosen file and this write of n bytes would take it
// beyond the point.
bool AtThePoint(int fd, size_t n) {
  char link[64];
  char target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t length = readlink(link, target, sizeof target - 1);
  if (length <= 0) return false;
  target[length] = '\0';
  if (!Watched(target, static_cast<std::size_t>(length))) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  if (g_point.seen == 0 || st.st_ino != g_point.lastInode || st.st_dev != g_point.lastDevice) {
    ++g_point.seen;
    g_point.lastInode = st.st_ino;
    g_point.lastDevice = st.st_dev;
  }
  return g_point.seen == g_point.nth && static_cast<long long>(st.st_size) + static_cast<long long>(n) > g_point.at;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t n) {
  if (g_point.armed && g_point.call[0] == '\0' && fd != g_point.fd && fd > 2 && AtThePoint(fd, n))
    Stop();
  return RealWrite()(fd, data, n);
}

template <typename Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

extern "C" int linkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags) {
  CountCall("linkat");
  static auto real = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
  return real(olddirfd, oldpath, newdirfd, newpath, flags);
}

extern "C" int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                         unsigned flags) {
  CountCall("renameat2");
  static auto real = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  return real(olddirfd, oldpath, newdirfd, newpath, flags);
}

extern "C" int unlinkat(int dirfd, const char* path, int flags) {
  CountCall("unlinkat");
  static auto real = Next<int (*)(int, const char*, int)>("unlinkat");
  return real(dirfd, path, flags);
}

// A file without a name refused, as a file system that keeps none refuses it.
bool RefusedTmpFile(unsigned long long flags) {
  if (!g_point.noTmpFile || (flags & O_TMPFILE) != O_TMPFILE) return false;
  errno = EOPNOTSUPP;
  return true;
}

extern "C" int openat(int dirfd, const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  if (RefusedTmpFile(static_cast<unsigned>(flags))) return -1;
  static auto real = Next<int (*)(int, const char*, int, ...)>("openat");
  return real(dirfd, path, flags, mode);
}

extern "C" long syscall(long number, ...) {
  va_list args;
  va_start(args, number);
  long a[6];
  for (long& v : a) v = va_arg(args, long);
  va_end(args);
  if (number == SYS_openat2 && a[2] != 0 &&
      RefusedTmpFile(reinterpret_cast<const struct open_how*>(a[2])->flags))
    return -1;
  static auto real = Next<long (*)(long, ...)>("syscall");
  return real(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
