/*
 * Serves a byte array through the ByteSource calls, with reads that can be cut to a cycle of block
 * sizes or made to fail from a chosen offset. MemorySourceInit must run before the other setters,
 * as it clears what they set. Data and block sizes are kept by pointer, so both must outlive the
 * source.
 */
#include <cstring>

#include "package/source.h"

const unsigned SourceOddBlocks[] = {1, 7, 2, 29, 3, 31, 13, 30001, 61, 4093, 5, 29999, 509, 11};
const std::size_t SourceOddBlockCount = sizeof SourceOddBlocks / sizeof SourceOddBlocks[0];

static MemorySource* Self(ByteSource* source) { return reinterpret_cast<MemorySource*>(source); }

static long MemoryRead(ByteSource* source, void* buffer, unsigned n) {
  MemorySource* s = Self(source);
  unsigned char* out = static_cast<unsigned char*>(buffer);
  ++s->reads;
  long result;
  if (s->failAt >= 0 && s->position >= s->failAt) {
    result = -1;
  } else {
    // Bytes before failAt still arrive: with size 100, failAt 40 and no blocks, a read of 30 at
    // position 20 gives 20, and the next gives -1.
    long end = s->failAt >= 0 && s->failAt < s->size ? s->failAt : s->size;
    long k = s->position < end ? end - s->position : 0;
    if (k > static_cast<long>(n)) k = static_cast<long>(n);
    if (s->blocks != nullptr && k > 0) {
      long block = static_cast<long>(s->blocks[s->nextBlock]);
      s->nextBlock = (s->nextBlock + 1) % s->blockCount;
      if (k > block) k = block;
    }
    if (k > 0) std::memcpy(out, s->data + s->position, static_cast<std::size_t>(k));
    s->position += k;
    result = k;
  }
  long filled = result > 0 ? result : 0;
  // Overwrites the unfilled rest, so a caller that uses bytes beyond the returned count meets
  // guard bytes.
  std::memset(out + filled, SOURCE_GUARD_BYTE, n - static_cast<std::size_t>(filled));
  return result;
}

static long MemorySeek(ByteSource* source, long offset, int origin) {
  MemorySource* s = Self(source);
  long base = origin == SOURCE_SEEK_END ? s->size : 0;
  // A target before the first byte is refused with the position unchanged; one past the end is
  // accepted.
  if (offset < -base) return -1;
  s->position = base + offset;
  return s->position;
}

static long MemoryTell(ByteSource* source) { return Self(source)->position; }

void MemorySourceInit(MemorySource* s, const void* data, long size) {
  s->source.read = MemoryRead;
  s->source.seek = MemorySeek;
  s->source.tell = MemoryTell;
  s->source.copy = nullptr;
  s->data = static_cast<const unsigned char*>(data);
  s->size = size;
  s->position = 0;
  s->blocks = nullptr;
  s->blockCount = 0;
  s->nextBlock = 0;
  s->failAt = -1;
  s->reads = 0;
}

void MemorySourceSetBlocks(MemorySource* s, const unsigned* sizes, std::size_t count) {
  s->blocks = count > 0 ? sizes : nullptr;
  s->blockCount = count;
  s->nextBlock = 0;
}

void MemorySourceOddBlocks(MemorySource* s) {
  MemorySourceSetBlocks(s, SourceOddBlocks, SourceOddBlockCount);
}

void MemorySourceFailAt(MemorySource* s, long offset) { s->failAt = offset; }
