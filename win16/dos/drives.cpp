// Drives of the DOS file layer: the mount table (drive letter -> host folder),
// the current drive, the per-task current-state record and the last error.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "dos/dosstate.h"

namespace dosfs {

namespace {

// Keeps one process-wide table of mounted host folders, the last DOS error, and a pointer to the
// current-state record in use. DosMount fills a table slot and stamps it with a fresh serial,
// which it also writes into the record in use. The path helpers and the dos_ calls then read the
// slot through its index. The code takes no locks, so callers must run one at a time.
Drive g_drives[kDriveCount];
unsigned g_nextSerial = 1;
DosCurrent g_ownCurrent = {2, {}, {}};
bool g_ownInitialised = false;
DosCurrent* g_current = nullptr;
int g_lastError = DOSERR_NONE;

// Also works on a slot that was never mounted, since rootFd is then -1. The serial stays, so a
// later mount gets a different number.
void CloseDrive(Drive& drive) {
  if (drive.rootFd >= 0) close(drive.rootFd);
  drive.rootFd = -1;
  drive.mounted = false;
  drive.root.clear();
}

}  // namespace

void SetError(int code) { g_lastError = code; }

int Fail(int code) {
  g_lastError = code;
  return -1;
}

// ENOENT becomes path not found here, so a caller that means a missing file has to test errno for
// ENOENT first.
int ErrorOfErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
      return DOSERR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
      return DOSERR_TOO_MANY_OPEN;
    case ENOSPC:
    case EDQUOT:
      return DOSERR_DISK_FULL;
    case ENOMEM:
      return DOSERR_OUT_OF_MEMORY;
    case EBADF:
      return DOSERR_INVALID_HANDLE;
    default:
      return DOSERR_ACCESS_DENIED;
  }
}

int FolderErrorOfErrno(int err) {
  return err == ELOOP || err == EXDEV ? DOSERR_PATH_NOT_FOUND : ErrorOfErrno(err);
}

Drive& DriveAt(int index) { return g_drives[index]; }

DosCurrent& Current() {
  if (g_current == nullptr) {
    if (!g_ownInitialised) {
      DosCurrentInit(&g_ownCurrent);
      g_ownInitialised = true;
    }
    g_current = &g_ownCurrent;
  }
  return *g_current;
}

// Checks the letter alone, not whether the drive is mounted: 'c' and 'C' both give 2, '1' gives
// -1. DosMount needs this to fill an empty slot.
int DriveIndexOfLetter(char letter) {
  int index = -1;
  if (letter >= 'A' && letter <= 'Z') index = letter - 'A';
  if (letter >= 'a' && letter <= 'z') index = letter - 'a';
  return index;
}

std::string JoinRel(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  std::string out;
  out.reserve(a.size() + 1 + b.size());
  out.append(a);
  out.push_back('/');
  out.append(b);
  return out;
}

std::string HostPathOf(const Drive& drive, std::string_view rel) {
  if (rel.empty()) return drive.root;
  // A root of "/" already ends in the separator; joining it as usual would give "//APPS" for
  // "APPS".
  if (drive.root == "/") return "/" + std::string(rel);
  return JoinRel(drive.root, rel);
}

}  // namespace dosfs

using namespace dosfs;

void DosCurrentInit(DosCurrent* current) {
  if (current == nullptr) return;
  current->drive = 2;
  for (int i = 0; i < kDriveCount; ++i) {
    current->mount[i] = 0;
    std::strcpy(current->dir[i], "\\");
  }
}

// The record is used in place, not copied, so it must outlive its time as the current one. Null
// selects the layer's own record.
DosCurrent* DosSwapCurrent(DosCurrent* current) {
  DosCurrent* previous = &Current();
  if (current == nullptr) {
    g_current = nullptr;
    Current();
  } else {
    g_current = current;
  }
  return previous;
}

bool DosMount(char letter, const std::string& hostFolder) {
  int index = DriveIndexOfLetter(letter);
  if (index < 0 || hostFolder.empty()) return false;
  char real[PATH_MAX];
  if (realpath(hostFolder.c_str(), real) == nullptr) return false;
  std::string root;
  try {
    root = real;
  } catch (...) {
    return false;
  }
  int fd = open(real, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // Everything that can fail is done by now, so a failed mount leaves the drive's earlier folder
  // in place.
  Drive& drive = g_drives[index];
  CloseDrive(drive);
  drive.mounted = true;
  drive.rootFd = fd;
  drive.root = std::move(root);
  drive.serial = g_nextSerial++;
  DosCurrent& current = Current();
  // Just the record in use learns the new serial; other records keep the number they had.
  current.mount[index] = drive.serial;
  std::strcpy(current.dir[index], "\\");
  return true;
}

void DosUnmount(char letter) {
  int index = DriveIndexOfLetter(letter);
  if (index >= 0) CloseDrive(g_drives[index]);
}

// Ends every mount and handle, empties the cache and restarts the layer's own
// current state.
void DosReset() {
  // Goes first because closing handles writes out staged bytes and may record an error, which the
  // last line clears.
  ResetHandles();
  for (Drive& drive : g_drives) CloseDrive(drive);
  FolderCacheClear();
  DosCurrentInit(&g_ownCurrent);
  g_ownInitialised = true;
  g_current = &g_ownCurrent;
  g_lastError = DOSERR_NONE;
}

std::string DosDriveFolder(char letter) {
  int index = DriveIndexOfLetter(letter);
  if (index < 0 || !g_drives[index].mounted) return "";
  try {
    return g_drives[index].root;
  } catch (...) {
    return std::string();
  }
}

int dos_chdrive(int drive) {
  if (drive < 1 || drive > kDriveCount || !g_drives[drive - 1].mounted) {
    return Fail(DOSERR_INVALID_DRIVE);
  }
  Current().drive = drive - 1;
  return 0;
}

int dos_getdrive() { return Current().drive + 1; }

int dos_lasterror() { return g_lastError; }
