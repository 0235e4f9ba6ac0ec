// For races against a folder swapped for a link: a thread that exchanges a
// folder and a symbolic link (to a folder outside the drive) over and over,
// each time in one atomic step, and a record of a host tree to show that
// nothing in it changed.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

class LinkSwapper {
 public:
  // folder and link are two names in one host folder: a folder and a
  // symbolic link. While running, each name is the folder and the link by
  // turns.
  LinkSwapper(std::string folder, std::string link) : folder_(std::move(folder)), link_(std::move(link)) {}
  LinkSwapper(const LinkSwapper&) = delete;
  LinkSwapper& operator=(const LinkSwapper&) = delete;
  ~LinkSwapper() { Stop(); }

  void Start() {
    stop_ = false;
    failed_ = 0;
    thread_ = std::thread([this] {
      // A pause of varying length after each exchange, so that the swapping
      // does not fall into step with the calls it races.
      unsigned seed = 12345;
      while (!stop_.load(std::memory_order_relaxed)) {
        seed = seed * 1103515245u + 12345u;
        for (unsigned i = (seed >> 16) % 8192; i > 0; --i) spin_ = i;
        if (renameat2(AT_FDCWD, folder_.c_str(), AT_FDCWD, link_.c_str(), RENAME_EXCHANGE) != 0) {
          failed_ = errno;
          return;
        }
        swaps_.fetch_add(1, std::memory_order_relaxed);
      }
    });
  }

  // Waits until the thread has swapped a few times (or failed).
  void WaitForSwaps() const {
    while (swaps_.load() < 4 && failed_.load() == 0) std::this_thread::yield();
  }

  // Stops the thread and leaves the folder under its own name again.
  void Stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    thread_.join();
    struct stat st {};
    if (lstat(folder_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      renameat2(AT_FDCWD, folder_.c_str(), AT_FDCWD, link_.c_str(), RENAME_EXCHANGE);
    }
  }

  long Swaps() const { return swaps_.load(); }
  // The errno of an exchange that failed (the thread then stopped), or 0.
  int Failed() const { return failed_.load(); }

 private:
  std::string folder_;
  std::string link_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<long> swaps_{0};
  std::atomic<int> failed_{0};
  volatile unsigned spin_ = 0;
};

// Every entry under a host folder with its type, mode, size, content (files)
// or target (links), one line each, in name order; links are not followed.
inline std::string HostTreeRecord(const std::filesystem::path& dir) {
  std::vector<std::string> lines;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    struct stat st {};
    if (lstat(p.c_str(), &st) != 0) continue;
    char head[64];
    std::snprintf(head, sizeof head, " %o %lld ", static_cast<unsigned>(st.st_mode),
                  static_cast<long long>(st.st_size));
    std::string line = p.lexically_relative(dir).string() + head;
    if (S_ISLNK(st.st_mode)) {
      line += std::filesystem::read_symlink(p, ec).string();
    } else if (S_ISREG(st.st_mode)) {
      int fd = open(p.c_str(), O_RDONLY | O_CLOEXEC);
      char buf[256];
      ssize_t n = fd >= 0 ? read(fd, buf, sizeof buf) : -1;
      if (n > 0) line.append(buf, static_cast<std::size_t>(n));
      if (fd >= 0) close(fd);
    }
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// Gives a folder a modification time of its own (in 2000). The undoing of a
// round on the host may fall in the same clock tick as the layer's own last
// change to the folder, which leaves the folder's time where the layer
// recorded it and the change unseen; a time that differs makes the layer read
// the folder afresh.
inline void MarkFolderChanged(const std::string& path) {
  struct timespec times[2] = {{946684800, 0}, {946684800, 0}};
  EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// The same through a descriptor of the folder (opened for reading), which
// reaches it wherever a swap has moved it; each call gives a time of its own.
inline void MarkFolderChanged(int dirFd) {
  static long tick = 0;
  ++tick;
  struct timespec times[2] = {{946684800 + tick, 0}, {946684800 + tick, 0}};
  EXPECT_EQ(futimens(dirFd, times), 0);
}

// The number of descriptors the process holds.
inline int OpenDescriptorCount() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

// Removes a host tree below a folder descriptor, links not followed.
inline void RemoveTreeAt(int dirFd, const char* name) {
  int fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    unlinkat(dirFd, name, 0);
    return;
  }
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return;
  }
  std::vector<std::string> names;
  while (struct dirent* e = readdir(dir)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  for (const std::string& n : names) RemoveTreeAt(dirfd(dir), n.c_str());
  closedir(dir);
  unlinkat(dirFd, name, AT_REMOVEDIR);
}
