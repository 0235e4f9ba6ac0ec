// Private state and helpers of the DOS file layer, shared by its files.
//
// Everything here runs on one thread at a time: the environment's scheduler
// lets exactly one task thread run, and hands over with a synchronising
// switch, so the layer keeps plain globals and takes no locks.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "dos/dosrules.h"
#include "win16/dos.h"
#include "win16/dosmount.h"

namespace dosfs {

constexpr int kDriveCount = 26;
// The name rules shared with the Windows port (dosrules.h).
using dosrules::kNameBuffer;
using dosrules::kNameChars;

// ---- errors (drives.cpp) ----

// Records a DOS error code for dos_lasterror.
void SetError(int code);
// Records code and returns -1, the failure value of most calls.
int Fail(int code);
// The DOS error code for a host errno value.
int ErrorOfErrno(int err);
// The same for a folder of a path that could not be opened: one that is
// missing, is no folder, or is a link (swapped in since the walk) is a path
// not found.
int FolderErrorOfErrno(int err);

// ---- drives and the current state (drives.cpp) ----

struct Drive {
  bool mounted = false;
  int rootFd = -1;     // the folder, opened O_PATH; every access goes through it
  std::string root;    // its real path, without a trailing "/" (except "/")
  unsigned serial = 0; // changes with every mount
};

// The drive table, indexed 0 for A:.
Drive& DriveAt(int index);
// The live current-state record.
DosCurrent& Current();
// Index of a mounted drive from a letter, or -1.
int DriveIndexOfLetter(char letter);
// The absolute host path of rel (relative to the drive's folder).
std::string HostPathOf(const Drive& drive, std::string_view rel);
// Joins two host path pieces with "/"; either may be empty.
std::string JoinRel(std::string_view a, std::string_view b);

// ---- names (names.cpp) ----

// How a path component is read (dosrules.h).
using dosrules::Component;
using dosrules::ParseComponent;
// Upper-cases the ASCII letters of a string.
std::string UpperAscii(std::string_view text);
// The pieces of a host name's alias: up to six valid characters of the part
// before its last dot (upper-cased) and up to three of the part after it.
void AliasParts(std::string_view host, std::string& base, std::string& ext);
// base, "~" and the number, with base shortened so that the name part keeps
// to 8 characters, then "." and ext if there is one; "" when number is too big.
std::string MakeAlias(const std::string& base, const std::string& ext, unsigned number);

// ---- the folder cache (folders.cpp) ----

// One entry of a host folder as DOS sees it.
struct FolderEntry {
  std::string host;        // the host name
  unsigned char type = 0;  // DT_REG, DT_DIR, DT_LNK, ...
};

// A host folder's names: DOS name -> host entry, and host name -> DOS name.
struct Folder {
  std::string key;  // absolute host path
  dev_t dev = 0;
  ino_t ino = 0;
  struct timespec mtime {};
  unsigned long long lastUse = 0;
  std::unordered_map<std::string, FolderEntry> byDos;
  std::unordered_map<std::string, std::string> dosOfHost;
};

// The folder at rel under dirFd (rel may be absolute with AT_FDCWD), known
// by key, its absolute path. Rebuilt when the folder's identity or its
// modification time changed since it was read. nullptr with errno set when
// the folder cannot be read. The pointer holds until the next FolderGet.
Folder* FolderGet(int dirFd, const std::string& rel, const std::string& key);
// Records an entry the layer itself made in the folder (key), and the
// folder's new modification time, without reading the folder again. dirFd
// and rel as for FolderGet; the folder the call changed, opened (FolderFd),
// with an empty rel, is the surest.
void FolderAdded(int dirFd, const std::string& rel, const std::string& key,
                 const std::string& dosName, const std::string& hostName, unsigned char type);
// The same within a FolderCheckOnce span in which the folder was seen and
// the layer changes it again at once (FolderRenamed, FolderRemoved, ...):
// the entry is recorded, the folder's time is left to that next change to
// take. Until then the record's time is behind, so a look from outside the
// span reads the folder afresh. A folder not seen in the span is dropped.
void FolderAddedBeforeMore(const std::string& key, const std::string& dosName,
                           const std::string& hostName, unsigned char type);
// Records that the layer removed the entry with this DOS name.
void FolderRemoved(int dirFd, const std::string& rel, const std::string& key,
                   const std::string& dosName);
// Records that the layer renamed the entry fromDos of the folder fromKey to
// the name toDos of the folder toKey (host name toHost, of type type; what
// that name held before is gone), as FolderRemoved and FolderAdded together
// would, but looks at the new time of each folder once. fromFd and toFd are
// the folders the rename acted on, opened (FolderFd).
void FolderRenamed(int fromFd, const std::string& fromKey, const std::string& fromDos, int toFd,
                   const std::string& toKey, const std::string& toDos, const std::string& toHost,
                   unsigned char type);
// Forgets every cached folder.
void FolderCacheClear();

// While one of these lives (they nest), a folder whose state FolderGet has
// checked, or whose record the layer has just brought up to date, is trusted
// without looking at it again: for a call that resolves several paths in the
// same folder (both ends of a rename), one look serves them all. It is meant
// for the span of one call. The cache only gives names; what keeps a call
// inside the drive is that it opens its folders beneath the drive with no
// link followed and acts there by the final names (FolderFd), and that is
// done afresh whatever the cache says.
// FolderCheckBegin and FolderCheckEnd open and close the same span by hand
// (dos_begin_folder_batch: a caller's few calls in a row).
void FolderCheckBegin();
void FolderCheckEnd();
class FolderCheckOnce {
 public:
  FolderCheckOnce();
  ~FolderCheckOnce();
  FolderCheckOnce(const FolderCheckOnce&) = delete;
  FolderCheckOnce& operator=(const FolderCheckOnce&) = delete;
};

// ---- handles (files.cpp) ----

// Closes every handle and ends the disk-full simulation.
void ResetHandles();
// The host descriptor of an open handle, or -1 with DOSERR_INVALID_HANDLE.
int HandleFd(int handle);
// The DOS error of a staged write of the handle that failed and is not yet
// reported (it stays for the handle's next write or its close), or 0.
int HandlePendingError(int handle);
// Notes that the handle's file date was set to time, to be kept through
// later writes and the close.
void HandlePinTime(int handle, const struct timespec& time);

// A free handle number for a file about to be opened, or -1 with
// DOSERR_TOO_MANY_OPEN.
int FreeHandleNumber();
// Gives a file this layer has just created (fd, open for writing) the free
// number; its writes may be gathered, as for dos_creat. Returns the number.
int AttachCreated(int number, int fd);
// Brings the file open on a handle up to date on the host, the handle kept
// open: its staged bytes go out and a DOS date set before later writes is
// put back. 0, or the DOS error of a write the host refused (reported again
// by the close).
int SettleHandle(int handle);

// ---- write staging (staging.cpp) ----

// Writes n bytes for the handle whose descriptor is fd, gathering them in the
// staging buffer when it is free or already the handle's, else straight
// through. 0, or the errno value of a failed host write (bytes of this or an
// earlier call may then be lost).
int StageWrite(int handle, int fd, const void* data, std::size_t n);
// Writes out what the handle has staged; 0 or an errno value.
int StageFlush(int handle);
// The same, and frees the buffer for other handles.
int StageRelease(int handle);
// Lends the buffer itself (allocated on first use, page-aligned, *size
// bytes) to a copy that fills it and writes it out; until StageGiveBack,
// writes of every handle go straight to the host. nullptr while it holds a
// handle's bytes or is lent, or when it cannot be allocated.
unsigned char* StageBorrow(std::size_t* size);
void StageGiveBack();
// The handle whose bytes the buffer holds, or -1.
int StageOwner();
// Forgets what is staged and frees the buffer.
void StageReset();

// ---- read-ahead (readahead.cpp) ----

// Reads up to n bytes for the handle whose descriptor is fd, through the
// read-ahead buffer when it is free or already the handle's. The count (fewer
// only at the end of the file), or -1 with errno set when nothing was read.
ssize_t AheadRead(int handle, int fd, void* out, std::size_t n);
// Gives the buffer up and moves the host position back to the handle's; 0
// or an errno value.
int AheadRelease(int handle);
// Hands out the handle's next n bytes in place, reading what the buffer
// lacks of them after what it holds (nullptr when they do not fit, the file
// ends first or the read fails); they count as read. Until AheadGiveBack nothing
// is read into the buffer, for any handle, so they stay as they are.
const unsigned char* AheadLend(int handle, std::size_t n);
void AheadGiveBack();
// The handle the buffer reads for, or -1.
int AheadOwner();
// Forgets what is buffered and frees the buffer.
void AheadReset();

// ---- resolution (resolve.cpp) ----

// Where a DOS path leads.
struct Target {
  int drive = -1;
  std::string dosDir;      // DOS path of the folder, "" for the root, else "\APPS\NEW"
  std::string folderRel;   // that folder on the host, relative to the drive's folder
  bool hasName = false;    // the path ends in a name (not ".", "..", "\" or a bare drive)
  bool badName = false;    // ... and that name breaks DOS's rules
  char name[kNameBuffer] = {};  // its DOS spelling
  bool exists = false;     // the name is an entry of the folder
  bool blocked = false;    // the entry is a link that leaves the drive or leads nowhere
  std::string entryHost;   // the entry's host name in its folder
  std::string entryRel;    // the entry itself, relative to the drive's folder
  bool viaLink = false;    // the entry is a link inside the drive (blocked when it leaves it)
  std::string targetRel;   // what it resolves to (entryRel unless it is a link)
  unsigned char type = 0;  // type of the target: DT_DIR, DT_REG, ...
};

// Resolves a DOS path. 0, or the DOS error: DOSERR_INVALID_DRIVE for a missing
// drive, DOSERR_PATH_NOT_FOUND for a folder on the way that is not there or an
// unusable spelling. A missing or bad final name is no error here; see exists
// and badName.
int ResolveTarget(const char* path, Target& target);
// Opens rel under dirFd (a drive's folder, or a folder opened in it) with no
// step out of it and no link followed on the way or at the end (resolve.cpp
// says how); fd, or -1 with errno. rel is a path the walk produced: host
// names joined by "/", no "." or ".."; "" is dirFd's folder itself. O_PATH
// with O_NOFOLLOW opens a final link itself.
int OpenBeneathAt(int dirFd, const std::string& rel, int flags, mode_t mode);
// The same under the drive's folder.
int OpenBeneath(const Drive& drive, const std::string& rel, int flags, mode_t mode);
// The state of the entry at rel under the drive's folder, reached as
// OpenBeneath reaches it; a final link is described, not followed. 0 or -1
// with errno.
int StatBeneath(const Drive& drive, const std::string& rel, struct stat* st);
// Makes the layer walk paths itself even where the kernel could resolve them
// (off), or use the kernel's resolution again where it has one (on).
void UseKernelResolution(bool on);

// A folder of a drive, opened (O_PATH) as OpenBeneath opens it: the calls
// that change a folder act on this descriptor with the final name alone. The
// drive's own descriptor serves for its top folder (and is not closed).
class FolderFd {
 public:
  FolderFd() = default;
  FolderFd(const FolderFd&) = delete;
  FolderFd& operator=(const FolderFd&) = delete;
  ~FolderFd();
  // Opens the folder at rel (the walk's link-free path); false with errno.
  bool Open(const Drive& drive, const std::string& rel);
  void Close();
  int get() const { return fd_; }

 private:
  int fd_ = -1;
  bool owned_ = false;
};

}  // namespace dosfs
