#include "base/alloc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

static void* HeapAllocate(std::size_t size) { return std::malloc(size); }
static void ProgramExit(int code) { std::exit(code); }

void* (*AllocHeapProc)(std::size_t size) = HeapAllocate;
void (*AllocExitProc)(int code) = ProgramExit;

void* AllocOrExit(std::uint16_t size) { return AllocLargeOrExit(size); }

// Writes "ERM" and ends the program with exit code 1.
static void OutOfMemory() {
  std::fputs("ERM", stderr);
  std::fflush(stderr);
  AllocExitProc(1);
  // An exit routine that returns (a test's) must not hand out a null block.
  std::abort();
}

void* AllocLargeOrExit(std::size_t size) {
  // A zero-byte request still yields a block of its own, as the heap does.
  void* block = AllocHeapProc(size == 0 ? 1 : size);
  if (block == nullptr) OutOfMemory();
  return block;
}

void* AllocArrayOrExit(std::size_t count, std::size_t size) {
  if (size != 0 && count > std::size_t(-1) / size) OutOfMemory();
  return AllocLargeOrExit(count * size);
}

std::int16_t BoundedCopy(char* dst, const char* src, std::int16_t max) {
  std::size_t n = 0;
  while (n < static_cast<std::size_t>(max > 0 ? max : 0) && src[n] != '\0') ++n;
  std::memcpy(dst, src, n);
  dst[n] = '\0';
  return static_cast<std::int16_t>(n);
}
