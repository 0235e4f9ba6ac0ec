#include "package/dirchain.h"

#include <cstring>

#include "win16/dos.h"

// The drive a path's probes act on (1 for A:), taken from its drive letter
// or the current drive.
static int DriveOfPath(const char* path) {
  if (path[0] != '\0' && path[1] == ':') {
    char c = path[0];
    if (c >= 'a' && c <= 'z') return c - 'a' + 1;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  }
  return dos_getdrive();
}

// Enters the prefix, or makes it when it cannot be entered: 0 when it
// exists afterwards. A make that fails may have lost a race: another program
// (a second copy of the installer) made the level between the two calls, so
// the level is entered once more before the walk gives up.
static int ProbeLevel(const char* prefix) {
  if (dos_chdir(prefix) == 0) return 0;
  if (dos_mkdir(prefix) == 0) return 0;
  return dos_chdir(prefix);
}

int CreateDirectoryChain(const char* path) {
  char work[DIRCHAIN_MAX_PATH + 1];
  int result = -1;
  if (std::strlen(path) > DIRCHAIN_MAX_PATH) return -1;

  bool fromRoot = path[0] == '\\' || (path[0] != '\0' && path[1] == ':' && path[2] == '\\');
  int levels = fromRoot ? 2 : 1;

  // A relative path's levels are looked up from the directory the call
  // started in, not from whichever level the previous probe entered.
  char start[DOS_MAX_PATH + 2];
  bool restore = false;
  if (!fromRoot) {
    restore = dos_getdcwd(DriveOfPath(path), start, sizeof start) != nullptr;
  }

  for (;;) {
    std::size_t n = 0;
    int slashes = 0;
    while (path[n] != '\0') {
      work[n] = path[n];
      ++n;
      if (work[n - 1] == '\\' && ++slashes == levels) break;
    }
    bool more = path[n] != '\0';
    if (n > 0 && work[n - 1] == '\\') --n;
    work[n] = '\0';

    if (restore) dos_chdir(start);
    result = ProbeLevel(work);
    if (result != 0 || !more) break;
    ++levels;
  }
  if (restore) dos_chdir(start);
  return result;
}

void ReplaceFileName(char* result, const char* dirSource, const char* nameSource,
                     std::size_t size) {
  char drive[DOS_MAX_DRIVE], dir[DOS_MAX_DIR], fname[DOS_MAX_FNAME], ext[DOS_MAX_EXT];
  dos_splitpath(nameSource, nullptr, nullptr, fname, ext);
  dos_splitpath(dirSource, drive, dir, nullptr, nullptr);
  dos_makepath(result, size, drive, dir, fname, ext);
}
