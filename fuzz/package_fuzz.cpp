// Fuzz target for the package reader: the bytes are a package file (or an
// installer with a trailer), read from memory in odd-sized blocks between
// guard bytes. The reader walks every entry, reading the data of some and
// passing over the others, and must keep to what it declares; then the
// extraction writes the package into a scratch drive and must neither crash
// nor write outside that drive, nor leave a handle open.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "package/extract.h"
#include "package/reader.h"
#include "package/source.h"
#include "win16/dos.h"
#include "win16/dosmount.h"

namespace {

std::filesystem::path ScratchRoot() {
  static std::filesystem::path root = [] {
    char templ[] = "/tmp/ins-fuzz-XXXXXX";
    if (mkdtemp(templ) == nullptr) std::abort();
    return std::filesystem::path(templ);
  }();
  return root;
}

// A reader over the input in odd blocks, at the package's first byte: the
// trailer's offset, or 0.
void OpenInput(MemorySource* source, PackageReader* reader, const std::uint8_t* data,
               std::size_t size) {
  MemorySourceInit(source, data, static_cast<long>(size));
  MemorySourceOddBlocks(source);
  std::uint32_t offset = 0;
  long start = PackageReadTrailer(&source->source, offset) ? static_cast<long>(offset) : 0;
  source->source.seek(&source->source, start, SOURCE_SEEK_SET);
  PackageReaderInit(reader, &source->source);
}

void Walk(const std::uint8_t* data, std::size_t size) {
  MemorySource source;
  PackageReader r;
  OpenInput(&source, &r, data, size);
  if (PackageReadHeader(&r, nullptr) != PKG_OK) return;
  static unsigned char buffer[30000];
  for (std::size_t i = 0; PackageNextEntry(&r); ++i) {
    if (i % 3 == 2) {
      if (!PackageSkipData(&r)) break;
      continue;
    }
    long n;
    while ((n = PackageReadData(&r, buffer, sizeof buffer)) > 0) {
      if (n > static_cast<long>(sizeof buffer) || r.dataRead > r.entry.length) std::abort();
    }
    if (n < 0) break;
    if (r.dataRead != r.entry.length) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Walk(data, size);

  std::filesystem::path root = ScratchRoot();
  std::filesystem::remove_all(root / "out");
  std::filesystem::create_directories(root / "out");
  DosReset();
  DosMount('C', (root / "out").string());
  dos_chdrive(3);
  MemorySource source;
  PackageReader r;
  OpenInput(&source, &r, data, size);
  if (PackageReadHeader(&r, nullptr) == PKG_OK)
    ExtractEntries(&r, -1, "A:\\FUZZ.PKG", "", nullptr, 0, nullptr);

  // Whatever the package held, nothing may appear outside the output drive.
  for (const auto& e : std::filesystem::directory_iterator(root)) {
    if (e.path().filename().string() != "out") std::abort();
  }
  if (DosOpenHandleCount() != 0) std::abort();
  DosReset();
  return 0;
}
