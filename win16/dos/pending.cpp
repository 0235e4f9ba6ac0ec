// New files that take their name only when complete (dos_creat_pending,
// dos_close_pending). The file is made without a name in its folder
// (O_TMPFILE), written and dated, and only then linked to its name from its
// own descriptor: a program killed before that leaves nothing, and the name
// shows either nothing or the whole file. linkat never replaces a name, so
// a free name costs one call; a name that exists (or appeared meanwhile:
// linkat fails with EEXIST) is replaced as dos_replace replaces it, the file
// first linked under its part name and then exchanged with the old one.
//
// A file system that keeps no file without a name (O_TMPFILE refused with
// EOPNOTSUPP, EISDIR on kernels that predate it, or EINVAL) gets the part
// file instead (partfile.cpp), as does a system without /proc, through
// which a file opened without a name can always be linked; the folder is
// remembered, so the refusal costs one call per folder.
//
// The folder is opened beneath the drive with no link followed, as by every
// other call, and the names are linked into a folder opened so.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "dos/dosstate.h"
#include "dos/partfile.h"

namespace dosfs {

namespace {

// Host folders whose file system refused a file without a name.
std::unordered_set<std::string> g_refusing;
// Whether descriptors can be linked by their /proc names: unknown (-1)
// until first needed.
int g_procFds = -1;
// For tests: a file system that keeps no file without a name; a kernel
// whose linkat refuses a descriptor alone.
bool g_simulateNoUnnamed = false;
bool g_simulateOldLinkat = false;

bool MayLinkDescriptors() {
  if (g_procFds < 0) g_procFds = access("/proc/self/fd", X_OK) == 0 ? 1 : 0;
  return g_procFds == 1;
}

bool RefusesUnnamed(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

// Makes the file without a name in the folder at folderRel: fd, or -1 with
// errno.
int OpenUnnamed(const Drive& drive, const std::string& folderRel) {
  if (g_simulateNoUnnamed) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return OpenBeneath(drive, folderRel, O_TMPFILE | O_RDWR | O_NONBLOCK, 0666);
}

// Whether linkat takes a descriptor itself (AT_EMPTY_PATH), which saves
// the walk through /proc: kernels let a program link a file it opened
// itself so, older ones only a program with the right to read any folder
// (they answer ENOENT). Unknown (-1) until first tried.
int g_emptyPath = -1;

int LinkAt(int fd, const char* from, int folderFd, const char* name, int flags) {
  int result;
  do {
    result = linkat(fd, from, folderFd, name, flags);
  } while (result != 0 && errno == EINTR);
  return result;
}

// Gives the file open on fd the name `name` in the folder open on folderFd;
// never replaces a name (EEXIST). 0, or -1 with errno.
int LinkDescriptor(int fd, int folderFd, const char* name) {
  if (g_emptyPath != 0) {
    if (g_simulateOldLinkat) {
      errno = ENOENT;
    } else if (LinkAt(fd, "", folderFd, name, AT_EMPTY_PATH) == 0) {
      g_emptyPath = 1;
      return 0;
    }
    if (errno != ENOENT || g_emptyPath == 1) return -1;
  }
  char path[32] = "/proc/self/fd/";
  char digits[12];
  int n = 0;
  for (unsigned v = static_cast<unsigned>(fd); n == 0 || v != 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
  char* end = path + std::strlen(path);
  while (n > 0) *end++ = digits[--n];
  *end = '\0';
  int result = LinkAt(AT_FDCWD, path, folderFd, name, AT_SYMLINK_FOLLOW);
  // Refused only the first way: this kernel wants the /proc name.
  if (result == 0 && g_emptyPath < 0) g_emptyPath = 0;
  return result;
}

// Resolves a name that a pending file is to take: 0 or the DOS error.
int ResolveNewName(const char* path, Target& t) {
  int err = ResolveTarget(path, t);
  if (err != 0) return err;
  if (!t.hasName) return DOSERR_ACCESS_DENIED;
  if (t.badName) return DOSERR_INVALID_NAME;
  if (dos_is_device_name(t.name)) return DOSERR_ACCESS_DENIED;
  return 0;
}

// Where LinkWhereFree linked a file: its folder, opened beneath the drive,
// and the name, so that a later failure can take the name away again there.
struct Linked {
  FolderFd folder;
  std::string key;  // the folder's host path
  char name[kNameBuffer] = {};

  // Removes the name from the folder it was linked in.
  void Remove() {
    if (unlinkat(folder.get(), name, 0) == 0) FolderRemoved(folder.get(), "", key, name);
  }
};

// Links the file of an unnamed handle, made on the drive driveIndex, under
// the name `path` names when that is free (a name on another drive is
// refused). 0: linked (the folder cache knows; with moreFollows, the folder's
// new time is left to the change that follows: FolderAddedBeforeMore); 1:
// the name exists, or appeared meanwhile; -1 with the DOS error recorded.
int LinkWhereFree(int fd, int driveIndex, const char* path, Linked& linked, bool moreFollows) {
  Target t;
  int err = ResolveNewName(path, t);
  if (err != 0) return Fail(err);
  if (t.drive != driveIndex) return Fail(DOSERR_ACCESS_DENIED);
  if (t.exists) return 1;
  const Drive& drive = DriveAt(t.drive);
  if (!linked.folder.Open(drive, t.folderRel)) return Fail(FolderErrorOfErrno(errno));
  if (LinkDescriptor(fd, linked.folder.get(), t.name) != 0) {
    if (errno == EEXIST) {
      FolderCacheClear();  // the folder changed within its time stamp
      return 1;
    }
    return Fail(FolderErrorOfErrno(errno));
  }
  linked.key = HostPathOf(drive, t.folderRel);
  std::strcpy(linked.name, t.name);
  if (moreFollows) {
    FolderAddedBeforeMore(linked.key, t.name, t.name, DT_REG);
  } else {
    FolderAdded(linked.folder.get(), "", linked.key, t.name, t.name, DT_REG);
  }
  return 0;
}

// dos_close_pending for a file without a name on the drive (0 for A:).
int CloseUnnamed(int handle, int drive, const char* part, const char* to) {
  bool settled = SettleHandle(handle) == 0;
  if (to == nullptr || !settled) {
    bool closed = dos_close(handle) == 0;
    return to == nullptr && closed ? 0 : DOS_PENDING_INCOMPLETE;
  }
  int fd = HandleFd(handle);
  FolderCheckOnce once;  // the names share one look at the folder
  Linked linked;
  int free = LinkWhereFree(fd, drive, to, linked, false);
  if (free < 0) {
    int err = dos_lasterror();
    dos_close(handle);
    return Fail(err);
  }
  // A close that fails is a write the host refused only now: the name goes
  // again.
  if (free == 0) {
    if (dos_close(handle) == 0) return 0;
    linked.Remove();
    return DOS_PENDING_INCOMPLETE;
  }
  // An existing file is replaced: the new one is linked under the part name
  // and exchanged with it. A part name taken meanwhile is another program's
  // and stays; the file is then not complete here.
  Linked partLinked;
  if (LinkWhereFree(fd, drive, part, partLinked, true) != 0) {
    dos_close(handle);
    return DOS_PENDING_INCOMPLETE;
  }
  if (dos_close(handle) != 0) {
    partLinked.Remove();
    return DOS_PENDING_INCOMPLETE;
  }
  if (dos_replace(part, to) == 0) return 0;
  int err = dos_lasterror();
  partLinked.Remove();
  return Fail(err);
}

}  // namespace

}  // namespace dosfs

using namespace dosfs;

int dospart::Fail(int code) { return dosfs::Fail(code); }

int dos_creat_pending(const char* partPath) {
  try {
    Target t;
    int err = ResolveNewName(partPath, t);
    if (err != 0) return Fail(err);
    const Drive& drive = DriveAt(t.drive);
    if (MayLinkDescriptors() &&
        (g_refusing.empty() || g_refusing.count(HostPathOf(drive, t.folderRel)) == 0)) {
      int number = FreeHandleNumber();
      if (number < 0) return -1;
      int fd = OpenUnnamed(drive, t.folderRel);
      if (fd >= 0) {
        AttachCreated(number, fd);
        dospart::Pending* pending = dospart::Note(number, partPath, true);
        if (pending != nullptr) {
          pending->drive = t.drive;
          return number;
        }
        dos_close(number);
        return Fail(DOSERR_TOO_MANY_OPEN);
      }
      if (!RefusesUnnamed(errno)) return Fail(FolderErrorOfErrno(errno));
      g_refusing.insert(HostPathOf(drive, t.folderRel));
    }
    return dospart::CreateNamed(partPath);
  } catch (...) {
    return Fail(DOSERR_OUT_OF_MEMORY);
  }
}

int dos_close_pending(int handle, const char* to) {
  dospart::Pending* pending = dospart::Find(handle);
  if (pending == nullptr) return Fail(DOSERR_INVALID_HANDLE);
  if (!pending->unnamed) return dospart::Close(handle, to);
  char part[DOS_MAX_PATH];
  std::strcpy(part, pending->part);
  int drive = pending->drive;
  dospart::Forget(pending);
  try {
    return CloseUnnamed(handle, drive, part, to);
  } catch (...) {
    if (HandleFd(handle) >= 0) dos_close(handle);
    return Fail(DOSERR_OUT_OF_MEMORY);
  }
}

unsigned dos_getfileinfo(const char* path, unsigned* attributes, DosFileId* id) {
  int code = 0;
  try {
    Target t;
    code = ResolveTarget(path, t);
    if (code == 0 && (!t.exists || t.badName)) code = DOSERR_FILE_NOT_FOUND;
    if (code == 0 && t.blocked) code = DOSERR_ACCESS_DENIED;
    struct stat st {};
    if (code == 0 && StatBeneath(DriveAt(t.drive), t.targetRel, &st) != 0) {
      code = errno == ENOENT ? DOSERR_FILE_NOT_FOUND : FolderErrorOfErrno(errno);
    }
    if (code == 0) {
      unsigned a = S_ISDIR(st.st_mode) ? DOS_ATTR_DIRECTORY : DOS_ATTR_ARCHIVE;
      if ((st.st_mode & S_IWUSR) == 0) a |= DOS_ATTR_READONLY;
      if (attributes != nullptr) *attributes = a;
      if (id != nullptr && !S_ISDIR(st.st_mode)) {
        id->volume = static_cast<unsigned long long>(st.st_dev);
        id->file = static_cast<unsigned long long>(st.st_ino);
      }
      return 0;
    }
  } catch (...) {
    code = DOSERR_OUT_OF_MEMORY;
  }
  Fail(code);
  return static_cast<unsigned>(code);
}

void DosSimulateNoUnnamedFiles(bool on) {
  g_simulateNoUnnamed = on;
  g_refusing.clear();
}

void DosSimulateOldLinkat(bool on) {
  g_simulateOldLinkat = on;
  g_emptyPath = -1;
}
