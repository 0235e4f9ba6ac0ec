// DOS paths onto Windows paths, and the current drive and directories.
#include <cstring>
#include <vector>

#include "dos/dosport.h"

namespace dosport {

namespace {

thread_local int LastError = DOSERR_NONE;

// Resolve accepts both separators on input but writes only backslashes in its result.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

struct DriveState {
  bool known = false;
  std::string dir;  // "C:\APPS", or "C:\" at the root
};

// Indexed by drive number, 1 for A: to 26 for Z:. The functions below index it unchecked, so a
// drive must be in that range before it gets here.
thread_local DriveState Drives[27];
// 0 means not asked yet; CurrentDrive fills it in on first use.
thread_local int Current = 0;

// The drive's directory as Windows keeps it, in short upper-case form.
std::string WindowsCurrentDirectory(int drive) {
  char spec[3] = {char('A' + drive - 1), ':', '\0'};
  char full[MAX_PATH];
  // A bare "C:" with no backslash names that drive's current directory, not its root. On success n
  // is the length without the NUL; a buffer too small gives the size needed, hence the upper test.
  DWORD n = GetFullPathNameA(spec, MAX_PATH, full, nullptr);
  std::string dir = (n > 0 && n < MAX_PATH) ? std::string(full) : std::string(spec) + "\\";
  char shortForm[MAX_PATH];
  DWORD s = GetShortPathNameA(dir.c_str(), shortForm, MAX_PATH);
  if (s > 0 && s < MAX_PATH) dir = shortForm;
  for (char& c : dir) c = dosrules::UpperChar(c);
  // The root keeps its backslash, so names start at index 3 in every case, which Resolve relies
  // on.
  if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  return dir;
}

}  // namespace

// Returns -1 so that a caller can fail in one statement; Resolve drops the value with a comma and
// returns false. Success does not reset the code.
int Fail(int code) {
  LastError = code;
  return -1;
}

int LastErrorCode() { return LastError; }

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
    // Codes without a case, such as a sharing violation, come out as access denied.
    default: return DOSERR_ACCESS_DENIED;
  }
}

int DriveOfLetter(char c) {
  c = dosrules::UpperChar(c);
  // 'C' gives 3. Anything but a letter gives 0, which DriveExists refuses.
  return (c >= 'A' && c <= 'Z') ? c - 'A' + 1 : 0;
}

bool DriveExists(int drive) {
  if (drive < 1 || drive > 26) return false;
  char root[4] = {char('A' + drive - 1), ':', '\\', '\0'};
  UINT type = GetDriveTypeA(root);
  return type != DRIVE_NO_ROOT_DIR && type != DRIVE_UNKNOWN;
}

int CurrentDrive() {
  if (Current == 0) {
    char dir[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(MAX_PATH, dir);
    // A network directory such as \\server\share has no drive letter, so drive 3 (C:) stands in.
    Current = (n > 1 && dir[1] == ':') ? DriveOfLetter(dir[0]) : 3;
  }
  return Current;
}

void SetCurrentDrive(int drive) {
  Current = drive;
  SetCurrentDirectoryA(CurrentDirectory(drive).c_str());
}

std::string CurrentDirectory(int drive) {
  DriveState& d = Drives[drive];
  // Windows is asked once per drive and thread; after that only SetCurrentDirectoryOf changes the
  // answer.
  if (!d.known) {
    d.dir = WindowsCurrentDirectory(drive);
    d.known = true;
  }
  return d.dir;
}

void SetCurrentDirectoryOf(int drive, const std::string& dir) {
  Drives[drive].dir = dir;
  Drives[drive].known = true;
  // For another drive the directory is only remembered; SetCurrentDrive applies it when that drive
  // is chosen.
  if (drive == CurrentDrive()) SetCurrentDirectoryA(dir.c_str());
}

// Works on the text alone and writes *out only on success. With C:\APPS current, "..\DATA\X.TXT"
// drops APPS and gives C:\DATA\X.TXT.
bool Resolve(const char* path, std::string* out) {
  if (!path || std::strlen(path) > DOS_MAX_PATH - 1) return Fail(DOSERR_PATH_NOT_FOUND), false;
  int drive = CurrentDrive();
  const char* rest = path;
  if (path[0] != '\0' && path[1] == ':') {
    drive = DriveOfLetter(path[0]);
    rest = path + 2;
  }
  if (!DriveExists(drive)) return Fail(DOSERR_INVALID_DRIVE), false;

  std::vector<std::string> names;
  // "D:X" starts from D:'s own directory, and an empty rest, as in "D:", yields that directory
  // itself.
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
    // Happens only after trailing separators, where p already stands on the NUL and the loop ends.
    if (p == begin) continue;
    char name[dosrules::kNameBuffer];
    switch (dosrules::ParseComponent(std::string_view(begin, std::size_t(p - begin)), name)) {
      case dosrules::Component::Dot:
        break;
      case dosrules::Component::DotDot:
        // At the root ".." has nothing to remove and is ignored.
        if (!names.empty()) names.pop_back();
        break;
      case dosrules::Component::Name:
        names.push_back(name);
        break;
      case dosrules::Component::Invalid:
        // When p stands on a separator the bad name was a directory, so the path is at fault; at
        // the end of the string it is the name.
        return Fail(*p ? DOSERR_PATH_NOT_FOUND : DOSERR_INVALID_NAME), false;
    }
  }
  std::string result(1, char('A' + drive - 1));
  result += ":\\";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) result += '\\';
    result += names[i];
  }
  *out = result;
  return true;
}

}  // namespace dosport

int dos_lasterror() { return dosport::LastErrorCode(); }
