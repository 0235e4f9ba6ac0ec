// bench_floor: the machine's floors for extracting a package, the least that
// any extractor has to do. The package is mapped (and its pages loaded before
// anything is written), so no read calls are made and no CRC is computed.
//
//   bench_floor write PACKAGE FILE [CHUNK]
//       writes every entry's data into the one FILE, in calls of CHUNK bytes
//       (30000 unless given)
//   bench_floor files PACKAGE DIR [CHUNK]
//       for each entry: create DIR/NAME, write its data in calls of CHUNK
//       bytes, set its time from the entry's DOS date, close
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "package/format.h"

namespace {

std::size_t g_chunk = 30000;

bool WriteChunks(int fd, const unsigned char* p, std::uint64_t n) {
  while (n > 0) {
    std::size_t c = n < g_chunk ? static_cast<std::size_t>(n) : g_chunk;
    ssize_t w = write(fd, p, c);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::uint64_t>(w);
  }
  return true;
}

// The host time of a DOS date and time in local time; the last pair is
// remembered, as most entries of a corpus share it.
time_t DosToHost(unsigned date, unsigned time) {
  static unsigned lastDate = ~0u, lastTime = ~0u;
  static time_t last = 0;
  if (date != lastDate || time != lastTime) {
    struct tm tm = {};
    tm.tm_year = static_cast<int>((date >> 9) + 80);
    tm.tm_mon = static_cast<int>(((date >> 5) & 15u) - 1);
    tm.tm_mday = static_cast<int>(date & 31u);
    tm.tm_hour = static_cast<int>(time >> 11);
    tm.tm_min = static_cast<int>((time >> 5) & 63u);
    tm.tm_sec = static_cast<int>((time & 31u) * 2);
    tm.tm_isdst = -1;
    last = mktime(&tm);
    lastDate = date;
    lastTime = time;
  }
  return last;
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "bench_floor: %s: %s\n", what.c_str(), std::strerror(errno));
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5 ||
      (std::strcmp(argv[1], "write") != 0 && std::strcmp(argv[1], "files") != 0) ||
      (argc == 5 && std::strtoul(argv[4], nullptr, 10) == 0)) {
    std::fprintf(stderr, "usage: bench_floor write PACKAGE FILE [CHUNK]\n"
                         "       bench_floor files PACKAGE DIR [CHUNK]\n");
    return 2;
  }
  if (argc == 5) g_chunk = std::strtoul(argv[4], nullptr, 10);
  const bool oneFile = std::strcmp(argv[1], "write") == 0;
  const std::string package = argv[2], out = argv[3];

  int in = open(package.c_str(), O_RDONLY);
  if (in < 0) return Fail(package);
  struct stat st;
  if (fstat(in, &st) != 0) return Fail(package);
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  if (size < PACKAGE_HEADER_SIZE) {
    std::fprintf(stderr, "bench_floor: %s: not a package\n", package.c_str());
    return 2;
  }
  void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, in, 0);
  if (map == MAP_FAILED) return Fail(package);
  const unsigned char* base = static_cast<const unsigned char*>(map);

  int fd = -1;
  if (oneFile) {
    fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return Fail(out);
  }
  int rc = 0;
  std::uint64_t at = PACKAGE_HEADER_SIZE;
  while (rc == 0 && size - at >= PACKAGE_ENTRY_SIZE) {
    PackageEntryHeader entry;
    DecodePackageEntry(base + at, &entry);
    at += PACKAGE_ENTRY_SIZE;
    if (entry.length > size - at) {
      std::fprintf(stderr, "bench_floor: %s: an entry runs past the end\n", package.c_str());
      rc = 2;
      break;
    }
    const unsigned char* data = base + at;
    at += entry.length;
    if (oneFile) {
      if (!WriteChunks(fd, data, entry.length)) rc = Fail(out);
      continue;
    }
    char name[PACKAGE_NAME_FIELD + 1];
    PackageEntryName(&entry, name);
    std::string path = out + "/" + name;
    int f = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (f < 0) {
      rc = Fail(path);
      break;
    }
    time_t t = DosToHost(entry.date, entry.time);
    const struct timespec times[2] = {{t, 0}, {t, 0}};
    if (!WriteChunks(f, data, entry.length) || futimens(f, times) != 0) rc = Fail(path);
    if (close(f) != 0 && rc == 0) rc = Fail(path);
  }
  if (fd >= 0 && close(fd) != 0 && rc == 0) rc = Fail(out);
  munmap(map, size);
  close(in);
  return rc;
}
