// bench_floor: the machine's floors for extracting a package, the least that
// any extractor has to do. No CRC is computed.
//
//   bench_floor write PACKAGE FILE [CHUNK]
//       copies every entry's data into the one FILE as a plain copy does:
//       reads the package from start to end (each entry header in one read,
//       the data in reads of CHUNK bytes, 30000 unless given) and writes
//       each piece as it was read
//   bench_floor files PACKAGE DIR [CHUNK]
//       for each entry: create DIR/NAME, write its data in calls of CHUNK
//       bytes, set its time from the entry's DOS date, close; the package is
//       mapped and its pages loaded before anything is written, so this
//       floor makes no read calls
//   bench_floor files-safe PACKAGE DIR [CHUNK]
//       the same as an extractor must do it so that a kill never leaves a
//       half-written file under an entry's name: each file is made without
//       a name (O_TMPFILE), written, dated and then linked to its name, and
//       closed; where the file system keeps no file without a name, it is
//       made under a temporary name, written, dated, closed and renamed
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

// Reads exactly n bytes; 0 at once at the end of the file, -1 (errno set,
// or 0 for a file that ends inside the piece) otherwise.
ssize_t ReadFull(int fd, unsigned char* p, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = read(fd, p + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) {
      errno = 0;
      return got == 0 ? 0 : -1;
    }
    got += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

// The write floor: the package read in pieces, each piece of an entry's
// data written to out as it was read.
int CopyEntries(int in, const std::string& package, const std::string& out) {
  unsigned char header[PACKAGE_HEADER_SIZE > PACKAGE_ENTRY_SIZE ? PACKAGE_HEADER_SIZE : PACKAGE_ENTRY_SIZE];
  auto shortPackage = [&] {
    std::fprintf(stderr, "bench_floor: %s: %s\n", package.c_str(),
                 errno ? std::strerror(errno) : "ends inside an entry");
    return 2;
  };
  if (ReadFull(in, header, PACKAGE_HEADER_SIZE) != static_cast<ssize_t>(PACKAGE_HEADER_SIZE)) return shortPackage();
  int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return Fail(out);
  std::string buffer(g_chunk, '\0');
  unsigned char* piece = reinterpret_cast<unsigned char*>(buffer.data());
  int rc = 0;
  for (;;) {
    ssize_t r = ReadFull(in, header, PACKAGE_ENTRY_SIZE);
    if (r == 0) break;
    if (r < 0) {
      rc = shortPackage();
      break;
    }
    PackageEntryHeader entry;
    DecodePackageEntry(header, &entry);
    std::uint64_t left = entry.length;
    while (rc == 0 && left > 0) {
      std::size_t n = left < g_chunk ? static_cast<std::size_t>(left) : g_chunk;
      if (ReadFull(in, piece, n) != static_cast<ssize_t>(n)) rc = shortPackage();
      else if (!WriteChunks(fd, piece, n)) rc = Fail(out);
      left -= n;
    }
    if (rc != 0) break;
  }
  if (close(fd) != 0 && rc == 0) rc = Fail(out);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5 ||
      (std::strcmp(argv[1], "write") != 0 && std::strcmp(argv[1], "files") != 0 &&
       std::strcmp(argv[1], "files-safe") != 0) ||
      (argc == 5 && std::strtoul(argv[4], nullptr, 10) == 0)) {
    std::fprintf(stderr, "usage: bench_floor write PACKAGE FILE [CHUNK]\n"
                         "       bench_floor files PACKAGE DIR [CHUNK]\n"
                         "       bench_floor files-safe PACKAGE DIR [CHUNK]\n");
    return 2;
  }
  if (argc == 5) g_chunk = std::strtoul(argv[4], nullptr, 10);
  const bool oneFile = std::strcmp(argv[1], "write") == 0;
  const bool safe = std::strcmp(argv[1], "files-safe") == 0;
  const std::string package = argv[2], out = argv[3];

  int in = open(package.c_str(), O_RDONLY);
  if (in < 0) return Fail(package);
  if (oneFile) {
    int rc = CopyEntries(in, package, out);
    close(in);
    return rc;
  }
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

  int rc = 0;
  // The safe floor's folder, for its unnamed files, and its temporary name
  // where there are none.
  int folder = safe ? open(out.c_str(), O_RDONLY | O_DIRECTORY) : -1;
  int linkByFd = -1;  // linkat by descriptor: unknown (-1), refused (0), taken (1)
  if (safe && folder < 0) return Fail(out);
  const std::string partPath = out + "/~INSPART.TMP";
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
    char name[PACKAGE_NAME_FIELD + 1];
    PackageEntryName(&entry, name);
    std::string path = out + "/" + name;
    time_t t = DosToHost(entry.date, entry.time);
    const struct timespec times[2] = {{t, 0}, {t, 0}};
    int f = -1;
    bool unnamed = false;
    if (safe && folder >= 0) {
      f = openat(folder, ".", O_TMPFILE | O_WRONLY, 0666);
      if (f >= 0) {
        unnamed = true;
      } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        rc = Fail(out);
        break;
      }
    }
    const std::string& made = safe && !unnamed ? partPath : path;
    if (f < 0) f = open(made.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (f < 0) {
      rc = Fail(made);
      break;
    }
    if (!WriteChunks(f, data, entry.length) || futimens(f, times) != 0) rc = Fail(path);
    if (rc == 0 && unnamed) {
      // By the descriptor itself where the kernel lets a program link a file
      // it opened (as the file layer does), else through /proc.
      if (linkByFd != 0 && linkat(f, "", folder, name, AT_EMPTY_PATH) == 0) {
        linkByFd = 1;
      } else if (linkByFd == 1 || errno != ENOENT) {
        rc = Fail(path);
      } else {
        linkByFd = 0;
        char self[64];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", f);
        if (linkat(AT_FDCWD, self, folder, name, AT_SYMLINK_FOLLOW) != 0) rc = Fail(path);
      }
    }
    if (close(f) != 0 && rc == 0) rc = Fail(path);
    if (rc == 0 && safe && !unnamed && rename(partPath.c_str(), path.c_str()) != 0) rc = Fail(path);
  }
  if (folder >= 0) close(folder);
  munmap(map, size);
  close(in);
  return rc;
}
