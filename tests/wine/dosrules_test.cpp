// The port's DOS names, run under Wine, over the table the environment's DOS
// tests use: valid and device names, and path components as the port reads
// them when it creates files and changes directories. Prints one line per
// failed check and "N passed, N failed".
#include <cstdio>
#include <cstring>
#include <string>

#include "support/dosrules_cases.h"
#include "win16/dos.h"

namespace {

int Passed = 0;
int Failed = 0;

void Check(bool ok, const std::string& what) {
  if (ok) {
    ++Passed;
  } else {
    ++Failed;
    std::printf("FAILED: %s\n", what.c_str());
  }
}

std::string Quoted(const char* text) { return std::string("\"") + text + "\""; }

void Names() {
  for (const DosNameCase& c : kDosNameCases) {
    Check(dos_valid_name(c.name) == c.valid, "valid name " + Quoted(c.name));
    Check(dos_valid_name(c.name, true) == c.upperOnly, "upper-case name " + Quoted(c.name));
    Check(dos_is_device_name(c.name) == c.device, "device name " + Quoted(c.name));
  }
}

// Each component in a fresh folder: a name creates the file of its DOS
// spelling, "." and ".." change to the folder itself and to its parent, and
// any other component creates nothing.
void Components(const char* parent, const char* folder) {
  char cwd[DOS_MAX_PATH];
  for (const DosComponentCase& c : kDosComponentCases) {
    std::string what = "component " + Quoted(c.text);
    Check(dos_chdir(folder) == 0, what + ": changing to " + folder);
    switch (c.kind) {
      case DosPart::Name: {
        int h = dos_creat(c.text);
        Check(h >= 0, what + ": created");
        if (h >= 0) dos_close(h);
        unsigned attributes = 0;
        Check(dos_getfileattr(c.spelling, &attributes) == 0, what + ": found as " + c.spelling);
        Check(dos_unlink(c.spelling) == 0, what + ": removed as " + c.spelling);
        break;
      }
      case DosPart::Dot:
      case DosPart::DotDot: {
        Check(dos_chdir(c.text) == 0, what + ": changed to");
        const char* expected = c.kind == DosPart::Dot ? folder : parent;
        bool known = dos_getcwd(cwd, sizeof cwd) != nullptr;
        Check(known && std::strcmp(cwd, expected) == 0,
              what + ": now in " + expected + ", not " + (known ? cwd : "(unknown)"));
        break;
      }
      case DosPart::Invalid:
        Check(dos_creat(c.text) < 0, what + ": refused");
        break;
    }
  }
}

}  // namespace

int main() {
  Names();
  const char* parent = "C:\\";
  const char* folder = "C:\\DOSRULES";
  Check(dos_chdrive(3) == 0, "changing to drive C:");
  dos_mkdir(folder);
  Components(parent, folder);
  dos_chdir(parent);
  std::printf("%d passed, %d failed\n", Passed, Failed);
  return Failed == 0 ? 0 : 1;
}
