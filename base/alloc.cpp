#include "base/alloc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

static void* HeapAllocate(std::size_t size) { return std::malloc(size); }
static void ProgramExit(int code) { std::exit(code); }

void* (*AllocHeapProc)(std::size_t size) = HeapAllocate;
void (*AllocExitProc)(int code) = ProgramExit;

void* AllocOrExit(std::uint16_t size) { return AllocLargeOrExit(size); }

void* AllocLargeOrExit(std::size_t size) {
  // A zero-byte request still yields a block of its own, as the heap does.
  void* block = AllocHeapProc(size == 0 ? 1 : size);
  if (block == nullptr) {
    std::fputs("ERM", stderr);
    std::fflush(stderr);
    AllocExitProc(1);
    // An exit routine that returns (a test's) must not hand out a null block.
    std::abort();
  }
  return block;
}

std::int16_t BoundedCopy(char* dst, const char* src, std::int16_t max) {
  std::size_t n = 0;
  if (max > 0) {
    // memchr reads no further than the NUL it finds, nor than max bytes.
    const void* end = std::memchr(src, '\0', std::size_t(max));
    n = end ? std::size_t(static_cast<const char*>(end) - src) : std::size_t(max);
    std::memcpy(dst, src, n);
  }
  dst[n] = '\0';
  return std::int16_t(n);
}
