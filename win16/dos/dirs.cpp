// Directories of the DOS file layer: each drive's current directory (kept
// in DOS spelling in the live DosCurrent record), changing it, reading it,
// and making new directories.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos/dosstate.h"

using namespace dosfs;

namespace {

// Longest directory path below a drive, with its leading "\".
constexpr std::size_t kMaxDirChars = DOS_MAX_DIR - 1;

}  // namespace

// Changes the current directory of the path's drive to the folder it names.
// A bare drive ("C:") names that drive's current directory and succeeds.
int dos_chdir(const char* path) {
  try {
    Target t;
    int err = ResolveTarget(path, t);
    if (err != 0) return Fail(err == DOSERR_INVALID_DRIVE ? err : DOSERR_PATH_NOT_FOUND);
    std::string dosDir = t.dosDir;
    if (t.hasName) {
      if (t.badName || !t.exists || t.blocked || t.type != DT_DIR) return Fail(DOSERR_PATH_NOT_FOUND);
      dosDir += "\\";
      dosDir += t.name;
    }
    if (dosDir.empty()) dosDir.push_back('\\');
    if (dosDir.size() > kMaxDirChars) return Fail(DOSERR_PATH_NOT_FOUND);
    // The directory is kept by its DOS spelling, which every later call
    // resolves afresh; the folder must be there now, reached with no link
    // followed on the way (a folder swapped for a link is not entered).
    FolderFd folder;
    if (!folder.Open(DriveAt(t.drive), t.targetRel)) return Fail(DOSERR_PATH_NOT_FOUND);
    DosCurrent& current = Current();
    std::memcpy(current.dir[t.drive], dosDir.c_str(), dosDir.size() + 1);
    current.mount[t.drive] = DriveAt(t.drive).serial;
    return 0;
  } catch (...) {
    return Fail(DOSERR_OUT_OF_MEMORY);
  }
}

// Makes one directory under its DOS spelling. It must not exist, its parent
// must, its name must be a valid DOS name and not a device's, and its whole path must stay
// short enough to become a current directory.
int dos_mkdir(const char* path) {
  try {
    Target t;
    int err = ResolveTarget(path, t);
    if (err != 0) return Fail(err);
    if (!t.hasName || t.exists) return Fail(DOSERR_ACCESS_DENIED);
    if (t.badName) return Fail(DOSERR_INVALID_NAME);
    if (dos_is_device_name(t.name)) return Fail(DOSERR_ACCESS_DENIED);
    if (t.dosDir.size() + 1 + std::strlen(t.name) > kMaxDirChars) return Fail(DOSERR_PATH_NOT_FOUND);
    const Drive& drive = DriveAt(t.drive);
    FolderFd parent;
    if (!parent.Open(drive, t.folderRel)) return Fail(FolderErrorOfErrno(errno));
    std::string key = HostPathOf(drive, t.folderRel);
    std::string name = t.name;
    if (mkdirat(parent.get(), name.c_str(), 0777) != 0) {
      int err = errno;
      // Something made the name since the folder was read (another program,
      // within the folder's time stamp): read the folders afresh.
      if (err == EEXIST) FolderCacheClear();
      return Fail(ErrorOfErrno(err));
    }
    FolderAdded(parent.get(), "", key, name, name, DT_DIR);
    return 0;
  } catch (...) {
    return Fail(DOSERR_OUT_OF_MEMORY);
  }
}

char* dos_getcwd(char* buffer, int size) {
  return dos_getdcwd(Current().drive + 1, buffer, size);
}
