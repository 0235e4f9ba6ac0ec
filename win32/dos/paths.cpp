// DOS paths onto Windows paths, and the current drive and directories.
#include <cstring>
#include <vector>

#include "dos/dosport.h"

namespace dosport {

namespace {

// Each thread has its own code, so a failure on one thread does not overwrite what another is
// about to read.
thread_local int LastError = DOSERR_NONE;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Filled on first use: until known is set, CurrentDirectory asks Windows for the directory and
// keeps the answer here.
struct DriveState {
  bool known = false;
  std::string dir;  // "C:\APPS", or "C:\" at the root
};

// Indexed by drive number, 1 for A: to 26 for Z:, so slot 0 stays unused.
thread_local DriveState Drives[27];
// 0 means not asked yet; CurrentDrive then takes the drive from Windows.
thread_local int Current = 0;

// The drive's directory as Windows keeps it, in short upper-case form.
std::string WindowsCurrentDirectory(int drive) {
  // "C:" without a separator makes Windows answer with that drive's current directory; "C:\" would
  // name the root.
  char spec[3] = {char('A' + drive - 1), ':', '\0'};
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(spec, MAX_PATH, full, nullptr);
  // A result of MAX_PATH or more is the size needed, not a filled buffer; that case and a failure
  // both fall back to the root.
  std::string dir = (n > 0 && n < MAX_PATH) ? std::string(full) : std::string(spec) + "\\";
  char shortForm[MAX_PATH];
  DWORD s = GetShortPathNameA(dir.c_str(), shortForm, MAX_PATH);
  if (s > 0 && s < MAX_PATH) dir = shortForm;
  for (char& c : dir) c = dosrules::UpperChar(c);
  // The root "C:\" has 3 characters and must keep its separator.
  if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  return dir;
}

// The stand-in for the program's own folder, when it has no DOS path: set
// once, and read by every thread's DOS calls.
struct ProgramFolder {
  std::string dosFolder;      // "C:\~SETUP"
  std::string windowsFolder;  // the folder's Windows path, without a last separator ("C:" at the root)
  std::string dosFile;        // "C:\~SETUP\SETUP.EXE" for a name DOS cannot spell
  std::string windowsFile;    // that file's Windows path
};
ProgramFolder Program;

// The lock over Program (the port's threads are Windows threads).
struct ProgramLock {
  CRITICAL_SECTION section;
  ProgramLock() { InitializeCriticalSection(&section); }
  ~ProgramLock() { DeleteCriticalSection(&section); }
} ProgramFolderLock;

// Holds the lock for a scope. A copy would leave the section a second time, so copying is deleted.
struct Hold {
  Hold() { EnterCriticalSection(&ProgramFolderLock.section); }
  ~Hold() { LeaveCriticalSection(&ProgramFolderLock.section); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
};

bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (dosrules::UpperChar(a[i]) != dosrules::UpperChar(b[i])) return false;
  return true;
}

// A resolved DOS path in the stand-in folder, as the Windows path it names.
std::string ThroughProgramFolder(const std::string& resolved) {
  Hold hold;
  if (Program.dosFolder.empty()) return resolved;
  // Tested before the folder rule, which would otherwise turn this name into a SETUP.EXE in the
  // Windows folder.
  if (!Program.dosFile.empty() && resolved == Program.dosFile) return Program.windowsFile;
  const std::string& folder = Program.dosFolder;
  // At the root the folder is kept as "C:", which alone would mean the drive's current directory,
  // so the separator is put back.
  if (resolved == folder) return Program.windowsFolder + (Program.windowsFolder.size() == 2 ? "\\" : "");
  // The separator test keeps "C:\~SETUP2" out. With the folder "C:\My Tools", "C:\~SETUP\A.TXT"
  // becomes "C:\My Tools\A.TXT": the part cut off still begins with its separator.
  if (resolved.size() > folder.size() && resolved.compare(0, folder.size(), folder) == 0 &&
      resolved[folder.size()] == '\\')
    return Program.windowsFolder + resolved.substr(folder.size());
  return resolved;
}

}  // namespace

std::string ProgramPath(const std::string& longPath, const std::string& shortPath) {
  // The short form serves when the DOS layer resolves it to itself.
  std::string resolved;
  // Resolve cuts long names to 8.3, so a path that needed cutting no longer compares equal. Case
  // does not count, as Resolve upper-cases.
  if (Resolve(shortPath.c_str(), &resolved) && SameText(resolved, shortPath) &&
      GetFileAttributesA(resolved.c_str()) != INVALID_FILE_ATTRIBUTES)
    return resolved;
  std::size_t slash = longPath.find_last_of("\\/");
  if (slash == std::string::npos || longPath.size() < 2 || longPath[1] != ':') return shortPath;
  std::string name = longPath.substr(slash + 1);
  ProgramFolder folder;
  folder.dosFolder = std::string(1, dosrules::UpperChar(longPath[0])) + ":\\~SETUP";
  folder.windowsFolder = longPath.substr(0, slash);
  std::string dosName = name;
  for (char& c : dosName) c = dosrules::UpperChar(c);
  if (!dos_valid_name(dosName.c_str(), true)) {
    dosName = "SETUP.EXE";
    folder.dosFile = folder.dosFolder + "\\" + dosName;
    folder.windowsFile = longPath;
  }
  std::string path = folder.dosFolder + "\\" + dosName;
  // Replaced as a whole under the lock, so no thread sees the folder of one setting with the file
  // of another.
  Hold hold;
  Program = folder;
  return path;
}

int Fail(int code) {
  LastError = code;
  return -1;
}

int LastErrorCode() { return LastError; }

// Errors without an entry, a sharing violation for one, are reported as access denied.
int FromWindowsError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return DOSERR_FILE_NOT_FOUND;
    case ERROR_PATH_NOT_FOUND: return DOSERR_PATH_NOT_FOUND;
    case ERROR_TOO_MANY_OPEN_FILES: return DOSERR_TOO_MANY_OPEN;
    case ERROR_ACCESS_DENIED: return DOSERR_ACCESS_DENIED;
    case ERROR_INVALID_HANDLE: return DOSERR_INVALID_HANDLE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return DOSERR_OUT_OF_MEMORY;
    case ERROR_INVALID_DRIVE: return DOSERR_INVALID_DRIVE;
    case ERROR_WRITE_FAULT: return DOSERR_WRITE_FAULT;
    case ERROR_READ_FAULT: return DOSERR_READ_FAULT;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return DOSERR_DISK_FULL;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return DOSERR_FILE_EXISTS;
    case ERROR_INVALID_NAME: return DOSERR_INVALID_NAME;
    default: return DOSERR_ACCESS_DENIED;
  }
}

int DriveOfLetter(char c) {
  c = dosrules::UpperChar(c);
  return (c >= 'A' && c <= 'Z') ? c - 'A' + 1 : 0;
}

bool DriveExists(int drive) {
  if (drive < 1 || drive > 26) return false;
  char root[4] = {char('A' + drive - 1), ':', '\\', '\0'};
  UINT type = GetDriveTypeA(root);
  // A removable drive without a disk still counts as existing.
  return type != DRIVE_NO_ROOT_DIR && type != DRIVE_UNKNOWN;
}

int CurrentDrive() {
  if (Current == 0) {
    char dir[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(MAX_PATH, dir);
    // A current directory without a drive letter, such as a network path, gives drive 3, C:.
    Current = (n > 1 && dir[1] == ':') ? DriveOfLetter(dir[0]) : 3;
  }
  return Current;
}

// The drive must be 1 to 26, since it indexes Drives unchecked. Windows' own current directory
// moves along.
void SetCurrentDrive(int drive) {
  Current = drive;
  SetCurrentDirectoryA(CurrentDirectory(drive).c_str());
}

std::string CurrentDirectory(int drive) {
  DriveState& d = Drives[drive];
  if (!d.known) {
    d.dir = WindowsCurrentDirectory(drive);
    d.known = true;
  }
  return d.dir;
}

// dir must have the form "C:\APPS", because Resolve reads its names from the fourth character on.
// For a drive that is not current, Windows is told only when SetCurrentDrive selects it.
void SetCurrentDirectoryOf(int drive, const std::string& dir) {
  Drives[drive].dir = dir;
  Drives[drive].known = true;
  if (drive == CurrentDrive()) SetCurrentDirectoryA(dir.c_str());
}

// Builds a list of names and joins it at the end. With C:\APPS\OLD current, "..\new\a.txt" starts
// as APPS, OLD, drops OLD, adds NEW and A.TXT, and gives "C:\APPS\NEW\A.TXT". Whether the file
// exists is not checked.
bool Resolve(const char* path, std::string* out) {
  // Fail returns -1, which would convert to true, hence the comma and false.
  if (!path || std::strlen(path) > DOS_MAX_PATH - 1) return Fail(DOSERR_PATH_NOT_FOUND), false;
  int drive = CurrentDrive();
  const char* rest = path;
  if (path[0] != '\0' && path[1] == ':') {
    drive = DriveOfLetter(path[0]);
    rest = path + 2;
  }
  // Also refuses drive 0, from a path like "1:X", before the number indexes Drives.
  if (!DriveExists(drive)) return Fail(DOSERR_INVALID_DRIVE), false;

  std::vector<std::string> names;
  // An empty rest, from "" or "D:", also lands here and names the current directory itself.
  if (!IsSeparator(rest[0])) {
    // Start from the drive's current directory ("C:\A\B": names A and B).
    std::string cwd = CurrentDirectory(drive);
    std::size_t start = 3;
    while (start < cwd.size()) {
      std::size_t end = cwd.find('\\', start);
      if (end == std::string::npos) end = cwd.size();
      names.push_back(cwd.substr(start, end - start));
      start = end + 1;
    }
  }
  const char* p = rest;
  while (*p) {
    while (IsSeparator(*p)) ++p;
    const char* begin = p;
    while (*p && !IsSeparator(*p)) ++p;
    if (p == begin) continue;
    char name[dosrules::kNameBuffer];
    switch (dosrules::ParseComponent(std::string_view(begin, std::size_t(p - begin)), name)) {
      case dosrules::Component::Dot:
        break;
      case dosrules::Component::DotDot:
        if (!names.empty()) names.pop_back();
        break;
      case dosrules::Component::Name:
        names.push_back(name);
        break;
      case dosrules::Component::Invalid:
        // If a separator follows, the bad name stood for a directory, so the path is not found; at
        // the end of the path the name itself is invalid.
        return Fail(*p ? DOSERR_PATH_NOT_FOUND : DOSERR_INVALID_NAME), false;
    }
  }
  std::string result(1, char('A' + drive - 1));
  result += ":\\";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) result += '\\';
    result += names[i];
  }
  *out = ThroughProgramFolder(result);
  return true;
}

}  // namespace dosport

// The code stays until the next Fail on the same thread; a successful Resolve does not clear it.
int dos_lasterror() { return dosport::LastErrorCode(); }
