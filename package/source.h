// Where the package reader's bytes come from: a source with a position that
// can be read, moved and told. The reader knows nothing of files; an open
// handle of the DOS file layer is one source, a block of memory another.
#pragma once

#include <cstddef>

#include "win16/dos.h"

// Origins for a source's seek.
#define SOURCE_SEEK_SET 0  // from the first byte
#define SOURCE_SEEK_END 2  // from the end

struct ByteSource {
  // Reads up to n bytes at the position into buffer and moves the position
  // on by the count read. Returns that count: fewer than n near the end, 0
  // at the end; -1 when the read fails.
  long (*read)(ByteSource* source, void* buffer, unsigned n);
  // Moves the position to offset bytes from the origin. A position past the
  // end is allowed (reads there give 0). Returns the new position, or -1
  // (position unchanged) for a position before the first byte.
  long (*seek)(ByteSource* source, long offset, int origin);
  // The position, or -1 when it cannot be told.
  long (*tell)(ByteSource* source);
  // Copies up to n bytes from the position to the DOS file handle out, as
  // dos_copy does (the same results, the same calls of seen), and moves the
  // position on by the bytes handed to seen. Null for a source that cannot
  // write to a handle itself: its reader reads and writes.
  long (*copy)(ByteSource* source, int out, unsigned long n, void* buffer, unsigned size,
               DosCopySeen seen, void* context);
};

// An open handle of the DOS file layer. The caller opens and closes it; the
// source reads from the handle's position as it finds it.
struct DosSource {
  ByteSource source;
  int handle;
};

void DosSourceInit(DosSource* s, int handle);

// Bytes in memory, for the package tool's input held in memory, for tests
// and for fuzzing. With a list of block sizes, each read hands out at most
// the next size of the list, in turn, however many bytes were asked for;
// every byte of the caller's buffer that a read leaves unfilled is set to
// SOURCE_GUARD_BYTE. A reader that takes a short read for the end, or uses
// bytes it was not given, goes wrong visibly; one that claims a buffer
// larger than it has writes past its end in every read.
#define SOURCE_GUARD_BYTE 0xA5

struct MemorySource {
  ByteSource source;
  const unsigned char* data;
  long size;
  long position;
  const unsigned* blocks;  // block sizes handed out in turn; null: as asked
  std::size_t blockCount;
  std::size_t nextBlock;
  long failAt;             // reads fail from this position on; -1: never
  long reads;              // read calls made, for tests
};

// A source over size bytes at data (kept by the caller), with reads as
// asked and no failure.
void MemorySourceInit(MemorySource* s, const void* data, long size);
// Hands out reads in the given block sizes, in turn (none may be 0).
void MemorySourceSetBlocks(MemorySource* s, const unsigned* sizes, std::size_t count);
// Odd block sizes, from single bytes to more than the extractor's chunk,
// that cut every header and chunk somewhere; MemorySourceOddBlocks uses them.
extern const unsigned SourceOddBlocks[];
extern const std::size_t SourceOddBlockCount;
void MemorySourceOddBlocks(MemorySource* s);
// Makes every read fail (-1) once the position has reached offset; a read
// that would cross it stops there.
void MemorySourceFailAt(MemorySource* s, long offset);
