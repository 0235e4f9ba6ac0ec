// Fuzz target for the package reader: the bytes are a package file (or an
// installer with a trailer). The trailer reader and the extractor run on it,
// once checking only and once writing into a scratch drive, and must neither
// crash nor write outside that drive.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "package/crc32.h"
#include "package/extract.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::filesystem::path root = ScratchRoot();
  std::filesystem::remove_all(root / "out");
  std::filesystem::create_directories(root / "in");
  std::filesystem::create_directories(root / "out");
  std::string input = (root / "in" / "FUZZ.PKG").string();
  FILE* f = std::fopen(input.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  DosReset();
  DosMount('A', (root / "in").string());
  DosMount('C', (root / "out").string());
  dos_chdrive(3);

  int h = dos_open_read("A:\\FUZZ.PKG");
  if (h < 0) std::abort();
  std::uint32_t offset = 0;
  long start = ReadPackageTrailer(h, offset) ? static_cast<long>(offset) : 0;

  ExtractOptions verify = {};
  verify.createNothing = true;
  verify.continueAfterBadCrc = true;
  char path[] = "A:\\FUZZ.PKG";
  dos_lseek(h, start, DOS_SEEK_SET);
  ExtractPackageEx(h, path, "", nullptr, 0, &verify);
  dos_lseek(h, start, DOS_SEEK_SET);
  ExtractPackage(h, path, "", nullptr, 0);
  dos_close(h);

  // Whatever the package held, nothing may appear outside the output drive.
  for (const auto& e : std::filesystem::directory_iterator(root)) {
    std::string name = e.path().filename().string();
    if (name != "in" && name != "out") std::abort();
  }
  if (DosOpenHandleCount() != 0) std::abort();
  DosReset();
  return 0;
}
