// The CRC-32 of the 16-bit build on its own processor and clock: the
// byte-wise loop the installer runs, a loop over four tables (4 KB more of
// the data segment) as the candidate it was weighed against, and the DOS
// writes of the same 30000-byte chunks that extraction makes, for scale.
// Each runs for a second; the report goes to the file the command line
// names (bench/win16/run runs it under Wine).
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "package/crc32.h"
#include "win16/dos.h"

namespace {

#define CHUNK 30000u
#define RUN_MS 1000UL

unsigned char Buffer[CHUNK];
std::uint32_t Slices[4][256];

void MakeSlices() {
  std::memcpy(Slices[0], Crc32Table, sizeof Slices[0]);
  for (int k = 1; k < 4; ++k)
    for (int b = 0; b < 256; ++b)
      Slices[k][b] = (Slices[k - 1][b] >> 8) ^ Crc32Table[Slices[k - 1][b] & 0xFFu];
}

// Four bytes a step, one lookup per byte in the table of its distance from
// the step's end; the same register as the byte-wise loop.
std::uint32_t Sliced4(std::uint32_t reg, const unsigned char* p, unsigned n) {
  while (n >= 4) {
    std::uint32_t a = reg ^ (std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) |
                             (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24));
    reg = Slices[3][a & 0xFFu] ^ Slices[2][(a >> 8) & 0xFFu] ^ Slices[1][(a >> 16) & 0xFFu] ^
          Slices[0][a >> 24];
    p += 4;
    n -= 4;
  }
  return Crc32Bytewise(Crc32Table, reg, p, n);
}

// Kilobytes a second of the given work over whole chunks for RUN_MS.
unsigned long Rate(int which, int out, std::uint32_t* reg) {
  unsigned long chunks = 0;
  DWORD start = GetTickCount();
  DWORD elapsed;
  do {
    if (which == 0) *reg = Crc32Bytewise(Crc32Table, *reg, Buffer, CHUNK);
    if (which == 1) *reg = Sliced4(*reg, Buffer, CHUNK);
    if (which == 2) {
      dos_lseek(out, 0L, DOS_SEEK_SET);
      dos_write(out, Buffer, CHUNK);
    }
    ++chunks;
    elapsed = GetTickCount() - start;
  } while (elapsed < RUN_MS);
  return (chunks * (CHUNK / 100UL)) * 100UL / 1024UL * 1000UL / elapsed;
}

}  // namespace

int PASCAL WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  for (unsigned i = 0; i < CHUNK; ++i) Buffer[i] = static_cast<unsigned char>(i * 7u + (i >> 8));
  MakeSlices();
  std::uint32_t a = CRC32_INITIAL;
  std::uint32_t b = CRC32_INITIAL;
  unsigned long bytewise = Rate(0, -1, &a);
  unsigned long sliced = Rate(1, -1, &b);
  // Both loops give the same register for the same bytes.
  bool same = Crc32Bytewise(Crc32Table, CRC32_INITIAL, Buffer, CHUNK) ==
              Sliced4(CRC32_INITIAL, Buffer, CHUNK);
  int out = dos_creat("CRCSPEED.TMP");
  unsigned long writes = out >= 0 ? Rate(2, out, &a) : 0;
  if (out >= 0) dos_close(out);
  dos_unlink("CRCSPEED.TMP");

  char report[200];
  int n = std::sprintf(report,
                       "byte-wise loop: %lu KB/s\nfour-table loop: %lu KB/s\n"
                       "DOS writes of 30000 bytes: %lu KB/s\nsame register: %s\n",
                       bytewise, sliced, writes, same ? "yes" : "NO");
  int file = dos_creat(commandLine);
  if (file < 0) return 1;
  dos_write(file, report, unsigned(n));
  dos_close(file);
  return 0;
}
