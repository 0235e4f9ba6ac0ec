// CRC-32 as the package format stores it: the reflected CRC with polynomial
// 0xEDB88320, the register started at 0xFFFFFFFF and stored with no final
// complement (so every value is the complement of the common CRC-32 of the
// same bytes). Callers own their register and may feed an item in pieces.
#pragma once

#include <cstddef>
#include <cstdint>

#define CRC32_POLYNOMIAL 0xEDB88320u
#define CRC32_INITIAL 0xFFFFFFFFu

// The table for 0xEDB88320. It is derived in code when the program is
// built and lies in read-only storage: there is nothing to build at start-up
// and nothing can change it afterwards. The 16-bit build, whose compiler
// cannot compute it, makes it once as the program starts (crc32small.cpp).
extern const std::uint32_t (&Crc32Table)[256];

// Fills a 256-entry table for the reflected 32-bit polynomial given.
void Crc32MakeTable(std::uint32_t* table, std::uint32_t polynomial);

// Folds length bytes into the caller's register with the given table, stores
// the register back and returns length.
std::uint16_t Crc32UpdateWith(const std::uint32_t* table, std::uint32_t& reg,
                              const void* data, std::uint16_t length);
// Crc32UpdateWith over Crc32Table.
std::uint16_t Crc32Update(std::uint32_t& reg, const void* data, std::uint16_t length);

// The plain byte-at-a-time loop: one lookup, one shift and two XORs per byte.
// The reference every faster loop is compared against.
std::uint32_t Crc32Bytewise(const std::uint32_t* table, std::uint32_t reg,
                            const void* data, std::size_t length);

// The faster loops behind Crc32Update, and behind Crc32UpdateWith for a
// table equal to Crc32Table. Each gives exactly the register
// Crc32Bytewise gives with that table, for any length and alignment.
#define CRC32_LOOP_SLICED 0   // portable: sixteen table lookups per sixteen bytes
#define CRC32_LOOP_FOLD128 1  // carry-less multiply folding on 128-bit registers
#define CRC32_LOOP_FOLD256 2  // the same on 256-bit registers

// The best loop for the standard table on this CPU (checked at run time).
// The 16-bit build has the byte-wise loop alone (crc32small.cpp).
std::uint32_t Crc32Fast(std::uint32_t reg, const void* data, std::size_t length);
// The loop Crc32Fast runs here: the highest CRC32_LOOP_ value the CPU has.
int Crc32BestLoop();
// Runs one loop by its number, for tests and benchmarks; a loop the CPU
// lacks, or an unknown number, runs the sliced loop.
std::uint32_t Crc32RunLoop(int loop, std::uint32_t reg, const void* data, std::size_t length);
// A short description of a loop, for reports.
const char* Crc32LoopName(int loop);
// True when the 256 entries equal the standard table for 0xEDB88320.
bool Crc32IsStandardTable(const std::uint32_t* table);
