// The CRC's table computed by the compiler, and the fast loops behind
// Crc32Fast: sixteen-way slicing, and carry-less multiply folding where the
// CPU has it.
#include "package/crc32.h"

#include <cstddef>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CRC32_HAVE_FOLDING_CODE 1
#else
#define CRC32_HAVE_FOLDING_CODE 0
#endif

// One step of the reflected division: shift the register right by one and
// fold the polynomial in when the bit shifted out was set.
static constexpr std::uint32_t CrcStep(std::uint32_t v, std::uint32_t polynomial) {
  return (v & 1u) ? (v >> 1) ^ polynomial : v >> 1;
}

// Entry i is the register after feeding byte i into a zero register: eight
// division steps, written out.
static constexpr void FillTable(std::uint32_t* table, std::uint32_t polynomial) {
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t v = i;
    v = CrcStep(v, polynomial);
    v = CrcStep(v, polynomial);
    v = CrcStep(v, polynomial);
    v = CrcStep(v, polynomial);
    v = CrcStep(v, polynomial);
    v = CrcStep(v, polynomial);
    v = CrcStep(v, polynomial);
    v = CrcStep(v, polynomial);
    table[i] = v;
  }
}

namespace {

struct StandardTable {
  std::uint32_t entry[256];
};

constexpr StandardTable BuildStandardTable() {
  StandardTable t{};
  FillTable(t.entry, CRC32_POLYNOMIAL);
  return t;
}

// Computed by the compiler; constant data of the program.
constexpr StandardTable kStandardTable = BuildStandardTable();
static_assert(kStandardTable.entry[0] == 0 && kStandardTable.entry[128] == CRC32_POLYNOMIAL);

}  // namespace

const std::uint32_t (&Crc32Table)[256] = kStandardTable.entry;

// ---------------------------------------------------------------------------
// Faster loops for the standard polynomial.
//
// In the reflected notation the register's bit j is the coefficient of
// x^(31-j), and a message's first byte carries its highest powers, low bit
// first. Feeding n bytes D into register R gives (R x^(8n) + D x^32) mod P, so
// the register can be XORed into the first four bytes and the rest is the
// plain remainder of the message times x^32. Both faster loops rest on that.
// ---------------------------------------------------------------------------

namespace {

#define CRC32_SLICES 16

// Tables and constants derived once from the polynomial.
struct CrcFastState {
  // slice[k][b]: the register contribution of byte b followed by k zero
  // bytes; slice[0] is the standard table.
  std::uint32_t slice[CRC32_SLICES][256];
  // Folding multipliers x^(S+63) mod P and x^(S-1) mod P, reflected and
  // placed in the high half of a 64-bit lane, for strides S of 1024, 512 and
  // 128 bits (see the folding loops).
  std::uint64_t fold1024Low, fold1024High;
  std::uint64_t fold512Low, fold512High;
  std::uint64_t fold128Low, fold128High;
  // The best loop this CPU can run.
  int best;
};

// x^n mod P in the reflected notation: multiplying by x is one division step.
std::uint32_t PowerOfX(unsigned n) {
  std::uint32_t v = 0x80000000u;  // x^0
  for (unsigned i = 0; i < n; ++i) v = CrcStep(v, CRC32_POLYNOMIAL);
  return v;
}

int BestLoopOfCpu() {
#if CRC32_HAVE_FOLDING_CODE
  __builtin_cpu_init();
  if (!__builtin_cpu_supports("pclmul") || !__builtin_cpu_supports("sse4.1")) {
    return CRC32_LOOP_SLICED;
  }
  if (__builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("avx2")) {
    return CRC32_LOOP_FOLD256;
  }
  return CRC32_LOOP_FOLD128;
#else
  return CRC32_LOOP_SLICED;
#endif
}

CrcFastState BuildFastState() {
  CrcFastState s;
  std::memcpy(s.slice[0], Crc32Table, sizeof Crc32Table);
  for (int k = 1; k < CRC32_SLICES; ++k) {
    for (int b = 0; b < 256; ++b) {
      std::uint32_t prev = s.slice[k - 1][b];
      s.slice[k][b] = (prev >> 8) ^ Crc32Table[prev & 0xFFu];
    }
  }
  s.fold1024Low = static_cast<std::uint64_t>(PowerOfX(1024 + 63)) << 32;
  s.fold1024High = static_cast<std::uint64_t>(PowerOfX(1024 - 1)) << 32;
  s.fold512Low = static_cast<std::uint64_t>(PowerOfX(512 + 63)) << 32;
  s.fold512High = static_cast<std::uint64_t>(PowerOfX(512 - 1)) << 32;
  s.fold128Low = static_cast<std::uint64_t>(PowerOfX(128 + 63)) << 32;
  s.fold128High = static_cast<std::uint64_t>(PowerOfX(128 - 1)) << 32;
  s.best = BestLoopOfCpu();
  return s;
}

// Built on first use; the initialisation of a local static is thread-safe.
const CrcFastState& FastState() {
  static const CrcFastState state = BuildFastState();
  return state;
}

inline std::uint32_t Load32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Sixteen bytes per step, one lookup per byte in the table of its distance
// from the end of the step, with the byte-wise loop for what is left.
std::uint32_t SlicedLoop(const CrcFastState& s, std::uint32_t reg, const unsigned char* p,
                         std::size_t n) {
  const std::uint32_t (*t)[256] = s.slice;
  while (n >= 16) {
    std::uint32_t a = Load32(p) ^ reg;
    std::uint32_t b = Load32(p + 4);
    std::uint32_t c = Load32(p + 8);
    std::uint32_t d = Load32(p + 12);
    reg = t[15][a & 0xFFu] ^ t[14][(a >> 8) & 0xFFu] ^ t[13][(a >> 16) & 0xFFu] ^ t[12][a >> 24] ^
          t[11][b & 0xFFu] ^ t[10][(b >> 8) & 0xFFu] ^ t[9][(b >> 16) & 0xFFu] ^ t[8][b >> 24] ^
          t[7][c & 0xFFu] ^ t[6][(c >> 8) & 0xFFu] ^ t[5][(c >> 16) & 0xFFu] ^ t[4][c >> 24] ^
          t[3][d & 0xFFu] ^ t[2][(d >> 8) & 0xFFu] ^ t[1][(d >> 16) & 0xFFu] ^ t[0][d >> 24];
    p += 16;
    n -= 16;
  }
  return Crc32Bytewise(Crc32Table, reg, p, n);
}

#if CRC32_HAVE_FOLDING_CODE

// Carry-less multiply folding.
//
// A 16-byte block loaded little-endian holds the message's highest powers in
// its low half. A 128-bit accumulator X = H x^64 + L that lies S bits before
// the data still to come is worth H x^(S+64) + L x^S there. Multiplying H by
// x^(S+63) mod P and L by x^(S-1) mod P gives products that, read as 128-bit
// values in the same notation, are congruent to those terms (the reflected
// product carries one extra factor x), so the sum of the two products can
// take X's place: it is XORed into the block S bits on. Several accumulators
// run side by side, are folded into one at the end, and the remainder of the
// last 128 bits times x^32 is the register: the CRC of those 16 bytes from a
// zero register.

// Below this many bytes the sliced loop is as quick as setting up folding.
constexpr std::size_t kFoldMinimum = 256;

__attribute__((target("pclmul,sse4.1"))) inline __m128i Multipliers(std::uint64_t low,
                                                                    std::uint64_t high) {
  return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

// The 128-bit value x moved on by the stride whose multipliers are in k.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i x, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

// Byte-wise up to a 16-byte boundary; false when what remains is too short
// to be worth folding.
inline bool AlignForFolding(std::uint32_t& reg, const unsigned char*& p, std::size_t& n) {
  std::size_t head = static_cast<std::size_t>(-reinterpret_cast<std::uintptr_t>(p)) & 15u;
  if (n < head + kFoldMinimum) return false;
  reg = Crc32Bytewise(Crc32Table, reg, p, head);
  p += head;
  n -= head;
  return true;
}

// Folds the 16-byte blocks left after the wide loop into acc, turns acc into
// the register and finishes the last bytes byte-wise.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t FinishFolding(const CrcFastState& s,
                                                                     __m128i acc,
                                                                     const unsigned char* p,
                                                                     std::size_t n) {
  const __m128i k128 = Multipliers(s.fold128Low, s.fold128High);
  while (n >= 16) {
    acc = _mm_xor_si128(Fold(acc, k128), _mm_load_si128(reinterpret_cast<const __m128i*>(p)));
    p += 16;
    n -= 16;
  }
  alignas(16) unsigned char last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), acc);
  std::uint32_t reg = SlicedLoop(s, 0, last, sizeof last);
  return Crc32Bytewise(Crc32Table, reg, p, n);
}

// Four 128-bit accumulators, 64 bytes a step.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t Fold128Loop(const CrcFastState& s,
                                                                   std::uint32_t reg,
                                                                   const unsigned char* p,
                                                                   std::size_t n) {
  if (!AlignForFolding(reg, p, n)) return SlicedLoop(s, reg, p, n);
  const __m128i* q = reinterpret_cast<const __m128i*>(p);
  __m128i x0 = _mm_xor_si128(_mm_load_si128(q), _mm_cvtsi32_si128(static_cast<int>(reg)));
  __m128i x1 = _mm_load_si128(q + 1);
  __m128i x2 = _mm_load_si128(q + 2);
  __m128i x3 = _mm_load_si128(q + 3);
  q += 4;
  n -= 64;
  const __m128i k512 = Multipliers(s.fold512Low, s.fold512High);
  while (n >= 64) {
    x0 = _mm_xor_si128(Fold(x0, k512), _mm_load_si128(q));
    x1 = _mm_xor_si128(Fold(x1, k512), _mm_load_si128(q + 1));
    x2 = _mm_xor_si128(Fold(x2, k512), _mm_load_si128(q + 2));
    x3 = _mm_xor_si128(Fold(x3, k512), _mm_load_si128(q + 3));
    q += 4;
    n -= 64;
  }
  const __m128i k128 = Multipliers(s.fold128Low, s.fold128High);
  __m128i acc = _mm_xor_si128(Fold(x0, k128), x1);
  acc = _mm_xor_si128(Fold(acc, k128), x2);
  acc = _mm_xor_si128(Fold(acc, k128), x3);
  return FinishFolding(s, acc, reinterpret_cast<const unsigned char*>(q), n);
}

#define CRC32_TARGET_256 "pclmul,sse4.1,avx2,vpclmulqdq"

// Both 128-bit lanes of y moved on by the stride whose multipliers are in k.
__attribute__((target(CRC32_TARGET_256))) inline __m256i Fold2(__m256i y, __m256i k) {
  return _mm256_xor_si256(_mm256_clmulepi64_epi128(y, k, 0x00),
                          _mm256_clmulepi64_epi128(y, k, 0x11));
}

// Four 256-bit accumulators, each two consecutive 16-byte blocks, 128 bytes
// a step; at the end the eight blocks are folded into one in order.
__attribute__((target(CRC32_TARGET_256))) std::uint32_t Fold256Loop(const CrcFastState& s,
                                                                   std::uint32_t reg,
                                                                   const unsigned char* p,
                                                                   std::size_t n) {
  if (!AlignForFolding(reg, p, n)) return SlicedLoop(s, reg, p, n);
  const __m256i* q = reinterpret_cast<const __m256i*>(p);
  __m256i y0 = _mm256_xor_si256(_mm256_loadu_si256(q),
                                _mm256_set_epi32(0, 0, 0, 0, 0, 0, 0, static_cast<int>(reg)));
  __m256i y1 = _mm256_loadu_si256(q + 1);
  __m256i y2 = _mm256_loadu_si256(q + 2);
  __m256i y3 = _mm256_loadu_si256(q + 3);
  q += 4;
  n -= 128;
  const __m256i k1024 = _mm256_broadcastsi128_si256(Multipliers(s.fold1024Low, s.fold1024High));
  while (n >= 128) {
    y0 = _mm256_xor_si256(Fold2(y0, k1024), _mm256_loadu_si256(q));
    y1 = _mm256_xor_si256(Fold2(y1, k1024), _mm256_loadu_si256(q + 1));
    y2 = _mm256_xor_si256(Fold2(y2, k1024), _mm256_loadu_si256(q + 2));
    y3 = _mm256_xor_si256(Fold2(y3, k1024), _mm256_loadu_si256(q + 3));
    q += 4;
    n -= 128;
  }
  const __m128i k128 = Multipliers(s.fold128Low, s.fold128High);
  __m128i acc = _mm256_castsi256_si128(y0);
  acc = _mm_xor_si128(Fold(acc, k128), _mm256_extracti128_si256(y0, 1));
  acc = _mm_xor_si128(Fold(acc, k128), _mm256_castsi256_si128(y1));
  acc = _mm_xor_si128(Fold(acc, k128), _mm256_extracti128_si256(y1, 1));
  acc = _mm_xor_si128(Fold(acc, k128), _mm256_castsi256_si128(y2));
  acc = _mm_xor_si128(Fold(acc, k128), _mm256_extracti128_si256(y2, 1));
  acc = _mm_xor_si128(Fold(acc, k128), _mm256_castsi256_si128(y3));
  acc = _mm_xor_si128(Fold(acc, k128), _mm256_extracti128_si256(y3, 1));
  return FinishFolding(s, acc, reinterpret_cast<const unsigned char*>(q), n);
}

#endif  // CRC32_HAVE_FOLDING_CODE

std::uint32_t RunLoop(const CrcFastState& s, int loop, std::uint32_t reg, const void* data,
                      std::size_t length) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
#if CRC32_HAVE_FOLDING_CODE
  if (loop == CRC32_LOOP_FOLD256) return Fold256Loop(s, reg, p, length);
  if (loop == CRC32_LOOP_FOLD128) return Fold128Loop(s, reg, p, length);
#else
  (void)loop;
#endif
  return SlicedLoop(s, reg, p, length);
}

}  // namespace

int Crc32BestLoop() { return FastState().best; }

const char* Crc32LoopName(int loop) {
  switch (loop) {
    case CRC32_LOOP_SLICED: return "sliced by 16";
    case CRC32_LOOP_FOLD128: return "carry-less multiply, 128-bit";
    case CRC32_LOOP_FOLD256: return "carry-less multiply, 256-bit";
    default: return "unknown";
  }
}

std::uint32_t Crc32RunLoop(int loop, std::uint32_t reg, const void* data, std::size_t length) {
  const CrcFastState& s = FastState();
  if (loop < CRC32_LOOP_SLICED || loop > s.best) loop = CRC32_LOOP_SLICED;
  return RunLoop(s, loop, reg, data, length);
}

std::uint32_t Crc32Fast(std::uint32_t reg, const void* data, std::size_t length) {
  const CrcFastState& s = FastState();
  return RunLoop(s, s.best, reg, data, length);
}

