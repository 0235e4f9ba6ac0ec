// Path resolution: from a DOS path to a host path inside the drive's folder,
// and back from a host path to the DOS path it shows as.
//
// A DOS path is first made absolute and canonical in DOS terms: the drive's
// current directory goes before a relative path, "." is dropped, ".." removes
// the component before it and stops at the root, and every component is read
// as DOS reads it (upper case, 8.3 cut, trailing blanks dropped). Nothing of
// the DOS text reaches the host: each component is looked up in its folder's
// cache and replaced by the host name found there, so no spelling can name a
// host "..", an absolute host path or a name outside the folder.
//
// Symbolic links inside a drive are followed while they stay inside it: the
// layer reads the link and walks its target itself, and refuses a target that
// is absolute outside the drive's folder, climbs above it with "..", is
// missing, or loops. Such a link still shows in its folder but cannot be
// opened, entered, replaced or deleted (access denied).
//
// The walk gives a path relative to the drive's folder with no link on it,
// but a folder on it may be swapped for a link (to anywhere) between the walk
// and the use. So the host is reached only from the drive's descriptor with
// no link followed on the way: a file is opened, and the folder a call works
// in is opened (O_PATH), by openat2 with RESOLVE_BENEATH and
// RESOLVE_NO_SYMLINKS, so that the kernel refuses any link on the path; the
// call then acts on that folder's descriptor with the final name alone
// (mkdirat, unlinkat, renameat2, fstatat without following). Where the kernel
// lacks openat2 the layer walks the path itself a folder at a time, each step
// an openat of one name with O_NOFOLLOW from the folder before, which no swap
// can lead astray either. Folders are read (folders.cpp) and links are read
// and looked through the same way.

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dos/dosstate.h"

namespace dosfs {

namespace {

constexpr int kMaxLinkDepth = 16;
constexpr int kMaxPathChars = DOS_MAX_PATH - 1;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> SplitRel(std::string_view rel) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start < rel.size()) {
    std::size_t end = rel.find('/', start);
    if (end == std::string_view::npos) end = rel.size();
    if (end > start) parts.emplace_back(rel.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string JoinParts(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out.push_back('/');
    out.append(part);
  }
  return out;
}

// Reads the link at rel under the drive's folder, reached with no link
// followed on the way: the length of its text, or -1.
ssize_t ReadLinkBeneath(const Drive& drive, const std::string& rel, char* out, std::size_t size) {
  if (rel.find('/') == std::string::npos && rel != "..") {
    return readlinkat(drive.rootFd, rel.c_str(), out, size);  // nothing on the way to follow
  }
  int fd = OpenBeneath(drive, rel, O_PATH | O_NOFOLLOW, 0);
  if (fd < 0) return -1;
  ssize_t length = readlinkat(fd, "", out, size);
  int err = errno;
  close(fd);
  errno = err;
  return length;
}

// Walks the target of the link parentRel/name inside the drive; on success
// sets outRel (link-free, relative to the drive's folder) and outType.
bool FollowLink(const Drive& drive, const std::string& parentRel, const std::string& name,
                std::string& outRel, unsigned char& outType, int depth) {
  if (depth > kMaxLinkDepth) return false;
  std::string linkRel = JoinRel(parentRel, name);
  char target[PATH_MAX];
  ssize_t length = ReadLinkBeneath(drive, linkRel, target, sizeof target - 1);
  if (length <= 0) return false;
  std::string_view text(target, static_cast<std::size_t>(length));
  std::vector<std::string> stack;
  if (text.front() == '/') {
    if (drive.root != "/") {
      if (text.substr(0, drive.root.size()) != drive.root) return false;
      text.remove_prefix(drive.root.size());
      if (!text.empty() && text.front() != '/') return false;
    }
  } else {
    stack = SplitRel(parentRel);
  }
  unsigned char type = DT_DIR;
  std::vector<std::string> steps = SplitRel(text);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const std::string& step = steps[i];
    if (type != DT_DIR) return false;
    if (step == ".") continue;
    if (step == "..") {
      if (stack.empty()) return false;
      stack.pop_back();
      continue;
    }
    std::string here = JoinParts(stack);
    std::string next = JoinRel(here, step);
    struct stat st {};
    if (StatBeneath(drive, next, &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) {
      std::string sub;
      if (!FollowLink(drive, here, step, sub, type, depth + 1)) return false;
      stack = SplitRel(sub);
    } else {
      stack.push_back(step);
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
    }
  }
  outRel = JoinParts(stack);
  outType = type;
  return true;
}

// Turns a DOS path into its drive and its canonical DOS components. dirOnly:
// the path names a folder (it ends in a separator, ".", "..", or is a bare
// drive or root). badFinal: the last component breaks the name rules (it is
// not in parts).
int ParseDosPath(const char* path, int& driveIndex, std::vector<std::string>& parts,
                 bool& dirOnly, bool& badFinal) {
  dirOnly = false;
  badFinal = false;
  if (path == nullptr) return DOSERR_PATH_NOT_FOUND;
  std::size_t length = strnlen(path, kMaxPathChars + 1);
  if (length == 0 || length > static_cast<std::size_t>(kMaxPathChars)) return DOSERR_PATH_NOT_FOUND;
  std::string_view text(path, length);
  DosCurrent& current = Current();
  driveIndex = current.drive;
  if (text.size() >= 2 && text[1] == ':') {
    driveIndex = DriveIndexOfLetter(text[0]);
    if (driveIndex < 0) return DOSERR_INVALID_DRIVE;
    text.remove_prefix(2);
  }
  if (driveIndex < 0 || driveIndex >= kDriveCount) return DOSERR_INVALID_DRIVE;
  const Drive& drive = DriveAt(driveIndex);
  if (!drive.mounted) return DOSERR_INVALID_DRIVE;
  parts.clear();
  if (!text.empty() && IsSeparator(text.front())) {
    text.remove_prefix(1);
  } else if (current.mount[driveIndex] == drive.serial) {
    std::string_view cwd(current.dir[driveIndex], strnlen(current.dir[driveIndex], DOS_MAX_DIR - 1));
    std::size_t start = 1;
    while (start < cwd.size()) {
      std::size_t end = cwd.find('\\', start);
      if (end == std::string_view::npos) end = cwd.size();
      parts.emplace_back(cwd.substr(start, end - start));
      start = end + 1;
    }
  }
  if (text.empty()) {
    dirOnly = true;
    return 0;
  }
  char name[kNameBuffer];
  std::size_t start = 0;
  while (true) {
    std::size_t end = start;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    bool last = end >= text.size();
    bool trailing = !last && end + 1 == text.size();
    if (end == start) return DOSERR_PATH_NOT_FOUND;  // "\\" or a leading doubled separator
    Component kind = ParseComponent(text.substr(start, end - start), name);
    switch (kind) {
      case Component::Dot:
        break;
      case Component::DotDot:
        if (!parts.empty()) parts.pop_back();
        break;
      case Component::Name:
        parts.emplace_back(name);
        break;
      case Component::Invalid:
        if (!last) return DOSERR_PATH_NOT_FOUND;
        badFinal = true;
        return 0;
    }
    if (last || trailing) {
      dirOnly = trailing || kind != Component::Name;
      return 0;
    }
    start = end + 1;
  }
}

// The DOS error for a folder of a path that FolderGet could not read: the
// shortage when the system ran out of descriptors or memory, else the path
// is not found (a folder that vanished, or that is no folder any more).
int UnreadableFolderError() {
  switch (errno) {
    case EMFILE:
    case ENFILE:
    case ENOMEM:
      return ErrorOfErrno(errno);
    default:
      return DOSERR_PATH_NOT_FOUND;
  }
}

// Looks one DOS name up in the folder at folderRel of the drive; nullptr
// with errno ENOENT for a name the folder does not hold, or with the reason
// the folder could not be read.
const FolderEntry* LookUp(const Drive& drive, const std::string& folderRel, const std::string& name) {
  Folder* folder = FolderGet(drive.rootFd, folderRel, HostPathOf(drive, folderRel));
  if (folder == nullptr) return nullptr;
  auto it = folder->byDos.find(name);
  if (it != folder->byDos.end()) return &it->second;
  errno = ENOENT;
  return nullptr;
}

int g_haveOpenat2 = -1;  // unknown until first used

bool HaveOpenat2() {
  if (g_haveOpenat2 < 0) {
    struct open_how how {};
    how.flags = O_PATH | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH;
    long fd = syscall(SYS_openat2, AT_FDCWD, ".", &how, sizeof how);
    g_haveOpenat2 = fd >= 0 ? 1 : 0;
    if (fd >= 0) close(static_cast<int>(fd));
  }
  return g_haveOpenat2 == 1;
}

int OpenAtRetrying(int dirFd, const char* name, int flags, mode_t mode) {
  int fd;
  do {
    fd = openat(dirFd, name, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The walk for kernels without openat2: each folder of rel is opened from
// the one before by its name alone, refusing a link (O_NOFOLLOW), and the
// last name is opened from the folder it is in, a link refused too. A ".."
// is refused (the layer's paths hold none), so nothing above dirFd is
// reached.
int WalkBeneath(int dirFd, const std::string& rel, int flags, mode_t mode) {
  int at = dirFd;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = rel.find('/', start);
    std::size_t end = slash == std::string::npos ? rel.size() : slash;
    std::string part = rel.substr(start, end - start);
    if (part.empty()) part = ".";
    int fd = -1;
    if (part == "..") {
      errno = EXDEV;
    } else if (slash == std::string::npos) {
      fd = OpenAtRetrying(at, part.c_str(), flags | O_NOFOLLOW, mode);
    } else {
      fd = OpenAtRetrying(at, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
    }
    int err = errno;
    if (at != dirFd) close(at);
    if (fd < 0 || slash == std::string::npos) {
      errno = err;
      return fd;
    }
    at = fd;
    start = slash + 1;
  }
}

}  // namespace

void UseKernelResolution(bool on) { g_haveOpenat2 = on ? -1 : 0; }

int OpenBeneathAt(int dirFd, const std::string& rel, int flags, mode_t mode) {
  const char* name = rel.empty() ? "." : rel.c_str();
  flags |= O_CLOEXEC;
  if (HaveOpenat2()) {
    struct open_how how {};
    how.flags = static_cast<unsigned long long>(flags);
    // A mode goes with a new file only (openat2 refuses one otherwise).
    how.mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    long fd;
    do {
      fd = syscall(SYS_openat2, dirFd, name, &how, sizeof how);
    } while (fd < 0 && errno == EINTR);
    return static_cast<int>(fd);
  }
  return WalkBeneath(dirFd, rel, flags, mode);
}

int OpenBeneath(const Drive& drive, const std::string& rel, int flags, mode_t mode) {
  return OpenBeneathAt(drive.rootFd, rel, flags, mode);
}

int StatBeneath(const Drive& drive, const std::string& rel, struct stat* st) {
  if (rel.empty()) return fstat(drive.rootFd, st);
  // One name in the drive's folder: nothing on the way to follow.
  if (rel.find('/') == std::string::npos && rel != "..") {
    return fstatat(drive.rootFd, rel.c_str(), st, AT_SYMLINK_NOFOLLOW);
  }
  int fd = OpenBeneath(drive, rel, O_PATH | O_NOFOLLOW, 0);
  if (fd < 0) return -1;
  int result = fstat(fd, st);
  int err = errno;
  close(fd);
  errno = err;
  return result;
}

FolderFd::~FolderFd() { Close(); }

void FolderFd::Close() {
  if (owned_ && fd_ >= 0) close(fd_);
  fd_ = -1;
  owned_ = false;
}

bool FolderFd::Open(const Drive& drive, const std::string& rel) {
  Close();
  if (rel.empty()) {
    fd_ = drive.rootFd;
    return true;
  }
  fd_ = OpenBeneath(drive, rel, O_PATH | O_DIRECTORY, 0);
  owned_ = fd_ >= 0;
  return fd_ >= 0;
}

int ResolveTarget(const char* path, Target& t) {
  t = Target();
  // Kept from call to call so that its storage is reused: a path is resolved
  // several times for every file written. (The layer runs on one thread at
  // a time, and nothing below calls back into ResolveTarget.)
  static std::vector<std::string> parts;
  bool dirOnly = false;
  bool badFinal = false;
  int drive = -1;
  int err = ParseDosPath(path, drive, parts, dirOnly, badFinal);
  if (err != 0) return err;
  const Drive& d = DriveAt(drive);
  t.drive = drive;
  std::size_t folders = parts.size();
  if (!dirOnly && !badFinal) --folders;
  for (std::size_t i = 0; i < folders; ++i) {
    const FolderEntry* entry = LookUp(d, t.folderRel, parts[i]);
    if (entry == nullptr) return UnreadableFolderError();
    if (entry->type == DT_DIR) {
      t.folderRel = JoinRel(t.folderRel, entry->host);
    } else if (entry->type == DT_LNK) {
      std::string next;
      unsigned char type = 0;
      if (!FollowLink(d, t.folderRel, entry->host, next, type, 0) || type != DT_DIR) {
        return DOSERR_PATH_NOT_FOUND;
      }
      t.folderRel = next;
    } else {
      return DOSERR_PATH_NOT_FOUND;
    }
    t.dosDir += "\\";
    t.dosDir += parts[i];
  }
  if (dirOnly) {
    t.exists = true;
    t.type = DT_DIR;
    t.entryRel = t.folderRel;
    t.targetRel = t.folderRel;
    // Make sure the folder itself is there (a bare drive or root always is).
    if (FolderGet(d.rootFd, t.folderRel, HostPathOf(d, t.folderRel)) == nullptr) {
      return UnreadableFolderError();
    }
    return 0;
  }
  t.hasName = true;
  if (badFinal) {
    t.badName = true;
    if (FolderGet(d.rootFd, t.folderRel, HostPathOf(d, t.folderRel)) == nullptr) {
      return UnreadableFolderError();
    }
    return 0;
  }
  std::strcpy(t.name, parts.back().c_str());
  Folder* folder = FolderGet(d.rootFd, t.folderRel, HostPathOf(d, t.folderRel));
  if (folder == nullptr) return UnreadableFolderError();
  auto it = folder->byDos.find(parts.back());
  if (it == folder->byDos.end()) return 0;
  t.exists = true;
  t.entryHost = it->second.host;
  t.entryRel = JoinRel(t.folderRel, it->second.host);
  t.targetRel = t.entryRel;
  t.type = it->second.type;
  if (t.type == DT_LNK) {
    t.viaLink = true;
    std::string host = it->second.host;
    if (!FollowLink(d, t.folderRel, host, t.targetRel, t.type, 0)) t.blocked = true;
  }
  return 0;
}

}  // namespace dosfs

using namespace dosfs;

namespace {

// Splits a host path, its trailing slashes dropped (path), into its folder
// ("." when it names none) and its last name.
void SplitHostPath(const std::string& hostPath, std::string& path, std::string& folder, std::string& name) {
  path = hostPath;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void DosUseKernelResolution(bool on) { UseKernelResolution(on); }

std::string DosResolve(const char* dosPath) { return DosResolveEntry(dosPath, nullptr); }

std::string DosResolveEntry(const char* dosPath, bool* exists) {
  if (exists != nullptr) *exists = false;
  try {
    Target t;
    if (ResolveTarget(dosPath, t) != 0 || t.badName || t.blocked) return "";
    if (exists != nullptr) *exists = t.exists;
    const Drive& drive = DriveAt(t.drive);
    if (!t.hasName || t.exists) return HostPathOf(drive, t.targetRel);
    return HostPathOf(drive, JoinRel(t.folderRel, t.name));
  } catch (...) {
    return std::string();
  }
}

std::string DosNameOfHost(const std::string& hostPath) {
  try {
    std::string path, folderPath, name;
    SplitHostPath(hostPath, path, folderPath, name);
    if (name.empty() || name == "." || name == "..") return "";
    char real[PATH_MAX];
    if (realpath(folderPath.c_str(), real) == nullptr) return "";
    Folder* folder = FolderGet(AT_FDCWD, real, real);
    if (folder == nullptr) return "";
    auto it = folder->dosOfHost.find(name);
    return it == folder->dosOfHost.end() ? "" : it->second;
  } catch (...) {
    return std::string();
  }
}

std::string DosPathOfHost(const std::string& hostPath) {
  try {
    std::string path, folderPath, name;
    SplitHostPath(hostPath, path, folderPath, name);
    char real[PATH_MAX];
    std::string full;
    if (name.empty() || name == "." || name == "..") {
      if (realpath(path.c_str(), real) == nullptr) return "";
      full = real;
    } else {
      if (realpath(folderPath.c_str(), real) == nullptr) return "";
      full = std::string(real) == "/" ? "/" + name : std::string(real) + "/" + name;
    }
    // The drive whose folder holds the path most closely; A: first on a tie.
    int best = -1;
    std::size_t bestLength = 0;
    for (int i = 0; i < kDriveCount; ++i) {
      const Drive& drive = DriveAt(i);
      if (!drive.mounted) continue;
      const std::string& root = drive.root;
      bool inside = root == "/" ? true
                                : full.compare(0, root.size(), root) == 0 &&
                                      (full.size() == root.size() || full[root.size()] == '/');
      if (inside && (best < 0 || root.size() > bestLength)) {
        best = i;
        bestLength = root.size();
      }
    }
    if (best < 0) return "";
    const Drive& drive = DriveAt(best);
    std::string dos(1, static_cast<char>('A' + best));
    dos += ":\\";
    std::string rest = full.substr(drive.root == "/" ? 1 : std::min(full.size(), drive.root.size() + 1));
    std::string folderRel;
    bool first = true;
    for (const std::string& part : SplitRel(rest)) {
      Folder* folder = FolderGet(drive.rootFd, folderRel, HostPathOf(drive, folderRel));
      if (folder == nullptr) return "";
      auto it = folder->dosOfHost.find(part);
      if (it == folder->dosOfHost.end()) return "";
      if (!first) dos += "\\";
      dos += it->second;
      first = false;
      folderRel = JoinRel(folderRel, part);
    }
    return dos;
  } catch (...) {
    return std::string();
  }
}
