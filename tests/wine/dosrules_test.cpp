// The port's DOS names, run under Wine, over the table the environment's DOS
// tests use: valid and device names, and path components as the port reads
// them when it creates files and changes directories; replacing a file, and
// new files that take their name only when complete.
// Prints one line per failed check and "N passed, N failed".
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "dos/dosport.h"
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

// A new file that takes its name when complete: it stands under its part
// name while it is written, then replaces an existing file or takes a free
// name; one dropped leaves nothing, and a read-only file it was to replace
// stays, with the new file gone.
void Pending(const std::string& folder) {
  const std::string part = folder + "\\~PART.TMP";
  const std::string old = folder + "\\OLD.TXT";
  const std::string fresh = folder + "\\FRESH.TXT";
  const std::string readOnly = folder + "\\RO.TXT";
  Check(MakeFile(old, "old") && MakeFile(readOnly, "kept"), "pending: the files are made");
  int h = dos_creat_pending(part.c_str());
  Check(h >= 0 && dos_write(h, "new", 3) == 3, "pending: made and written");
  Check(dos_close_pending(h, old.c_str()) == 0 && FileText(old) == "new",
        "pending: the existing name holds the new file");
  Check(dos_open_read(part.c_str()) < 0, "pending: the part name is free again");
  h = dos_creat_pending(part.c_str());
  Check(h >= 0 && dos_write(h, "newer", 5) == 5 && dos_close_pending(h, fresh.c_str()) == 0 &&
            FileText(fresh) == "newer",
        "pending: onto a free name");
  h = dos_creat_pending(part.c_str());
  Check(h >= 0 && dos_close_pending(h, nullptr) == 0 && dos_open_read(part.c_str()) < 0,
        "pending: a file dropped leaves nothing");
  Check(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY) != 0,
        "pending: the file is made read-only");
  h = dos_creat_pending(part.c_str());
  Check(h >= 0 && dos_close_pending(h, readOnly.c_str()) == -1 &&
            dos_lasterror() == DOSERR_ACCESS_DENIED && FileText(readOnly) == "kept" &&
            dos_open_read(part.c_str()) < 0,
        "pending: a read-only file stays, and the new file is gone");
  unsigned attributes = 0;
  DosFileId id = {0, 0}, byName = {0, 0};
  Check(dos_getfileinfo(old.c_str(), &attributes, &id) == 0 && dos_file_id(old.c_str(), &byName) == 0 &&
            dos_same_file_id(id, byName) && (attributes & DOS_ATTR_READONLY) == 0,
        "pending: one look gives the attributes and the identity");
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
  for (const std::string& path : {old, fresh, readOnly}) dos_unlink(path.c_str());
}

// Writes a whole file at a Windows path (one DOS cannot name).
bool MakeWindowsFile(const std::string& path, const char* text) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD n = DWORD(std::strlen(text));
  DWORD put = 0;
  bool ok = WriteFile(file, text, n, &put, nullptr) && put == n;
  return CloseHandle(file) && ok;
}

// The DOS path of the program's own file in a folder with blanks whose path
// is longer than DOS takes (a Downloads folder), where the volume keeps no
// short names (Windows then gives the long path as the short one) and where
// it does: the program's file and the file beside it open through it.
void ProgramFolder() {
  const std::string folder =
      "C:\\Users\\Marlin User\\Downloads\\Marlin Notepad 2.1 (installers for every edition)";
  CreateDirectoryA("C:\\Users", nullptr);
  CreateDirectoryA("C:\\Users\\Marlin User", nullptr);
  CreateDirectoryA("C:\\Users\\Marlin User\\Downloads", nullptr);
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string program = folder + "\\Setup Marlin (1).exe";
  const std::string beside = folder + "\\MARLN.PKG";
  Check(MakeWindowsFile(program, "program") && MakeWindowsFile(beside, "package"),
        "program folder: the files are made");
  Check(program.size() > DOS_MAX_PATH, "program folder: the path is longer than DOS takes");
  struct Case {
    const char* what;
    std::string shortForm;
  };
  char shortForm[MAX_PATH];
  DWORD n = GetShortPathNameA(program.c_str(), shortForm, MAX_PATH);
  const Case cases[] = {{"no short names", program},
                        {"short names", n > 0 && n < MAX_PATH ? shortForm : program}};
  for (const Case& c : cases) {
    std::string path = dosport::ProgramPath(program, c.shortForm);
    std::string what = std::string("program folder, ") + c.what + ": " + path;
    Check(!path.empty() && path.size() < DOS_MAX_PATH && path.find(' ') == std::string::npos,
          what + " is a DOS path");
    int handle = dos_open_read(path.c_str());
    char text[16] = {};
    Check(handle >= 0 && dos_read(handle, text, sizeof text - 1) == 7 &&
              std::strcmp(text, "program") == 0,
          what + " opens the program's file");
    if (handle >= 0) dos_close(handle);
    if (c.shortForm != program) {
      std::string upper = c.shortForm;
      for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      Check(path == upper, what + " is the short form " + c.shortForm);
    }
    std::string besidePath = path.substr(0, path.rfind('\\') + 1) + "MARLN.PKG";
    Check(FileText(besidePath) == "package", what + ": the file beside it opens as " + besidePath);
  }
  Check(dosport::ProgramPath(program, program) == "C:\\~SETUP\\SETUP.EXE",
        "program folder: a name DOS cannot spell is the stand-in's SETUP.EXE");
  const std::string dosNamed = folder + "\\SAMPLE.EXE";
  Check(MakeWindowsFile(dosNamed, "sample") &&
            dosport::ProgramPath(dosNamed, dosNamed) == "C:\\~SETUP\\SAMPLE.EXE" &&
            FileText("C:\\~SETUP\\SAMPLE.EXE") == "sample",
        "program folder: a DOS name keeps its name in the stand-in");
  for (const std::string& path : {program, beside, dosNamed}) DeleteFileA(path.c_str());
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
  Pending(folder);
  dos_chdir(parent);
  // Last: the stand-in folder stays known from here on.
  ProgramFolder();
  std::printf("%d passed, %d failed\n", Passed, Failed);
  return Failed == 0 ? 0 : 1;
}
