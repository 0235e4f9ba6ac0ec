// The port's DOS names, run under Wine, over the table the environment's DOS
// tests use: valid and device names, and path components as the port reads
// them when it creates files and changes directories; and replacing a file.
// Prints one line per failed check and "N passed, N failed".
#include <cstdio>
#include <cstring>
#include <string>

#include "support/dosrules_cases.h"
#include "win16/dos.h"
#include "win16/types.h"  // the port's: the Windows API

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

// Writes a whole file through the port; true on success.
bool MakeFile(const std::string& path, const char* text) {
  int h = dos_creat(path.c_str());
  if (h < 0) return false;
  int n = static_cast<int>(std::strlen(text));
  bool ok = dos_write(h, text, static_cast<unsigned>(n)) == n;
  return dos_close(h) == 0 && ok;
}

// A file's content read through the port ("" when it cannot be opened).
std::string FileText(const std::string& path) {
  int h = dos_open_read(path.c_str());
  if (h < 0) return "";
  std::string content;
  char buffer[64];
  int n;
  while ((n = dos_read(h, buffer, sizeof buffer)) > 0) content.append(buffer, static_cast<std::size_t>(n));
  dos_close(h);
  return content;
}

// Replacing: the new file takes the name of an existing file or a free one
// and its own name is gone; a read-only file stays as it is, and a missing
// source is an error.
void Replace(const std::string& folder) {
  const std::string from = folder + "\\NEW.$$$";
  const std::string old = folder + "\\OLD.TXT";
  const std::string fresh = folder + "\\FRESH.TXT";
  const std::string readOnly = folder + "\\RO.TXT";
  Check(MakeFile(from, "new") && MakeFile(old, "old") && MakeFile(readOnly, "kept"),
        "replace: the files are made");
  Check(dos_replace(from.c_str(), old.c_str()) == 0, "replace: over an existing file");
  Check(FileText(old) == "new", "replace: the existing name holds the new file");
  Check(dos_open_read(from.c_str()) < 0, "replace: the new file's own name is gone");
  Check(dos_replace(from.c_str(), old.c_str()) == -1 && dos_lasterror() == DOSERR_FILE_NOT_FOUND,
        "replace: a missing source is refused");
  Check(FileText(old) == "new", "replace: a refused replace leaves the name as it was");
  Check(MakeFile(from, "newer") && dos_replace(from.c_str(), fresh.c_str()) == 0 &&
            FileText(fresh) == "newer",
        "replace: onto a free name");
  Check(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY) != 0,
        "replace: the file is made read-only");
  Check(MakeFile(from, "newest") && dos_replace(from.c_str(), readOnly.c_str()) == -1 &&
            dos_lasterror() == DOSERR_ACCESS_DENIED,
        "replace: a read-only file is refused");
  Check(FileText(readOnly) == "kept", "replace: the read-only file stays");
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
  for (const std::string& path : {from, old, fresh, readOnly}) dos_unlink(path.c_str());
}

}  // namespace

int main() {
  Names();
  const char* parent = "C:\\";
  const char* folder = "C:\\DOSRULES";
  Check(dos_chdrive(3) == 0, "changing to drive C:");
  dos_mkdir(folder);
  Components(parent, folder);
  Replace(folder);
  dos_chdir(parent);
  std::printf("%d passed, %d failed\n", Passed, Failed);
  return Failed == 0 ? 0 : 1;
}
