// Test-only, preloaded into a program under test (LD_PRELOAD): holds the
// program still at a chosen point of writing one file, so that the test can
// kill it there with a real signal from outside. Nothing else changes: every
// write goes through as it would.
//
//   KILLPOINT_NAME  the last path component of the files watched
//   KILLPOINT_NTH   which file of that name (1 for the first one written)
//   KILLPOINT_AT    the program stops before the write that would take that
//                   file beyond this many bytes (0: before its first write)
//   KILLPOINT_FD    the descriptor it writes one byte to when it stops
//
// Only write() is watched: the DOS file layer writes files with it.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using WriteFn = ssize_t (*)(int, const void*, size_t);

struct Point {
  bool armed = false;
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
  g_point.armed = true;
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
  std::size_t nameLength = std::strlen(g_point.name);
  if (static_cast<std::size_t>(length) < nameLength ||
      std::strcmp(target + length - nameLength, g_point.name) != 0)
    return false;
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
  if (g_point.armed && fd != g_point.fd && AtThePoint(fd, n)) {
    g_point.armed = false;
    char stopped = 'k';
    RealWrite()(g_point.fd, &stopped, 1);
    for (;;) pause();  // until the test's signal ends the program
  }
  return RealWrite()(fd, data, n);
}
