// Throughput of the CRC-32 loops: the byte-wise reference, the sliced loop,
// the folding loops, the fast path the installer uses through Crc32Update, and zlib's crc32() as a yardstick. Each
// call covers `size` bytes, 30000 being the extractor's chunk.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "package/crc32.h"

namespace {

const std::vector<unsigned char>& Data() {
  static const std::vector<unsigned char> data = [] {
    std::mt19937 gen(1);
    std::vector<unsigned char> v(1 << 20);
    for (auto& b : v) b = static_cast<unsigned char>(gen());
    return v;
  }();
  return data;
}

// Calls f on successive slices of a 1 MiB buffer, so that the data comes
// from the caches as the extractor's freshly read buffer does.
template <typename F>
void Run(benchmark::State& state, F f) {
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  const unsigned char* base = Data().data();
  const std::size_t span = Data().size() - size;
  std::size_t at = 0;
  std::uint32_t reg = CRC32_INITIAL;
  for (auto _ : state) {
    reg = f(reg, base + at, size);
    benchmark::DoNotOptimize(reg);
    at += size;
    if (at > span) at = 0;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(size));
}

void BM_Bytewise(benchmark::State& state) {
  Run(state, [](std::uint32_t r, const unsigned char* p, std::size_t n) {
    return Crc32Bytewise(Crc32Table, r, p, n);
  });
}

void BM_Sliced(benchmark::State& state) {
  Run(state, [](std::uint32_t r, const unsigned char* p, std::size_t n) {
    return Crc32RunLoop(CRC32_LOOP_SLICED, r, p, n);
  });
}

void BM_Fold128(benchmark::State& state) {
  if (Crc32BestLoop() < CRC32_LOOP_FOLD128) {
    state.SkipWithError("the CPU has no carry-less multiply");
    return;
  }
  Run(state, [](std::uint32_t r, const unsigned char* p, std::size_t n) {
    return Crc32RunLoop(CRC32_LOOP_FOLD128, r, p, n);
  });
}

void BM_Fold256(benchmark::State& state) {
  if (Crc32BestLoop() < CRC32_LOOP_FOLD256) {
    state.SkipWithError("the CPU has no 256-bit carry-less multiply");
    return;
  }
  Run(state, [](std::uint32_t r, const unsigned char* p, std::size_t n) {
    return Crc32RunLoop(CRC32_LOOP_FOLD256, r, p, n);
  });
}

void BM_Fast(benchmark::State& state) {
  Run(state, [](std::uint32_t r, const unsigned char* p, std::size_t n) {
    return Crc32Fast(r, p, n);
  });
}

// What the extractor calls: the dispatch on the length included.
void BM_Update(benchmark::State& state) {
  Run(state, [](std::uint32_t r, const unsigned char* p, std::size_t n) {
    Crc32Update(r, p, static_cast<std::uint16_t>(n));
    return r;
  });
}

void BM_Zlib(benchmark::State& state) {
  Run(state, [](std::uint32_t r, const unsigned char* p, std::size_t n) {
    return static_cast<std::uint32_t>(crc32(r, p, static_cast<uInt>(n)));
  });
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {64, 1024, 4096, 30000, 65535}) b->Arg(n);
}

BENCHMARK(BM_Bytewise)->Apply(Sizes);
BENCHMARK(BM_Sliced)->Apply(Sizes);
BENCHMARK(BM_Fold128)->Apply(Sizes);
BENCHMARK(BM_Fold256)->Apply(Sizes);
BENCHMARK(BM_Fast)->Apply(Sizes);
BENCHMARK(BM_Update)->Apply(Sizes);
BENCHMARK(BM_Zlib)->Apply(Sizes);

// The yardstick computes the same CRC, only complemented; make sure of it
// before timing anything.
bool SameAsZlib() {
  const std::vector<unsigned char>& d = Data();
  std::uint32_t ours = Crc32Fast(CRC32_INITIAL, d.data(), d.size());
  std::uint32_t theirs = static_cast<std::uint32_t>(crc32(0, d.data(), static_cast<uInt>(d.size())));
  return ours == ~theirs;
}

}  // namespace

int main(int argc, char** argv) {
  if (!SameAsZlib()) {
    std::fprintf(stderr, "crc32_bench: the fast CRC and zlib's disagree\n");
    return 1;
  }
  std::printf("fast path on this CPU: %s\n", Crc32LoopName(Crc32BestLoop()));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
