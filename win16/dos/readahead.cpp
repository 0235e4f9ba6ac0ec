// Read-ahead: a program here reads a file in small pieces (the extractor
// reads a 30-byte entry header, then the entry's data in pieces of up to 30000
// bytes), and each host read costs a system call. One buffer of kAheadBytes,
// allocated once, serves the small reads of one handle at a time from one
// host read; a read of kDirectBytes or more that the buffer cannot serve goes
// straight into the caller's memory, so large reads are copied only once. The
// host position runs ahead of the handle's by what is buffered; files.cpp
// gives the buffer up (moving the host position back) before the handle is
// moved, told, dated or closed, and keeps read-ahead to handles whose file no
// handle can write (see files.cpp).

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "dos/dosstate.h"

namespace dosfs {

namespace {

constexpr std::size_t kAheadBytes = 256 * 1024;
constexpr std::size_t kDirectBytes = 8 * 1024;
constexpr std::size_t kPageBytes = 4096;

struct Ahead {
  unsigned char* buffer = nullptr;  // kAheadBytes, allocated on first use
  int owner = -1;                   // the handle it reads for, or -1
  int fd = -1;
  std::size_t at = 0;   // next byte to hand out
  std::size_t end = 0;  // bytes in the buffer
  bool lent = false;    // bytes handed out in place (AheadLend) are in use
};

Ahead g_ahead;

// One host read, retried when interrupted: the count, 0 at the end, -1 with errno.
ssize_t ReadOnce(int fd, void* p, std::size_t n) {
  ssize_t got;
  do {
    got = read(fd, p, n);
  } while (got < 0 && errno == EINTR);
  return got;
}

// Reads until n bytes have arrived or the file ends; the count, or -1 with
// errno when nothing arrived.
ssize_t ReadFull(int fd, unsigned char* p, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    ssize_t got = ReadOnce(fd, p + done, n - done);
    if (got == 0) break;
    if (got < 0) {
      if (done > 0) break;
      return -1;
    }
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

ssize_t AheadRead(int handle, int fd, void* out, std::size_t n) {
  unsigned char* p = static_cast<unsigned char*>(out);
  if (g_ahead.owner != handle) {
    // Serving another handle, or holding bytes lent out.
    if (g_ahead.owner >= 0 || g_ahead.lent) return ReadFull(fd, p, n);
    if (g_ahead.buffer == nullptr) {
      g_ahead.buffer = static_cast<unsigned char*>(std::aligned_alloc(kPageBytes, kAheadBytes));
      if (g_ahead.buffer == nullptr) return ReadFull(fd, p, n);
    }
    g_ahead.owner = handle;
    g_ahead.fd = fd;
    g_ahead.at = g_ahead.end = 0;
  }
  std::size_t done = 0;
  while (done < n) {
    std::size_t held = g_ahead.end - g_ahead.at;
    if (held > 0) {
      std::size_t take = held < n - done ? held : n - done;
      std::memcpy(p + done, g_ahead.buffer + g_ahead.at, take);
      g_ahead.at += take;
      done += take;
      continue;
    }
    // Bytes lent out stay where they are: nothing is read into the buffer.
    if (n - done >= kDirectBytes || g_ahead.lent) {
      ssize_t got = ReadFull(fd, p + done, n - done);
      if (got < 0) return done > 0 ? static_cast<ssize_t>(done) : -1;
      done += static_cast<std::size_t>(got);
      break;
    }
    ssize_t got = ReadOnce(fd, g_ahead.buffer, kAheadBytes);
    if (got < 0) return done > 0 ? static_cast<ssize_t>(done) : -1;
    if (got == 0) break;
    g_ahead.at = 0;
    g_ahead.end = static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

const unsigned char* AheadLend(int handle, std::size_t n) {
  if (g_ahead.owner != handle || g_ahead.lent || n > kAheadBytes) return nullptr;
  if (g_ahead.end - g_ahead.at < n) {
    // The bytes run past the buffer's end: what it holds moves to its start
    // and the rest is read after it.
    std::size_t held = g_ahead.end - g_ahead.at;
    std::memmove(g_ahead.buffer, g_ahead.buffer + g_ahead.at, held);
    g_ahead.at = 0;
    g_ahead.end = held;
    while (g_ahead.end < n) {
      ssize_t got = ReadOnce(g_ahead.fd, g_ahead.buffer + g_ahead.end, kAheadBytes - g_ahead.end);
      if (got <= 0) return nullptr;  // the copy reads (and fails or ends) as it would
      g_ahead.end += static_cast<std::size_t>(got);
    }
  }
  const unsigned char* p = g_ahead.buffer + g_ahead.at;
  g_ahead.at += n;
  g_ahead.lent = true;
  return p;
}

void AheadGiveBack() { g_ahead.lent = false; }

int AheadRelease(int handle) {
  if (g_ahead.owner != handle) return 0;
  off_t back = static_cast<off_t>(g_ahead.end - g_ahead.at);
  g_ahead.owner = -1;
  g_ahead.at = g_ahead.end = 0;
  int fd = g_ahead.fd;
  g_ahead.fd = -1;
  if (back > 0 && lseek(fd, -back, SEEK_CUR) < 0) return errno;
  return 0;
}

int AheadOwner() { return g_ahead.owner; }

void AheadReset() {
  std::free(g_ahead.buffer);
  g_ahead = Ahead();
}

}  // namespace dosfs
