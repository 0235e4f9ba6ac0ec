// Directories and drives of the 16-bit port's DOS file layer, over the C
// run time's DOS calls.
#include <direct.h>
#include <dos.h>
#include <stdlib.h>

#include "dos/dosport.h"

int dos_chdir(const char* path) {
  // DOS changes the directory of the drive the path names; the current
  // drive stays.
  if (chdir(path) != 0) return dosport16::FailFromRunTime();
  return 0;
}

int dos_mkdir(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  }
  if (dos_is_device_name(name)) return dosport16::Fail(DOSERR_ACCESS_DENIED);
  if (mkdir(path) != 0) return dosport16::FailFromRunTime();
  return 0;
}

int dos_chdrive(int drive) {
  if (drive < 1 || drive > 26) return dosport16::Fail(DOSERR_INVALID_DRIVE);
  unsigned drives = 0;
  _dos_setdrive(unsigned(drive), &drives);
  // DOS says nothing when the drive does not exist: it stays on the old one.
  unsigned now = 0;
  _dos_getdrive(&now);
  if (now != unsigned(drive)) return dosport16::Fail(DOSERR_INVALID_DRIVE);
  return 0;
}

int dos_getdrive() {
  unsigned drive = 0;
  _dos_getdrive(&drive);
  return int(drive);
}

char* dos_getcwd(char* buffer, int size) { return dos_getdcwd(dos_getdrive(), buffer, size); }

char* dos_getdcwd(int drive, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  if (!_getdcwd(drive, buffer, unsigned(size))) {
    dosport16::FailFromRunTime();
    return 0;
  }
  return buffer;
}
