// Allocation that ends the program when memory runs out, and a string copy
// with a length limit.
#pragma once

#include <cstddef>
#include <cstdint>

// Takes size bytes from the program's heap. When the heap is exhausted it
// writes "ERM" to the standard error stream and ends the program with exit
// code 1; it never returns a null pointer. Free the block with std::free.
void* AllocOrExit(std::uint16_t size);
// The same for a block larger than 64 KB less one byte (a host-side table).
void* AllocLargeOrExit(std::size_t size);
// The same for count elements of size bytes; a total that std::size_t
// cannot count (past 64 KB in a 16-bit program) is memory that cannot be
// had, and ends the program the same way.
void* AllocArrayOrExit(std::size_t count, std::size_t size);

// Copies at most max characters of src (fewer at its NUL) into dst, writes a
// NUL behind them and returns their number. dst holds max + 1 bytes.
std::int16_t BoundedCopy(char* dst, const char* src, std::int16_t max);

// Seams: the heap allocation and the program exit that AllocOrExit uses. The
// environment routes the exit to the ending of the calling task; tests make
// the allocation fail.
extern void* (*AllocHeapProc)(std::size_t size);
extern void (*AllocExitProc)(int code);
