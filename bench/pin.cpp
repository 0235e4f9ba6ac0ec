// bench_pin: holds files in memory while a benchmark runs, so that every
// timed run finds what it reads in the page cache. Some machines reclaim file
// pages they have not seen used for a while (a memory monitor that samples a
// few pages of each large region and pages out the regions it finds cold),
// and a package read once per round, or a font a program opens once per run,
// can then be read from the disk in some rounds and not in others.
//
//   bench_pin LIST
// LIST names one file per line. Each is mapped and locked in memory; then one
// line goes to standard output, "pinned FILES BYTES" (and the files that could
// not be locked, each with the reason, to standard error), and the program
// waits until its standard input ends, which releases everything. Empty files
// and names that are not regular files are skipped. Exits 1 when LIST cannot
// be read, 0 otherwise, even when some file could not be locked: the
// benchmark goes on and says how much was held.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Maps and locks one file; false (with errno set) when it could not be
// locked. The mapping stays until the process ends.
bool Pin(const std::string& path, off_t* size) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) {
    close(fd);
    *size = 0;
    return true;
  }
  void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
  int saved = errno;
  close(fd);
  if (p == MAP_FAILED) {
    errno = saved;
    return false;
  }
  if (mlock(p, static_cast<size_t>(st.st_size)) != 0) {
    saved = errno;
    munmap(p, static_cast<size_t>(st.st_size));
    errno = saved;
    return false;
  }
  *size = st.st_size;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_pin LIST\n");
    return 2;
  }
  std::ifstream list(argv[1]);
  if (!list) {
    std::fprintf(stderr, "bench_pin: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  long files = 0;
  long long bytes = 0;
  std::string path;
  while (std::getline(list, path)) {
    if (path.empty()) continue;
    off_t size = 0;
    if (!Pin(path, &size)) {
      std::fprintf(stderr, "bench_pin: %s: %s\n", path.c_str(), std::strerror(errno));
      continue;
    }
    if (size > 0) {
      ++files;
      bytes += size;
    }
  }
  std::printf("pinned %ld %lld\n", files, bytes);
  std::fflush(stdout);
  char buf[256];
  while (read(0, buf, sizeof buf) > 0) {
  }
  return 0;
}
