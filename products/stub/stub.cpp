// A stand-in for the installer's start-up, built around a product's string
// table: it descrambles the 26 setup strings once, as start-up does, prints
// them, then finds the package the way the install sequence does (a valid
// trailer in its own file, else the separate file S00 beside it) and checks
// every entry's CRC without writing anything. Exit 0 when the package is
// found and intact, 1 otherwise.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/setupstr.h"
#include "package/crc32.h"
#include "package/dirchain.h"
#include "package/extract.h"
#include "package/format.h"
#include "win16/dos.h"
#include "win16/hostctl.h"
#include "win16/kernel.h"

namespace {

// Prints one setup string, with line breaks and other control bytes shown
// as escapes.
void PrintString(int index, const char* text) {
  std::printf("S%02d ", index);
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p == '\n')
      std::fputs("\\n", stdout);
    else if (*p < 0x20)
      std::printf("\\x%02X", *p);
    else
      std::putchar(*p);
  }
  std::putchar('\n');
}

struct Check {
  unsigned entries = 0;
  unsigned damaged = 0;
};

void CountEntry(const ExtractEntryReport* report, void* context) {
  auto* check = static_cast<Check*>(context);
  ++check->entries;
  if (!report->crcMatches) ++check->damaged;
  std::printf("  %-12s %s\n", report->name, report->crcMatches ? "OK" : "damaged");
}

}  // namespace

// The stand-in's task: the host entry has mounted the program's folder as
// drive A:, where the installer finds itself.
int PASCAL StubWinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  for (int i = 0; i < SetupStringTable.count; ++i)
    DescrambleString(SetupStringTable.text[i], SetupStringTable.length[i],
                     SetupStringTable.key[i]);
  Crc32InitTable();
  PackageSetProductId(SetupProductId);
  InitSettings(&InstallSettings);

  std::printf("Product %s\n", SetupProductId);
  for (int i = 0; i < SetupStringTable.count; ++i) PrintString(i, SETUP_STRING(i));

  std::uint32_t offset = 0;
  InstallSettings.embedded = static_cast<std::uint8_t>(FindEmbeddedPackage(instance, offset));
  if (InstallSettings.embedded) {
    InstallSettings.packageOffset = offset;
    GetModuleFileName(instance, InstallSettings.packagePath, sizeof InstallSettings.packagePath);
  } else {
    ModuleRelativePath(instance, InstallSettings.packagePath, SETUP_STRING(S_PACKAGE_FILE));
  }
  int handle = dos_open_read(InstallSettings.packagePath);
  if (handle < 0) {
    std::printf("Package: %s cannot be opened\n", InstallSettings.packagePath);
    return 1;
  }
  dos_lseek(handle, InstallSettings.embedded ? static_cast<long>(offset) : 0, DOS_SEEK_SET);
  if (InstallSettings.embedded)
    std::printf("Package: embedded at offset %u\n", static_cast<unsigned>(offset));
  else
    std::printf("Package: separate, %s\n", InstallSettings.packagePath);

  Check check;
  ExtractOptions options = {};
  options.createNothing = true;
  options.continueAfterBadCrc = true;
  options.report = CountEntry;
  options.context = &check;
  int result = ExtractPackageEx(handle, InstallSettings.packagePath, "", nullptr, 0, &options);
  dos_close(handle);
  bool intact = result == PKG_OK && check.damaged == 0;
  std::printf("Package: %u files, %s\n", check.entries,
              result == PKG_BADSIG ? "bad signature" : intact ? "intact" : "damaged");
  return intact ? 0 : 1;
}

const Win16ModuleDef StubModule = {"INS", "Windows Application", 2048, 8192, StubWinMain,
                                   nullptr, 0, nullptr};

int main(int argc, char** argv) {
  Win16RegisterModule(StubModule);
  return Win16HostMain(argc, argv, "INS");
}
