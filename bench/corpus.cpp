// bench_corpus: makes the benchmark's reproducible corpora and checks that an
// extraction wrote every byte of them.
//
//   bench_corpus make KIND SCALE DIR   write corpus KIND (big, small, mixed, one) at
//                                       SCALE (1 = full size, 0.5 = half, ...)
//                                       into DIR, which must be empty or absent
//   bench_corpus check SRC OUT         OUT holds exactly the files of SRC, with
//                                       the same bytes
//   bench_corpus check-concat SRC LIST FILE
//                                       FILE is the files of SRC named in LIST
//                                       (one a line), one after another
//
// Every file is pseudo-random data from a generator seeded by the corpus and
// the file's index, so a corpus is the same bytes on every machine. Names are
// upper-case 8.3 names, so that every tool writes the same names, and every
// file gets the same modification time (an even second, in local time).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct FileSpec {
  std::string name;
  std::uint64_t size;
  std::uint64_t seed;
};

// splitmix64: a small generator of good quality, enough for test data.
struct Generator {
  std::uint64_t state;
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
};

std::string NumberedName(char letter, unsigned width, std::uint64_t n, const char* ext) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%c%0*llu.%s", letter, static_cast<int>(width),
                static_cast<unsigned long long>(n), ext);
  return buf;
}

// The files of a corpus. big: one file of 1 GiB. small: 10,000 files of
// 16 KiB. mixed: 424 files whose sizes spread evenly on a log scale from
// 100 bytes to 8 MiB (about 300 MiB), in a shuffled order. one: a single
// file of 16 KiB. SCALE shrinks the big file's size and the file counts of
// small and mixed.
bool CorpusFiles(const std::string& kind, double scale, std::vector<FileSpec>& files) {
  if (kind == "big") {
    std::uint64_t size = static_cast<std::uint64_t>(std::llround(1073741824.0 * scale));
    files.push_back({"BIG.DAT", size, 1});
    return true;
  }
  if (kind == "one") {
    // What start-up costs: one small file, whatever the scale.
    files.push_back({"ONE.DAT", 16384, 7});
    return true;
  }
  if (kind == "small") {
    long count = std::lround(10000 * scale);
    for (long i = 0; i < count; ++i) {
      files.push_back({NumberedName('F', 7, static_cast<std::uint64_t>(i), "DAT"), 16384,
                       1000 + static_cast<std::uint64_t>(i)});
    }
    return true;
  }
  if (kind == "mixed") {
    long count = std::lround(424 * scale);
    if (count < 2) count = 2;
    const double lo = 100.0, hi = 8388608.0;
    for (long i = 0; i < count; ++i) {
      double t = static_cast<double>(i) / static_cast<double>(count - 1);
      std::uint64_t size = static_cast<std::uint64_t>(std::llround(lo * std::pow(hi / lo, t)));
      files.push_back({"", size, 100000 + static_cast<std::uint64_t>(i)});
    }
    // A fixed shuffle, so that sizes do not arrive in ascending order.
    Generator g{42};
    for (std::size_t i = files.size() - 1; i > 0; --i) {
      std::swap(files[i], files[g.Next() % (i + 1)]);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
      files[i].name = NumberedName('M', 7, i, "DAT");
    }
    return true;
  }
  return false;
}

bool WriteAll(int fd, const unsigned char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// 2001-02-03 04:05:06, local time.
time_t FixedTime() {
  struct tm tm = {};
  tm.tm_year = 101;
  tm.tm_mon = 1;
  tm.tm_mday = 3;
  tm.tm_hour = 4;
  tm.tm_min = 5;
  tm.tm_sec = 6;
  tm.tm_isdst = -1;
  return mktime(&tm);
}

int Make(const std::string& kind, double scale, const std::string& dir) {
  std::vector<FileSpec> files;
  if (!(scale > 0) || !CorpusFiles(kind, scale, files)) {
    std::fprintf(stderr, "bench_corpus: unknown corpus %s or bad scale\n", kind.c_str());
    return 2;
  }
  if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "bench_corpus: %s: %s\n", dir.c_str(), std::strerror(errno));
    return 2;
  }
  const struct timespec times[2] = {{FixedTime(), 0}, {FixedTime(), 0}};
  std::vector<unsigned char> buffer(1 << 20);
  for (const FileSpec& f : files) {
    std::string path = dir + "/" + f.name;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
      std::fprintf(stderr, "bench_corpus: %s: %s\n", path.c_str(), std::strerror(errno));
      return 2;
    }
    Generator g{f.seed};
    std::uint64_t left = f.size;
    bool ok = true;
    while (ok && left > 0) {
      std::size_t n = left < buffer.size() ? static_cast<std::size_t>(left) : buffer.size();
      for (std::size_t i = 0; i < n; i += 8) {
        std::uint64_t v = g.Next();
        for (std::size_t k = 0; k < 8 && i + k < n; ++k) {
          buffer[i + k] = static_cast<unsigned char>(v >> (8 * k));
        }
      }
      ok = WriteAll(fd, buffer.data(), n);
      left -= n;
    }
    if (ok) ok = futimens(fd, times) == 0;
    if (close(fd) != 0) ok = false;
    if (!ok) {
      std::fprintf(stderr, "bench_corpus: %s: %s\n", path.c_str(), std::strerror(errno));
      return 2;
    }
  }
  return 0;
}

bool ListDir(const std::string& dir, std::vector<std::string>& names) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  while (struct dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
      names.push_back(e->d_name);
    }
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return true;
}

// Compares the whole of file a with the next bytes read from fd b; false
// with a message on the first difference.
bool SameBytes(const std::string& a, int bfd, const std::string& bname, std::uint64_t& at) {
  int afd = open(a.c_str(), O_RDONLY);
  if (afd < 0) {
    std::fprintf(stderr, "check: %s: %s\n", a.c_str(), std::strerror(errno));
    return false;
  }
  static std::vector<unsigned char> x(1 << 20), y(1 << 20);
  bool same = true;
  for (;;) {
    ssize_t n = read(afd, x.data(), x.size());
    if (n < 0) {
      std::fprintf(stderr, "check: %s: %s\n", a.c_str(), std::strerror(errno));
      same = false;
      break;
    }
    if (n == 0) break;
    ssize_t got = 0;
    while (got < n) {
      ssize_t m = read(bfd, y.data() + got, static_cast<std::size_t>(n - got));
      if (m <= 0) break;
      got += m;
    }
    if (got < n) {
      std::fprintf(stderr, "check: %s ends early (%s)\n", bname.c_str(), a.c_str());
      same = false;
      break;
    }
    if (std::memcmp(x.data(), y.data(), static_cast<std::size_t>(n)) != 0) {
      std::fprintf(stderr, "check: %s differs from %s near byte %llu\n", bname.c_str(),
                   a.c_str(), static_cast<unsigned long long>(at));
      same = false;
      break;
    }
    at += static_cast<std::uint64_t>(n);
  }
  close(afd);
  return same;
}

int Check(const std::string& src, const std::string& out) {
  std::vector<std::string> want, have;
  if (!ListDir(src, want) || !ListDir(out, have)) {
    std::fprintf(stderr, "check: cannot list %s or %s\n", src.c_str(), out.c_str());
    return 1;
  }
  if (want != have) {
    std::fprintf(stderr, "check: %s holds %zu names, %s %zu, or they differ\n", src.c_str(),
                 want.size(), out.c_str(), have.size());
    return 1;
  }
  std::uint64_t total = 0;
  for (const std::string& name : want) {
    std::string b = out + "/" + name;
    int bfd = open(b.c_str(), O_RDONLY);
    if (bfd < 0) {
      std::fprintf(stderr, "check: %s: %s\n", b.c_str(), std::strerror(errno));
      return 1;
    }
    std::uint64_t at = 0;
    bool same = SameBytes(src + "/" + name, bfd, b, at);
    char extra;
    if (same && read(bfd, &extra, 1) != 0) {
      std::fprintf(stderr, "check: %s is longer than %s/%s\n", b.c_str(), src.c_str(),
                   name.c_str());
      same = false;
    }
    close(bfd);
    if (!same) return 1;
    total += at;
  }
  std::printf("%zu files, %llu bytes\n", want.size(), static_cast<unsigned long long>(total));
  return 0;
}

int CheckConcat(const std::string& src, const std::string& list, const std::string& file) {
  std::ifstream in(list);
  if (!in) {
    std::fprintf(stderr, "check: cannot read %s\n", list.c_str());
    return 1;
  }
  int bfd = open(file.c_str(), O_RDONLY);
  if (bfd < 0) {
    std::fprintf(stderr, "check: %s: %s\n", file.c_str(), std::strerror(errno));
    return 1;
  }
  std::uint64_t at = 0;
  std::size_t count = 0;
  bool same = true;
  std::string name;
  while (same && std::getline(in, name)) {
    if (name.empty()) continue;
    same = SameBytes(src + "/" + name, bfd, file, at);
    ++count;
  }
  char extra;
  if (same && read(bfd, &extra, 1) != 0) {
    std::fprintf(stderr, "check: %s is longer than the files it should hold\n", file.c_str());
    same = false;
  }
  close(bfd);
  if (!same) return 1;
  std::printf("%zu files, %llu bytes\n", count, static_cast<unsigned long long>(at));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "make" && argc == 5) return Make(argv[2], std::atof(argv[3]), argv[4]);
  if (mode == "check" && argc == 4) return Check(argv[2], argv[3]);
  if (mode == "check-concat" && argc == 5) return CheckConcat(argv[2], argv[3], argv[4]);
  std::fprintf(stderr,
               "usage: bench_corpus make big|small|mixed|one SCALE DIR\n"
               "       bench_corpus check SRC OUT\n"
               "       bench_corpus check-concat SRC LIST FILE\n");
  return 2;
}
