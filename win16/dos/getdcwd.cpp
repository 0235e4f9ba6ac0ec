// The current directory of any drive, not only the current one.

#include <cstring>

#include "dos/dosstate.h"

using namespace dosfs;

// Drives count from 1 for A, so 0 is refused like an unmounted drive.
char* dos_getdcwd(int drive, char* buffer, int size) {
  int index = drive - 1;
  if (index < 0 || index >= kDriveCount || !DriveAt(index).mounted) {
    Fail(DOSERR_INVALID_DRIVE);
    return nullptr;
  }
  DosCurrent& current = Current();
  // A directory recorded under another mount's serial is stale, so the root is given instead.
  const char* dir = current.mount[index] == DriveAt(index).serial ? current.dir[index] : "\\";
  std::size_t length = 2 + strnlen(dir, DOS_MAX_DIR - 1);
  // length excludes the terminator: "C:\" is 3 and needs size 4. This failure returns null without
  // calling Fail.
  if (buffer == nullptr || size <= 0 || length + 1 > static_cast<std::size_t>(size)) return nullptr;
  buffer[0] = static_cast<char>('A' + index);
  buffer[1] = ':';
  std::memcpy(buffer + 2, dir, length - 2);
  buffer[length] = '\0';
  return buffer;
}
