// File handles of the DOS file layer: DOS-style numbers (5 and up; 0 to 4
// are the standard handles, which this layer does not serve) that map
// straight to host file descriptors, so reads, writes and seeks cost one
// system call, no allocation and no path work. All files are binary.
//
// Writes to a file this layer has just created are gathered into larger host
// writes (staging.cpp). No other handle can see such a file until another
// existing file is opened, and then staging stops for every handle open at
// that moment; a handle's staged bytes go to the host before it is read,
// moved, dated or closed. A host failure found while writing staged bytes out
// is reported by the handle's next write or by its close, and a date is not
// set on such a file.
//
// Small reads of a file opened for reading while no handle is open for
// writing are served from a read-ahead buffer (readahead.cpp). No existing
// file is opened for writing: dos_creat replaces an existing file with a new
// one, so a reader's buffer never holds bytes that a writer changes.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <climits>

#include "dos/dosstate.h"
#include "dos/partfile.h"
#include "dos/plaincopy.h"

namespace dosfs {

namespace {

constexpr int kFirstHandle = 5;
constexpr int kMaxOpen = 255;
constexpr int kSlots = kFirstHandle + kMaxOpen;

struct Handle {
  int fd = -1;  // -1: the number is free
  bool canWrite = false;
  bool pinned = false;           // a DOS date was set on this handle
  bool writtenAfterPin = false;  // ... and the file was written since
  struct timespec pinnedTime {};
  bool mayStage = false;      // writes may be gathered (a file made by dos_creat)
  bool mayReadAhead = false;  // reads may be served from the read-ahead buffer
  int pendingError = 0;       // DOS error of a failed staged write, not yet reported
};

Handle g_handles[kSlots];
int g_openCount = 0;
int g_writeCount = 0;  // handles open for writing
long long g_diskBudget = -1;  // bytes the simulated disk still takes; -1: off

Handle* HandleOf(int handle) {
  if (handle < kFirstHandle || handle >= kSlots || g_handles[handle].fd < 0) return nullptr;
  return &g_handles[handle];
}

// The lowest free handle number, or -1.
int FreeNumber() {
  for (int i = kFirstHandle; i < kSlots; ++i) {
    if (g_handles[i].fd < 0) return i;
  }
  return -1;
}

int Attach(int number, int fd, bool canWrite) {
  Handle& h = g_handles[number];
  h = Handle();
  h.fd = fd;
  h.canWrite = canWrite;
  ++g_openCount;
  if (canWrite) ++g_writeCount;
  return number;
}

int WriteErrorOf(int err) {
  return (err == ENOSPC || err == EDQUOT) ? DOSERR_DISK_FULL : DOSERR_WRITE_FAULT;
}

int NumberOf(const Handle& h) { return static_cast<int>(&h - g_handles); }

// Writes out what the handle has staged; a failure is kept for the handle's
// next write or its close. With release, the buffer is freed for others.
void Unstage(Handle& h, bool release = false) {
  int number = NumberOf(h);
  if (StageOwner() != number) return;
  int err = release ? StageRelease(number) : StageFlush(number);
  if (err != 0 && h.pendingError == 0) h.pendingError = WriteErrorOf(err);
}

// Gives the read-ahead buffer back if it reads for the handle, so that the
// host position is the handle's again.
void Unbuffer(const Handle& h) {
  if (AheadOwner() == NumberOf(h)) AheadRelease(NumberOf(h));
}

// Another existing file is being opened, and it may be one that a handle is
// writing: staged bytes go out, and for the handles open now nothing more is
// staged. (No existing file is ever opened for writing: dos_creat replaces
// one with a new file, which no reader's buffer holds.)
void StopBuffering() {
  if (StageOwner() >= 0) Unstage(g_handles[StageOwner()], true);
  for (Handle& h : g_handles) h.mayStage = false;
}

// Opens the target of an existing entry for reading and checks that it is a
// regular file. fd or -1.
int OpenExisting(const Target& t) {
  if (t.blocked || t.type == DT_DIR) return Fail(DOSERR_ACCESS_DENIED);
  StopBuffering();
  const Drive& drive = DriveAt(t.drive);
  // O_NONBLOCK keeps a FIFO or device from blocking the open; it has no
  // effect on the regular files that are let through.
  int fd = OpenBeneath(drive, t.targetRel, O_RDONLY | O_NONBLOCK, 0);
  if (fd < 0) return Fail(errno == ENOENT ? DOSERR_FILE_NOT_FOUND : ErrorOfErrno(errno));
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Fail(DOSERR_ACCESS_DENIED);
  }
  return fd;
}

// The state of what an existing entry leads to, a final link not followed:
// read in its folder (opened for the call) when the entry is no link, else at
// the link's target, beneath the drive. 0 or -1 with errno.
int StatEntryTarget(const Target& t, const FolderFd& folder, struct stat* st) {
  if (t.viaLink) return StatBeneath(DriveAt(t.drive), t.targetRel, st);
  return fstatat(folder.get(), t.entryHost.c_str(), st, AT_SYMLINK_NOFOLLOW);
}

// Replaces the existing file a target names with a new, empty one under the
// same host name: the old name is removed first and the file made afresh, so
// nothing is written through another name of the old file (a hard link, or
// the link the entry itself is), and a handle open on the old file keeps
// reading it. A read-only file, a directory and a link that leaves the drive
// are refused, and so is a file in a folder that lets no name be removed.
// fd, -1, or kRaced when another program removed or made the name meanwhile
// (the caller looks again).
constexpr int kRaced = -2;

int ReplaceExisting(const Target& t) {
  if (t.blocked || t.type == DT_DIR) return Fail(DOSERR_ACCESS_DENIED);
  const Drive& drive = DriveAt(t.drive);
  FolderFd folder;
  if (!folder.Open(drive, t.folderRel)) return Fail(FolderErrorOfErrno(errno));
  struct stat target {};
  if (StatEntryTarget(t, folder, &target) != 0) {
    return errno == ENOENT ? kRaced : Fail(ErrorOfErrno(errno));
  }
  // The read-only attribute is the owner's write bit. Checked here, not left
  // to the kernel, which ignores it for a privileged user.
  if (!S_ISREG(target.st_mode) || (target.st_mode & S_IWUSR) == 0) {
    return Fail(DOSERR_ACCESS_DENIED);
  }
  const std::string& hostName = t.entryHost;
  std::string key = HostPathOf(drive, t.folderRel);
  if (unlinkat(folder.get(), hostName.c_str(), 0) != 0) {
    return errno == ENOENT ? kRaced : Fail(ErrorOfErrno(errno));
  }
  FolderRemoved(folder.get(), "", key, t.name);
  int fd;
  do {
    fd = openat(folder.get(), hostName.c_str(),
                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno == EEXIST ? kRaced : Fail(ErrorOfErrno(errno));
  FolderAdded(folder.get(), "", key, t.name, hostName, DT_REG);
  return fd;
}

// Closes a handle's descriptor and frees its number, after writing out what
// it has staged. Writes after the date was set moved the host time; DOS keeps
// the date that was set, so it is put back first. 0, or -1 when the host
// reports a failure.
int Release(Handle& h) {
  int result = 0;
  Unstage(h, true);
  if (h.pendingError != 0) result = Fail(h.pendingError);
  Unbuffer(h);
  if (h.pinned && h.writtenAfterPin) {
    struct timespec times[2] = {h.pinnedTime, h.pinnedTime};
    if (futimens(h.fd, times) != 0) result = Fail(DOSERR_ACCESS_DENIED);
  }
  if (close(h.fd) != 0 && errno != EINTR) result = Fail(DOSERR_WRITE_FAULT);
  if (h.canWrite) --g_writeCount;
  h = Handle();
  --g_openCount;
  return result;
}

// Resolves the path of a file that must exist: 0, or the DOS error for a
// path that names no file (access denied) or a bad or missing name.
int ResolveExistingFile(const char* path, Target& t) {
  int err = ResolveTarget(path, t);
  if (err != 0) return err;
  if (!t.hasName) return DOSERR_ACCESS_DENIED;
  if (t.badName || !t.exists) return DOSERR_FILE_NOT_FOUND;
  return 0;
}

// The two ends of a rename on one drive: the file to rename and the name it
// is to get, each with its folder opened for the call (FolderFd), so that
// the rename acts on those folders with the final names alone. Every call
// that renames resolves its paths here (ResolveRename) and renames with
// RenameResolved.
struct RenameEnds {
  Target from;  // an existing regular file, or a link inside the drive to one
  Target to;    // a valid name, not a device's, on the same drive; it may exist
  FolderFd fromFolder;
  FolderFd toFolder;
};

// Resolves both ends of a rename of the file `from` to the name `to` and
// opens their folders: 0, or the DOS error. Whether `to` may exist
// (to.exists) is the caller's to decide.
int ResolveRename(const char* from, const char* to, RenameEnds& ends) {
  FolderCheckOnce once;  // both ends are mostly in one folder: one look at it
  int err = ResolveExistingFile(from, ends.from);
  if (err != 0) return err;
  if (ends.from.blocked || ends.from.type != DT_REG) return DOSERR_ACCESS_DENIED;
  err = ResolveTarget(to, ends.to);
  if (err != 0) return err;
  if (!ends.to.hasName) return DOSERR_ACCESS_DENIED;
  if (ends.to.badName) return DOSERR_INVALID_NAME;
  if (dos_is_device_name(ends.to.name) || ends.to.drive != ends.from.drive) {
    return DOSERR_ACCESS_DENIED;
  }
  const Drive& drive = DriveAt(ends.from.drive);
  if (!ends.fromFolder.Open(drive, ends.from.folderRel) ||
      !ends.toFolder.Open(drive, ends.to.folderRel)) {
    return FolderErrorOfErrno(errno);
  }
  return 0;
}

// Renames the entry `from` names (a link itself, not its target) to the name
// `to` gives: the existing entry's host name when there is one, else the DOS
// spelling; flags are renameat2's (RENAME_NOREPLACE: never over a name that
// is there; 0: replacing it). The folder cache then records the change. 0,
// or -1 with errno, the cache untouched.
int RenameResolved(const RenameEnds& ends, unsigned flags) {
  const Target& f = ends.from;
  const Target& t = ends.to;
  const Drive& drive = DriveAt(f.drive);
  std::string toHost = t.exists ? t.entryHost : std::string(t.name);
  if (renameat2(ends.fromFolder.get(), f.entryHost.c_str(), ends.toFolder.get(), toHost.c_str(),
                flags) != 0) {
    return -1;
  }
  FolderRenamed(ends.fromFolder.get(), HostPathOf(drive, f.folderRel), f.name, ends.toFolder.get(),
                HostPathOf(drive, t.folderRel), t.name, toHost, f.viaLink ? DT_LNK : DT_REG);
  return 0;
}

// The result of ExchangeResolved when the kernel or the file system cannot
// exchange, or the file to replace went meanwhile: the caller renames.
constexpr int kNoExchange = 1;

// Replaces the existing regular file `to` names (no link) with the file
// `from` names in two steps: the two names are exchanged in one step of the
// kernel (renameat2 with RENAME_EXCHANGE), so the name `to` holds the
// complete old file and then the complete new one, and the old file, now
// under the name `from`, is removed. A plain rename over an existing file
// makes some file systems (ext4) write the new file's data out first, which
// an exchange does not. A kill between the two steps leaves the new file
// under its name and the old one under the name `from`; for an extraction
// that is its part file, which the next run removes before it starts. Other
// names of the old file (hard links) keep it, as with a rename. 0, -1 with
// errno, the cache untouched, or kNoExchange.
int ExchangeResolved(const RenameEnds& ends) {
  const Target& f = ends.from;
  const Target& t = ends.to;
  const Drive& drive = DriveAt(f.drive);
  int fromFd = ends.fromFolder.get();
  const char* fromHost = f.entryHost.c_str();
  if (renameat2(fromFd, fromHost, ends.toFolder.get(), t.entryHost.c_str(), RENAME_EXCHANGE) != 0) {
    // EINVAL: the file system exchanges no names; ENOSYS: nor does the
    // kernel; ENOENT: the old file (or the new) went meanwhile.
    if (errno == EINVAL || errno == ENOSYS || errno == ENOENT) return kNoExchange;
    return -1;
  }
  std::string fromKey = HostPathOf(drive, f.folderRel);
  std::string toKey = HostPathOf(drive, t.folderRel);
  if (unlinkat(fromFd, fromHost, 0) != 0 && errno != ENOENT) {
    int e = errno;
    if (e == EISDIR) {
      // A directory took the old file's name between its look and the
      // exchange: it goes back, as a rename over it would have failed.
      if (renameat2(fromFd, fromHost, ends.toFolder.get(), t.entryHost.c_str(), RENAME_EXCHANGE) == 0) {
        errno = e;
        return -1;
      }
      FolderCacheClear();
      return 0;
    }
    // The new file has its name; the old one stays under the name `from`
    // (removed by the next extraction as its part file).
    FolderRenamed(fromFd, fromKey, f.name, ends.toFolder.get(), toKey, t.name, t.entryHost,
                  f.viaLink ? DT_LNK : DT_REG);
    FolderAdded(fromFd, "", fromKey, f.name, f.entryHost, DT_REG);
    return 0;
  }
  FolderRenamed(fromFd, fromKey, f.name, ends.toFolder.get(), toKey, t.name, t.entryHost,
                f.viaLink ? DT_LNK : DT_REG);
  return 0;
}

}  // namespace

int HandleFd(int handle) {
  Handle* h = HandleOf(handle);
  if (h == nullptr) return Fail(DOSERR_INVALID_HANDLE);
  Unstage(*h);
  Unbuffer(*h);
  return h->fd;
}

int HandlePendingError(int handle) {
  Handle* h = HandleOf(handle);
  return h == nullptr ? 0 : h->pendingError;
}

void HandlePinTime(int handle, const struct timespec& time) {
  Handle* h = HandleOf(handle);
  if (h == nullptr) return;
  h->pinned = true;
  h->writtenAfterPin = false;
  h->pinnedTime = time;
}

int FreeHandleNumber() {
  int number = FreeNumber();
  return number < 0 ? Fail(DOSERR_TOO_MANY_OPEN) : number;
}

int AttachCreated(int number, int fd) {
  Attach(number, fd, true);
  g_handles[number].mayStage = true;
  return number;
}

int SettleHandle(int handle) {
  Handle* h = HandleOf(handle);
  if (h == nullptr) return DOSERR_INVALID_HANDLE;
  Unstage(*h, true);
  Unbuffer(*h);
  int code = h->pendingError;
  if (h->pinned && h->writtenAfterPin) {
    struct timespec times[2] = {h->pinnedTime, h->pinnedTime};
    if (futimens(h->fd, times) != 0 && code == 0) code = DOSERR_ACCESS_DENIED;
    h->writtenAfterPin = false;
  }
  return code;
}

void ResetHandles() {
  for (int i = kFirstHandle; i < kSlots; ++i) {
    if (g_handles[i].fd >= 0) Release(g_handles[i]);
  }
  StageReset();
  AheadReset();
  dospart::ForgetAll();
  g_openCount = 0;
  g_writeCount = 0;
  g_diskBudget = -1;
}

}  // namespace dosfs

using namespace dosfs;

int dos_open_read(const char* path) {
  try {
    Target t;
    int err = ResolveExistingFile(path, t);
    if (err != 0) return Fail(err);
    int number = FreeNumber();
    if (number < 0) return Fail(DOSERR_TOO_MANY_OPEN);
    int fd = OpenExisting(t);
    if (fd < 0) return -1;
    Attach(number, fd, false);
    g_handles[number].mayReadAhead = g_writeCount == 0;
    return number;
  } catch (...) {
    return Fail(DOSERR_OUT_OF_MEMORY);
  }
}

// Another program (a second copy of the installer writing the same folder)
// may make or remove the name between the look and the create; the name is
// then looked up afresh, a few times.
constexpr int kCreateAttempts = 4;

int dos_creat(const char* path) {
  try {
    for (int attempt = 1;; ++attempt) {
      Target t;
      int err = ResolveTarget(path, t);
      if (err != 0) return Fail(err);
      if (!t.hasName) return Fail(DOSERR_ACCESS_DENIED);
      if (t.badName) return Fail(DOSERR_INVALID_NAME);
      if (dos_is_device_name(t.name)) return Fail(DOSERR_ACCESS_DENIED);
      int number = FreeNumber();
      if (number < 0) return Fail(DOSERR_TOO_MANY_OPEN);
      int fd;
      if (t.exists) {
        fd = ReplaceExisting(t);
      } else {
        const Drive& drive = DriveAt(t.drive);
        std::string rel = JoinRel(t.folderRel, t.name);
        fd = OpenBeneath(drive, rel, O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK, 0666);
        if (fd < 0) {
          fd = errno == EEXIST ? kRaced : Fail(ErrorOfErrno(errno));
        } else {
          FolderAdded(drive.rootFd, t.folderRel, HostPathOf(drive, t.folderRel), t.name, t.name,
                      DT_REG);
        }
      }
      if (fd == kRaced) {
        // The folder changed within its time stamp: read it afresh.
        FolderCacheClear();
        if (attempt < kCreateAttempts) continue;
        return Fail(DOSERR_ACCESS_DENIED);
      }
      if (fd < 0) return -1;
      Attach(number, fd, true);
      g_handles[number].mayStage = true;
      return number;
    }
  } catch (...) {
    return Fail(DOSERR_OUT_OF_MEMORY);
  }
}

int dos_read(int handle, void* buffer, unsigned n) {
  Handle* h = HandleOf(handle);
  if (h == nullptr) return Fail(DOSERR_INVALID_HANDLE);
  if (n == 0) return 0;
  if (buffer == nullptr) return Fail(DOSERR_INVALID_DATA);
  if (n > static_cast<unsigned>(INT_MAX)) n = INT_MAX;
  Unstage(*h);
  if (h->mayReadAhead) {
    ssize_t got = AheadRead(handle, h->fd, buffer, n);
    if (got < 0) return Fail(errno == EISDIR ? DOSERR_ACCESS_DENIED : DOSERR_READ_FAULT);
    return static_cast<int>(got);
  }
  char* out = static_cast<char*>(buffer);
  unsigned done = 0;
  while (done < n) {
    ssize_t got = read(h->fd, out + done, n - done);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      if (done > 0) break;
      return Fail(errno == EISDIR ? DOSERR_ACCESS_DENIED : DOSERR_READ_FAULT);
    }
    done += static_cast<unsigned>(got);
  }
  return static_cast<int>(done);
}

int dos_write(int handle, const void* buffer, unsigned n) {
  Handle* h = HandleOf(handle);
  if (h == nullptr) return Fail(DOSERR_INVALID_HANDLE);
  if (!h->canWrite) return Fail(DOSERR_ACCESS_DENIED);
  if (n == 0) return 0;
  if (buffer == nullptr) return Fail(DOSERR_INVALID_DATA);
  if (n > static_cast<unsigned>(INT_MAX)) return Fail(DOSERR_INVALID_DATA);
  if (h->pendingError != 0) {
    int code = h->pendingError;
    h->pendingError = 0;
    return Fail(code);
  }
  unsigned want = n;
  bool limited = false;
  if (g_diskBudget >= 0 && static_cast<long long>(want) > g_diskBudget) {
    want = static_cast<unsigned>(g_diskBudget);
    limited = true;
  }
  if (want == 0) return Fail(DOSERR_DISK_FULL);
  const char* in = static_cast<const char*>(buffer);
  unsigned done = 0;
  if (h->mayStage) {
    int err = StageWrite(handle, h->fd, in, want);
    if (err != 0) return Fail(WriteErrorOf(err));
    done = want;
  }
  while (done < want) {
    ssize_t put = write(h->fd, in + done, want - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      int code = WriteErrorOf(errno);
      if (done == 0) return Fail(code);
      SetError(code);
      break;
    }
    done += static_cast<unsigned>(put);
  }
  if (h->pinned) h->writtenAfterPin = true;
  if (g_diskBudget >= 0) g_diskBudget -= done;
  if (limited) SetError(DOSERR_DISK_FULL);
  return static_cast<int>(done);
}

long dos_lseek(int handle, long offset, int origin) {
  Handle* h = HandleOf(handle);
  if (h == nullptr) return Fail(DOSERR_INVALID_HANDLE);
  int whence;
  switch (origin) {
    case DOS_SEEK_SET:
      whence = SEEK_SET;
      break;
    case DOS_SEEK_CUR:
      whence = SEEK_CUR;
      break;
    case DOS_SEEK_END:
      whence = SEEK_END;
      break;
    default:
      return Fail(DOSERR_INVALID_FUNCTION);
  }
  Unstage(*h);
  Unbuffer(*h);
  off_t position = lseek(h->fd, static_cast<off_t>(offset), whence);
  if (position < 0) return Fail(errno == EINVAL ? DOSERR_INVALID_FUNCTION : DOSERR_ACCESS_DENIED);
  return static_cast<long>(position);
}

long dos_tell(int handle) {
  Handle* h = HandleOf(handle);
  if (h == nullptr) return Fail(DOSERR_INVALID_HANDLE);
  Unstage(*h);
  Unbuffer(*h);
  off_t position = lseek(h->fd, 0, SEEK_CUR);
  if (position < 0) return Fail(DOSERR_ACCESS_DENIED);
  return static_cast<long>(position);
}

int dos_close(int handle) {
  Handle* h = HandleOf(handle);
  if (h == nullptr) return Fail(DOSERR_INVALID_HANDLE);
  return Release(*h);
}

int dos_unlink(const char* path) {
  try {
    Target t;
    int err = ResolveExistingFile(path, t);
    if (err != 0) return Fail(err);
    if (t.blocked || t.type == DT_DIR) return Fail(DOSERR_ACCESS_DENIED);
    const Drive& drive = DriveAt(t.drive);
    FolderFd folder;
    if (!folder.Open(drive, t.folderRel)) return Fail(FolderErrorOfErrno(errno));
    struct stat st {};
    if (StatEntryTarget(t, folder, &st) != 0) {
      return Fail(errno == ENOENT ? DOSERR_FILE_NOT_FOUND : ErrorOfErrno(errno));
    }
    if (S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR) == 0) return Fail(DOSERR_ACCESS_DENIED);
    std::string key = HostPathOf(drive, t.folderRel);
    std::string name = t.name;
    if (unlinkat(folder.get(), t.entryHost.c_str(), 0) != 0) {
      return Fail(errno == ENOENT ? DOSERR_FILE_NOT_FOUND : ErrorOfErrno(errno));
    }
    FolderRemoved(folder.get(), "", key, name);
    return 0;
  } catch (...) {
    return Fail(DOSERR_OUT_OF_MEMORY);
  }
}

int dos_rename(const char* from, const char* to) {
  try {
    RenameEnds ends;
    int err = ResolveRename(from, to, ends);
    if (err != 0) return Fail(err);
    if (ends.to.exists) return Fail(DOSERR_ACCESS_DENIED);
    // Never over a name that appeared meanwhile.
    if (RenameResolved(ends, RENAME_NOREPLACE) != 0) {
      int e = errno;
      if (e == EEXIST) FolderCacheClear();
      return Fail(e == EEXIST ? DOSERR_ACCESS_DENIED : ErrorOfErrno(e));
    }
    return 0;
  } catch (...) {
    return Fail(DOSERR_OUT_OF_MEMORY);
  }
}

// One rename over the old name, or for a regular file an exchange of the
// two names and the old file's removal (ExchangeResolved): the name leads to
// the complete old file until the kernel switches it to the complete new
// one. An existing entry is replaced under its own host name (an alias keeps
// its host spelling), and a link there is replaced itself, never its target.
int dos_replace(const char* from, const char* to) {
  try {
    RenameEnds ends;
    int err = ResolveRename(from, to, ends);
    if (err != 0) return Fail(err);
    const Target& f = ends.from;
    const Target& t = ends.to;
    bool exchange = false;
    if (t.exists) {
      if (t.blocked || t.type == DT_DIR) return Fail(DOSERR_ACCESS_DENIED);
      struct stat target {};
      if (StatEntryTarget(t, ends.toFolder, &target) != 0) {
        return Fail(errno == ENOENT ? DOSERR_FILE_NOT_FOUND : ErrorOfErrno(errno));
      }
      // The read-only attribute is the owner's write bit, checked here: the
      // kernel renames over any file its folder lets go.
      if (!S_ISREG(target.st_mode) || (target.st_mode & S_IWUSR) == 0) {
        return Fail(DOSERR_ACCESS_DENIED);
      }
      // Exchanged only with a file that is no link and not the entry `from`
      // itself (whose exchange would change nothing, and the removal then
      // take the file).
      exchange = !t.viaLink && !(f.folderRel == t.folderRel && f.entryHost == t.entryHost);
    }
    if (exchange) {
      int done = ExchangeResolved(ends);
      if (done == 0) return 0;
      if (done < 0) return Fail(ErrorOfErrno(errno));
    }
    if (RenameResolved(ends, 0) != 0) {
      int e = errno;
      if (e == ENOENT) FolderCacheClear();  // the source went meanwhile
      return Fail(e == ENOENT ? DOSERR_FILE_NOT_FOUND : ErrorOfErrno(e));
    }
    return 0;
  } catch (...) {
    return Fail(DOSERR_OUT_OF_MEMORY);
  }
}

int DosOpenHandleCount() { return g_openCount; }

void DosSimulateDiskFull(long count) { g_diskBudget = count < 0 ? -1 : count; }

unsigned dos_getfileattr(const char* path, unsigned* attributes) {
  return dos_getfileinfo(path, attributes, nullptr);
}

int dos_file_id(const char* path, DosFileId* id) {
  try {
    Target t;
    int err = ResolveTarget(path, t);
    if (err != 0) return Fail(err);
    if (!t.hasName || !t.exists || t.badName) return Fail(DOSERR_FILE_NOT_FOUND);
    if (t.blocked || t.type == DT_DIR) return Fail(DOSERR_ACCESS_DENIED);
    struct stat st {};
    if (StatBeneath(DriveAt(t.drive), t.targetRel, &st) != 0) {
      return Fail(errno == ENOENT ? DOSERR_FILE_NOT_FOUND : FolderErrorOfErrno(errno));
    }
    id->volume = static_cast<unsigned long long>(st.st_dev);
    id->file = static_cast<unsigned long long>(st.st_ino);
    return 0;
  } catch (...) {
    return Fail(DOSERR_OUT_OF_MEMORY);
  }
}

int dos_handle_file_id(int handle, DosFileId* id) {
  Handle* h = HandleOf(handle);
  if (h == nullptr) return Fail(DOSERR_INVALID_HANDLE);
  struct stat st {};
  if (fstat(h->fd, &st) != 0) return Fail(ErrorOfErrno(errno));
  id->volume = static_cast<unsigned long long>(st.st_dev);
  id->file = static_cast<unsigned long long>(st.st_ino);
  return 0;
}

bool dos_same_file_id(const DosFileId& a, const DosFileId& b) {
  return a.volume == b.volume && a.file == b.file;
}

// ---- copying between handles ----
//
// A large copy reads the source into the staging buffer, a whole buffer at
// a time, hands the bytes to the caller's fold there, and writes the buffer
// out whole: the bytes cross the program's memory once, in the page-aligned
// pieces the page cache takes fastest, with neither the read-ahead buffer
// nor the staging copy between. (Measured on 1 GiB, paired and pinned, this
// beat both reading the source through a mapping, whose page faults cost
// more than the copy they save, and copy_file_range with the fold over
// mapped pages, on tmpfs and on ext4 alike; pieces of 256 KiB and more had
// runs more than twice as slow on ext4.) A smaller copy whose bytes the
// source's read-ahead buffer holds, or can hold after what it holds, is
// folded and written from there (CopyHeldAhead); other smaller copies go
// through the caller's buffer by dos_read and dos_write, as the caller
// would copy.

namespace dosfs {
namespace {

// Below this many bytes a copy goes through the caller's buffer, served by
// the read-ahead and staging buffers as any read and write.
constexpr unsigned long kWholePiecesAtLeast = 128 * 1024;
// The pieces a large copy hands to the fold (at most DOS_COPY_PIECE_MAX).
constexpr ssize_t kFoldPiece = 32 * 1024;

// Writes n bytes from p to the handle's descriptor, however many calls it
// takes, within the simulated disk's budget: 0, or the DOS error.
int WriteWhole(Handle& h, const unsigned char* p, std::size_t n) {
  bool full = false;
  if (g_diskBudget >= 0 && static_cast<long long>(n) > g_diskBudget) {
    n = static_cast<std::size_t>(g_diskBudget);
    full = true;
  }
  while (n > 0) {
    ssize_t put = write(h.fd, p, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      return WriteErrorOf(errno);
    }
    if (put == 0) return DOSERR_DISK_FULL;
    if (g_diskBudget >= 0) g_diskBudget -= put;
    p += put;
    n -= static_cast<std::size_t>(put);
  }
  return full ? DOSERR_DISK_FULL : 0;
}

// The staging buffer, lent to one copy for as long as the object lives.
class LentStage {
 public:
  LentStage() : bytes_(StageBorrow(&size_)) {}
  ~LentStage() {
    if (bytes_ != nullptr) StageGiveBack();
  }
  LentStage(const LentStage&) = delete;
  LentStage& operator=(const LentStage&) = delete;
  unsigned char* bytes() const { return bytes_; }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_ = 0;
  unsigned char* bytes_;
};

// Takes a failure a staged write of the handle left for its next write.
bool TakePendingError(Handle& h) {
  if (h.pendingError == 0) return false;
  int code = h.pendingError;
  h.pendingError = 0;
  Fail(code);
  return true;
}

// Bytes of the read-ahead buffer, lent in place for as long as the object
// lives.
class LentAhead {
 public:
  LentAhead(int handle, std::size_t n) : bytes_(AheadLend(handle, n)) {}
  ~LentAhead() {
    if (bytes_ != nullptr) AheadGiveBack();
  }
  LentAhead(const LentAhead&) = delete;
  LentAhead& operator=(const LentAhead&) = delete;
  const unsigned char* bytes() const { return bytes_; }

 private:
  const unsigned char* bytes_;
};

// A small copy whose bytes the read-ahead buffer already holds (an entry of
// a package, read ahead with the ones before it) is folded and written from
// there, as the reads and writes through the caller's buffer would, without
// copying the bytes into that buffer and then into the staging buffer.
// False when the buffer does not hold them all; else true with the count or
// the failure in *done, as dos_copy gives it.
bool CopyHeldAhead(Handle& out, Handle& in, int from, unsigned long n, unsigned size,
                   DosCopySeen seen, void* context, long* done) {
  if (n == 0 || !in.mayReadAhead || AheadOwner() != from) return false;
  if (size > DOS_COPY_PIECE_MAX) size = DOS_COPY_PIECE_MAX;
  if (size == 0) return false;
  LentAhead lent(from, static_cast<std::size_t>(n));
  const unsigned char* p = lent.bytes();
  if (p == nullptr) return false;
  // What the output staged goes out first, so the bytes stay in order.
  Unstage(out);
  if (TakePendingError(out)) {
    *done = DOS_COPY_WRITE_FAILED;
    return true;
  }
  // The fold sees the pieces the caller's buffer would have held.
  if (seen) {
    for (unsigned long at = 0; at < n; at += size) {
      unsigned long k = n - at < size ? n - at : size;
      seen(context, p + at, static_cast<unsigned>(k));
    }
  }
  int err = WriteWhole(out, p, static_cast<std::size_t>(n));
  if (out.pinned) out.writtenAfterPin = true;
  if (err != 0) {
    Fail(err);
    *done = DOS_COPY_WRITE_FAILED;
  } else {
    *done = static_cast<long>(n);
  }
  return true;
}

}  // namespace
}  // namespace dosfs

long dos_copy(int to, int from, unsigned long n, void* buffer, unsigned size, DosCopySeen seen,
              void* context) {
  Handle* out = HandleOf(to);
  Handle* in = HandleOf(from);
  if (out == nullptr || in == nullptr || !out->canWrite || n < kWholePiecesAtLeast) {
    if (out != nullptr && in != nullptr && out->canWrite && in != out) {
      long done = 0;
      if (CopyHeldAhead(*out, *in, from, n, size, seen, context, &done)) return done;
    }
    return dospart::CopyThroughBuffer(to, from, n, buffer, size, seen, context);
  }
  // The host positions become the handles' own: staged bytes go out (the
  // output's, and the source's when it is a file being written), the
  // staging buffer is freed, and bytes read ahead are given back to the
  // source.
  if (TakePendingError(*out)) return DOS_COPY_WRITE_FAILED;
  Unstage(*out, true);
  if (TakePendingError(*out)) return DOS_COPY_WRITE_FAILED;
  Unstage(*in, true);
  // The fold may let other code of the program write meanwhile (a progress
  // call): while the buffer is lent, such writes go straight to the host.
  LentStage lent;
  unsigned char* stage = lent.bytes();
  std::size_t piece = lent.size();
  if (stage == nullptr) return dospart::CopyThroughBuffer(to, from, n, buffer, size, seen, context);
  Unbuffer(*in);
  unsigned long done = 0;
  while (done < n) {
    std::size_t want = n - done < piece ? static_cast<std::size_t>(n - done) : piece;
    ssize_t got = read(in->fd, stage, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail(errno == EISDIR ? DOSERR_ACCESS_DENIED : DOSERR_READ_FAULT);
      return DOS_COPY_READ_FAILED;
    }
    if (got == 0) break;
    if (seen) {
      // Pieces of whole 32 KiB keep the fold on its widest loop throughout.
      for (ssize_t at = 0; at < got; at += kFoldPiece) {
        ssize_t k = got - at < kFoldPiece ? got - at : kFoldPiece;
        seen(context, stage + at, static_cast<unsigned>(k));
      }
    }
    int err = WriteWhole(*out, stage, static_cast<std::size_t>(got));
    if (out->pinned) out->writtenAfterPin = true;
    if (err != 0) {
      Fail(err);
      return DOS_COPY_WRITE_FAILED;
    }
    done += static_cast<unsigned long>(got);
  }
  return static_cast<long>(done);
}
