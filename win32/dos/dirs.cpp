// Directories and drives of the DOS file layer over Windows.
#include <cstring>

#include "dos/dosport.h"

namespace {

// The drive a DOS path names, or the current one.
int DriveOf(const char* path) {
  // The first test keeps an empty path from being read past its terminator; such a path counts as
  // being on the current drive.
  if (path[0] != '\0' && path[1] == ':') return dosport::DriveOfLetter(path[0]);
  return dosport::CurrentDrive();
}

char* CopyOut(const std::string& text, char* buffer, int size) {
  // Text that does not fit with its terminator is refused whole, never cut: "C:\APPS" needs a size
  // of at least 8.
  if (!buffer || size <= 0 || text.size() + 1 > std::size_t(size)) return nullptr;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

}  // namespace

int dos_chdir(const char* path) {
  std::string resolved;
  if (!dosport::Resolve(path, &resolved)) return -1;
  DWORD attributes = GetFileAttributesA(resolved.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return dosport::Fail(DOSERR_PATH_NOT_FOUND);
  // The drive comes from the path as given, and the current drive stays as it is: with C: current,
  // "D:\WORK" changes only the directory kept for D:.
  dosport::SetCurrentDirectoryOf(DriveOf(path), resolved);
  return 0;
}

int dos_mkdir(const char* path) {
  std::string resolved;
  if (!dosport::Resolve(path, &resolved)) return -1;
  if (resolved.size() == 3) return dosport::Fail(DOSERR_ACCESS_DENIED);  // the root
  // Resolve gives an absolute path, so what follows the last backslash is the name to be created.
  if (dos_is_device_name(resolved.c_str() + resolved.rfind('\\') + 1))
    return dosport::Fail(DOSERR_ACCESS_DENIED);
  if (!CreateDirectoryA(resolved.c_str(), nullptr)) {
    DWORD error = GetLastError();
    // A name already taken is reported as access denied, whatever FromWindowsError would make of
    // it.
    return dosport::Fail(error == ERROR_ALREADY_EXISTS ? DOSERR_ACCESS_DENIED
                                                       : dosport::FromWindowsError(error));
  }
  return 0;
}

int dos_chdrive(int drive) {
  if (!dosport::DriveExists(drive)) return dosport::Fail(DOSERR_INVALID_DRIVE);
  dosport::SetCurrentDrive(drive);
  return 0;
}

int dos_getdrive() { return dosport::CurrentDrive(); }

char* dos_getcwd(char* buffer, int size) { return dos_getdcwd(dosport::CurrentDrive(), buffer, size); }

char* dos_getdcwd(int drive, char* buffer, int size) {
  if (!dosport::DriveExists(drive)) {
    dosport::Fail(DOSERR_INVALID_DRIVE);
    return nullptr;
  }
  return CopyOut(dosport::CurrentDirectory(drive), buffer, size);
}

// Returns the DOS error code itself, not -1, and 0 for success; a null attributes pointer makes it
// a plain test for existence.
unsigned dos_getfileattr(const char* path, unsigned* attributes) {
  std::string resolved;
  if (!dosport::Resolve(path, &resolved)) return unsigned(dos_lasterror());
  DWORD a = GetFileAttributesA(resolved.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) {
    // The code is kept in a variable because Fail returns -1, not the code.
    int code = dosport::FromWindowsError(GetLastError());
    dosport::Fail(code);
    return unsigned(code);
  }
  // The DOS bits and the Windows ones have the same values.
  if (attributes) *attributes = unsigned(a & (DOS_ATTR_READONLY | DOS_ATTR_DIRECTORY | DOS_ATTR_ARCHIVE));
  return 0;
}
