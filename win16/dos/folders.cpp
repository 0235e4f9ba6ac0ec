// The folder cache: for each host folder the layer has looked into, the DOS
// name of every entry and the host name behind every DOS name. Looking a name
// up in a folder of 10,000 files must not read the folder each time, so a
// folder is read once and then trusted while its identity and modification
// time (to the nanosecond) stay; entries the layer makes or removes itself are
// recorded in place.
//
// A folder read very soon after its last change (50 ms; two seconds where
// the file system keeps whole seconds) may have changed again without its
// time moving, as timestamps are coarse, so such a read is "unsettled" and
// the folder is read again at the next lookup.
// A change by another process in the same clock tick as the layer's own last
// change to a folder leaves the folder's time where the layer recorded it, so
// it goes unseen until something other than the layer changes the folder
// again (kernels with fine-grained timestamps move the time anyway).
// Within one call that resolves several paths (FolderCheckOnce), or a few
// calls in a row that the caller groups (dos_begin_folder_batch), a folder's
// state is looked at once.
//
// DOS names: a host name whose upper-case spelling is a valid 8.3 name shows
// under that spelling; when several host names share it, the one spelled
// exactly so wins, else the first in byte order. Every other host name shows
// under an alias: up to six valid characters, "~", a number, and up to three
// characters of extension, numbered in byte order of the host names, never
// taking a name already shown.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "dos/dosstate.h"

namespace dosfs {

namespace {

constexpr std::size_t kMaxFolders = 64;
constexpr std::size_t kMaxEntries = 1u << 18;
// How close to its last change a folder may be read and still be trusted:
// timestamps with whole seconds hint at a file system that keeps one- or
// two-second times; others keep at least a clock tick.
constexpr long long kUnsettledCoarseNanos = 2'000'000'000LL;
constexpr long long kUnsettledFineNanos = 50'000'000LL;

struct CachedFolder {
  Folder folder;
  bool unsettled = false;
  unsigned long long checkedIn = 0;  // the FolderCheckOnce scope that last saw its state
};

std::unordered_map<std::string, std::unique_ptr<CachedFolder>> g_folders;
std::size_t g_entries = 0;
unsigned long long g_clock = 0;
// The FolderCheckOnce scope open now (0: none), and the last number given.
unsigned long long g_scope = 0;
unsigned long long g_lastScope = 0;
int g_scopeDepth = 0;

unsigned char TypeOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return DT_DIR;
  if (S_ISREG(mode)) return DT_REG;
  if (S_ISLNK(mode)) return DT_LNK;
  return DT_UNKNOWN;
}

// Reads the folder's state. The folder at an empty rel is dirFd itself (a
// drive's folder, or a folder the layer opened beneath it), which fstat
// reads without a path walk; this look happens at every lookup, so it is
// worth the shortcut. A final link is not followed (it is no folder); a
// folder on the way swapped for a link may lead this look elsewhere, but
// then to a folder of another identity, which is read afresh (ReadFolder),
// with no link followed.
int StatFolder(int dirFd, const std::string& rel, struct stat* st) {
  if (rel.empty() && dirFd != AT_FDCWD) return fstat(dirFd, st);
  return fstatat(dirFd, rel.empty() ? "." : rel.c_str(), st, AT_SYMLINK_NOFOLLOW);
}

bool SameIdentity(const Folder& folder, const struct stat& st) {
  return folder.dev == st.st_dev && folder.ino == st.st_ino;
}

bool SameState(const Folder& folder, const struct stat& st) {
  return SameIdentity(folder, st) && folder.mtime.tv_sec == st.st_mtim.tv_sec &&
         folder.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

void TakeState(Folder& folder, const struct stat& st) {
  folder.dev = st.st_dev;
  folder.ino = st.st_ino;
  folder.mtime = st.st_mtim;
}

long long Nanos(const struct timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

// Gives every host name its DOS name (see the top of this file).
void NameEntries(Folder& folder, std::vector<FolderEntry>& entries) {
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.host < b.host; });
  folder.byDos.clear();
  folder.dosOfHost.clear();
  folder.byDos.reserve(entries.size());
  folder.dosOfHost.reserve(entries.size());
  std::vector<std::string> upper(entries.size());
  std::vector<bool> named(entries.size(), false);
  auto claim = [&](std::size_t i, const std::string& dos) {
    folder.byDos.emplace(dos, entries[i]);
    folder.dosOfHost.emplace(entries[i].host, dos);
    named[i] = true;
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    upper[i] = UpperAscii(entries[i].host);
    if (upper[i] == entries[i].host && dos_valid_name(upper[i].c_str())) claim(i, upper[i]);
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!named[i] && dos_valid_name(upper[i].c_str()) && folder.byDos.count(upper[i]) == 0) {
      claim(i, upper[i]);
    }
  }
  std::unordered_map<std::string, unsigned> lastNumber;
  std::string base, ext;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (named[i]) continue;
    AliasParts(entries[i].host, base, ext);
    unsigned& number = lastNumber[base + "." + ext];
    std::string alias;
    do {
      alias = MakeAlias(base, ext, ++number);
    } while (!alias.empty() && folder.byDos.count(alias) != 0);
    if (!alias.empty()) claim(i, alias);
  }
}

// Reads the folder's entries and names them; false with errno set on failure.
// A drive's folder is opened beneath the drive with no link followed, so the
// names are those of the folder the walk found, never of one a link leads to;
// the identity recorded is that of the folder read.
bool ReadFolder(int dirFd, const std::string& rel, CachedFolder& cached) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  int fd = dirFd == AT_FDCWD ? openat(dirFd, rel.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                             : OpenBeneathAt(dirFd, rel, O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    int err = errno;
    close(fd);
    errno = err;
    return false;
  }
  DIR* opened = fdopendir(fd);
  if (opened == nullptr) {
    int err = errno;
    close(fd);
    errno = err;
    return false;
  }
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opened, closedir);
  std::vector<FolderEntry> entries;
  errno = 0;
  while (struct dirent* e = readdir(dir.get())) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    unsigned char type = e->d_type;
    if (type == DT_UNKNOWN) {
      struct stat es {};
      if (fstatat(dirfd(dir.get()), e->d_name, &es, AT_SYMLINK_NOFOLLOW) == 0) type = TypeOfMode(es.st_mode);
    }
    entries.push_back({e->d_name, type});
    errno = 0;
  }
  int err = errno;
  dir.reset();
  if (err != 0) {
    errno = err;
    return false;
  }
  NameEntries(cached.folder, entries);
  TakeState(cached.folder, st);
  long long window = st.st_mtim.tv_nsec == 0 ? kUnsettledCoarseNanos : kUnsettledFineNanos;
  long long age = Nanos(now) - Nanos(st.st_mtim);
  cached.unsettled = age < window && age > -window;
  return true;
}

// Drops the least recently used folders while the cache holds too much,
// keeping the one named keep.
void Evict(const std::string& keep) {
  while (g_folders.size() > kMaxFolders || g_entries > kMaxEntries) {
    auto victim = g_folders.end();
    for (auto it = g_folders.begin(); it != g_folders.end(); ++it) {
      if (it->first == keep) continue;
      if (victim == g_folders.end() || it->second->folder.lastUse < victim->second->folder.lastUse) {
        victim = it;
      }
    }
    if (victim == g_folders.end()) return;
    g_entries -= victim->second->folder.byDos.size();
    g_folders.erase(victim);
  }
}

void Forget(std::unordered_map<std::string, std::unique_ptr<CachedFolder>>::iterator it) {
  g_entries -= it->second->folder.byDos.size();
  g_folders.erase(it);
}

// Brings a cached folder's record up to date after this layer changed the
// folder: `change` edits the record (false when it could not), then the
// record takes the folder's new time. A folder not cached is left alone; a
// record that cannot be brought up to date, or whose path now leads to
// another folder, is dropped, to be read afresh.
template <typename Change>
void UpdateCachedFolder(int dirFd, const std::string& rel, const std::string& key, Change change) {
  auto it = g_folders.find(key);
  if (it == g_folders.end()) return;
  struct stat st {};
  if (StatFolder(dirFd, rel, &st) != 0 || !SameIdentity(it->second->folder, st) ||
      !change(it->second->folder)) {
    Forget(it);
    return;
  }
  TakeState(it->second->folder, st);
  it->second->unsettled = false;
  it->second->checkedIn = g_scope;
}

// Takes the entry dosName out of a folder's record, if it holds it.
void EraseEntry(Folder& folder, const std::string& dosName) {
  auto entry = folder.byDos.find(dosName);
  if (entry == folder.byDos.end()) return;
  folder.dosOfHost.erase(entry->second.host);
  folder.byDos.erase(entry);
  --g_entries;
}

// Puts an entry into a folder's record, in place of one of the same DOS
// name; false when memory ran out half way.
bool PutEntry(Folder& folder, const std::string& dosName, const std::string& hostName,
              unsigned char type) {
  try {
    EraseEntry(folder, dosName);
    folder.byDos.emplace(dosName, FolderEntry{hostName, type});
    ++g_entries;
    folder.dosOfHost[hostName] = dosName;
  } catch (...) {
    return false;  // half recorded: read the folder afresh next time
  }
  return true;
}

}  // namespace

void FolderCheckBegin() {
  if (g_scopeDepth++ == 0) g_scope = ++g_lastScope;
}

void FolderCheckEnd() {
  if (g_scopeDepth > 0 && --g_scopeDepth == 0) g_scope = 0;
}

FolderCheckOnce::FolderCheckOnce() { FolderCheckBegin(); }

FolderCheckOnce::~FolderCheckOnce() { FolderCheckEnd(); }

Folder* FolderGet(int dirFd, const std::string& rel, const std::string& key) {
  auto it = g_folders.find(key);
  // Seen current already within this call (FolderCheckOnce).
  if (it != g_folders.end() && g_scope != 0 && it->second->checkedIn == g_scope) {
    it->second->folder.lastUse = ++g_clock;
    return &it->second->folder;
  }
  struct stat st {};
  if (StatFolder(dirFd, rel, &st) != 0) return nullptr;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return nullptr;
  }
  if (it != g_folders.end() && !it->second->unsettled && SameState(it->second->folder, st)) {
    it->second->folder.lastUse = ++g_clock;
    it->second->checkedIn = g_scope;
    return &it->second->folder;
  }
  // Read into a fresh record, so that a failure leaves no half-named folder.
  auto fresh = std::make_unique<CachedFolder>();
  fresh->folder.key = key;
  if (!ReadFolder(dirFd, rel, *fresh)) {
    int err = errno;
    if (it != g_folders.end()) Forget(it);
    errno = err;
    return nullptr;
  }
  if (it == g_folders.end()) {
    it = g_folders.emplace(key, nullptr).first;
  } else {
    g_entries -= it->second->folder.byDos.size();
  }
  it->second = std::move(fresh);
  g_entries += it->second->folder.byDos.size();
  it->second->folder.lastUse = ++g_clock;
  it->second->checkedIn = g_scope;
  Folder* folder = &it->second->folder;
  Evict(key);
  return folder;
}

void FolderAdded(int dirFd, const std::string& rel, const std::string& key,
                 const std::string& dosName, const std::string& hostName, unsigned char type) {
  UpdateCachedFolder(dirFd, rel, key, [&](Folder& folder) {
    try {
      if (folder.byDos.emplace(dosName, FolderEntry{hostName, type}).second) ++g_entries;
      folder.dosOfHost[hostName] = dosName;
    } catch (...) {
      return false;  // half recorded: read the folder afresh next time
    }
    return true;
  });
}

void FolderAddedBeforeMore(const std::string& key, const std::string& dosName,
                           const std::string& hostName, unsigned char type) {
  auto it = g_folders.find(key);
  if (it == g_folders.end()) return;
  if (g_scope == 0 || it->second->checkedIn != g_scope ||
      !PutEntry(it->second->folder, dosName, hostName, type)) {
    Forget(it);
  }
}

void FolderRemoved(int dirFd, const std::string& rel, const std::string& key,
                   const std::string& dosName) {
  UpdateCachedFolder(dirFd, rel, key, [&](Folder& folder) {
    EraseEntry(folder, dosName);
    return true;
  });
}

void FolderRenamed(int fromFd, const std::string& fromKey, const std::string& fromDos, int toFd,
                   const std::string& toKey, const std::string& toDos, const std::string& toHost,
                   unsigned char type) {
  auto put = [&](Folder& folder) { return PutEntry(folder, toDos, toHost, type); };
  if (fromKey == toKey) {
    // One folder: both edits, then one look at its new time.
    UpdateCachedFolder(toFd, "", toKey, [&](Folder& folder) {
      EraseEntry(folder, fromDos);
      return put(folder);
    });
    return;
  }
  UpdateCachedFolder(fromFd, "", fromKey, [&](Folder& folder) {
    EraseEntry(folder, fromDos);
    return true;
  });
  UpdateCachedFolder(toFd, "", toKey, put);
}

void FolderCacheClear() {
  g_folders.clear();
  g_entries = 0;
}

}  // namespace dosfs

// The caller's batch is the span of one FolderCheckOnce (see dosstate.h).
void dos_begin_folder_batch() { dosfs::FolderCheckBegin(); }

void dos_end_folder_batch() { dosfs::FolderCheckEnd(); }
