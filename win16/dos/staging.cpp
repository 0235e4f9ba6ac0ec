// Write staging: a program here writes in small pieces (the extractor writes
// 30000 bytes at a time), and the host's page cache takes large writes that
// start and end on page boundaries much faster than small unaligned ones. One
// buffer of kStageBytes, allocated once, gathers the writes of one handle at a
// time and goes to the host in writes of its whole size; a handle that finds
// the buffer taken writes straight through. The handle's file position on the
// host runs behind by what is staged, so files.cpp writes the buffer out
// before anything that reads, moves, dates or closes the handle, and keeps
// staging to handles whose file no other handle can see (see files.cpp).

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "dos/dosstate.h"

namespace dosfs {

namespace {

constexpr std::size_t kStageBytes = 128 * 1024;
constexpr std::size_t kPageBytes = 4096;

struct Stage {
  unsigned char* buffer = nullptr;  // kStageBytes, allocated on first use
  int owner = -1;                   // the handle whose bytes it holds, or -1
  int fd = -1;                      // that handle's descriptor
  std::size_t fill = 0;             // bytes held
  bool lent = false;                // lent to a copy (StageBorrow), holding none
};

Stage g_stage;

// Writes n bytes at the descriptor's position, however many calls it takes.
// 0, or the errno value of the failure.
int WriteAll(int fd, const unsigned char* p, std::size_t n) {
  while (n > 0) {
    ssize_t put = write(fd, p, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (put == 0) return EIO;
    p += put;
    n -= static_cast<std::size_t>(put);
  }
  return 0;
}

// Writes out what is held. 0 or an errno value; the bytes are gone either way.
int Drain() {
  std::size_t n = g_stage.fill;
  g_stage.fill = 0;
  return n == 0 ? 0 : WriteAll(g_stage.fd, g_stage.buffer, n);
}

// A program that ends without closing its files still leaves their bytes on
// the host, as it would without staging.
void WriteOutAtExit() {
  if (g_stage.owner >= 0) Drain();
}

}  // namespace

int StageWrite(int handle, int fd, const void* data, std::size_t n) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  if (g_stage.lent) return WriteAll(fd, p, n);
  if (g_stage.owner != handle) {
    if (g_stage.owner >= 0) return WriteAll(fd, p, n);  // taken by another handle
    if (g_stage.buffer == nullptr) {
      g_stage.buffer = static_cast<unsigned char*>(std::aligned_alloc(kPageBytes, kStageBytes));
      if (g_stage.buffer == nullptr) return WriteAll(fd, p, n);
    }
    static bool atExit = false;
    if (!atExit) atExit = std::atexit(WriteOutAtExit) == 0;
    g_stage.owner = handle;
    g_stage.fd = fd;
    g_stage.fill = 0;
  }
  while (n > 0) {
    // A piece of a whole buffer's size or more with nothing held goes straight
    // to the host.
    if (g_stage.fill == 0 && n >= kStageBytes) {
      std::size_t whole = n - n % kStageBytes;
      int err = WriteAll(fd, p, whole);
      if (err != 0) return err;
      p += whole;
      n -= whole;
      continue;
    }
    std::size_t take = kStageBytes - g_stage.fill;
    if (take > n) take = n;
    std::memcpy(g_stage.buffer + g_stage.fill, p, take);
    g_stage.fill += take;
    p += take;
    n -= take;
    if (g_stage.fill == kStageBytes) {
      int err = Drain();
      if (err != 0) return err;
    }
  }
  return 0;
}

int StageFlush(int handle) {
  if (g_stage.owner != handle) return 0;
  return Drain();
}

int StageRelease(int handle) {
  if (g_stage.owner != handle) return 0;
  int err = Drain();
  g_stage.owner = -1;
  g_stage.fd = -1;
  return err;
}

unsigned char* StageBorrow(std::size_t* size) {
  if (g_stage.owner >= 0 || g_stage.lent) return nullptr;
  if (g_stage.buffer == nullptr) {
    g_stage.buffer = static_cast<unsigned char*>(std::aligned_alloc(kPageBytes, kStageBytes));
    if (g_stage.buffer == nullptr) return nullptr;
  }
  g_stage.lent = true;
  *size = kStageBytes;
  return g_stage.buffer;
}

void StageGiveBack() { g_stage.lent = false; }

int StageOwner() { return g_stage.owner; }

void StageReset() {
  std::free(g_stage.buffer);
  g_stage = Stage();
}

}  // namespace dosfs
