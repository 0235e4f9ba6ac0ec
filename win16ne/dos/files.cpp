// DOS file handles over the C run time's DOS calls (_dos_open, _dos_read,
// ...), which are the system's own file calls in a Windows 3.x program:
// binary handles, DOS dates through the handle, and a record per handle of
// the file's identity.
#include <dos.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dos/dosport.h"
#include "partfile.h"
#include "plaincopy.h"

namespace {

// DOS's share mode "deny none": the running program's own file, which the
// system holds open, can be read.
#define OPEN_DENY_NONE 0x40
#define OPEN_READ 0x00

// What the layer keeps for an open handle: the identity of its file.
#define MAX_HANDLES 32
struct OpenFile {
  bool open;
  bool known;
  DosFileId id;
};
OpenFile Files[MAX_HANDLES];

void Note(int handle, const char* path) {
  if (handle < 0 || handle >= MAX_HANDLES) return;
  Files[handle].open = true;
  Files[handle].known = dosport16::IdentityOfName(path, &Files[handle].id);
}

// The last name of a path (after its drive and directory).
const char* LastName(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  }
  return name;
}

// 64-bit FNV-1a over the upper-cased text, from the given basis.
unsigned long long HashName(const char* text, unsigned long long basis) {
  unsigned long long h = basis;
  for (; *text; ++text) {
    h ^= static_cast<unsigned char>(dosrules::UpperChar(*text));
    h *= 1099511628211ULL;
  }
  return h;
}

}  // namespace

namespace dosport16 {

static int LastError = DOSERR_NONE;

int Fail(unsigned code) {
  LastError = int(code);
  return -1;
}

int FailFromRunTime() { return Fail(unsigned(_doserrno ? _doserrno : DOSERR_ACCESS_DENIED)); }

int LastErrorCode() { return LastError; }

bool IdentityOfName(const char* path, DosFileId* id) {
  char full[_MAX_PATH];
  if (!_fullpath(full, path, sizeof full)) return false;
  // The two hashes start from different bases, so that two names share an
  // identity only when both 64-bit values agree.
  id->volume = HashName(full, 14695981039346656037ULL);
  id->file = HashName(full, 0x9E3779B97F4A7C15ULL);
  return true;
}

}  // namespace dosport16

int dos_lasterror() { return dosport16::LastErrorCode(); }

int dos_open_read(const char* path) {
  int handle = -1;
  unsigned error = _dos_open(path, OPEN_READ | OPEN_DENY_NONE, &handle);
  if (error) return dosport16::Fail(error);
  Note(handle, path);
  return handle;
}

int dos_creat(const char* path) {
  if (dos_is_device_name(LastName(path))) return dosport16::Fail(DOSERR_ACCESS_DENIED);
  // An existing file is replaced, not written through: it is deleted and a
  // new file takes its name.
  unsigned attributes = 0;
  if (_dos_getfileattr(path, &attributes) == 0) {
    if (attributes & (_A_RDONLY | _A_SUBDIR)) return dosport16::Fail(DOSERR_ACCESS_DENIED);
    if (remove(path) != 0) return dosport16::FailFromRunTime();
  }
  int handle = -1;
  unsigned error = _dos_creatnew(path, _A_NORMAL, &handle);
  if (error) return dosport16::Fail(error);
  Note(handle, path);
  return handle;
}

int dos_read(int handle, void* buffer, unsigned n) {
  unsigned got = 0;
  unsigned error = _dos_read(handle, buffer, n, &got);
  if (error) return dosport16::Fail(error);
  return int(got);
}

int dos_write(int handle, const void* buffer, unsigned n) {
  if (n == 0) return 0;
  unsigned put = 0;
  unsigned error = _dos_write(handle, buffer, n, &put);
  // A full disk takes what fits; the short count tells.
  if (error && put == 0) return dosport16::Fail(error);
  if (put == 0) return dosport16::Fail(DOSERR_DISK_FULL);
  return int(put);
}

// Copying between handles: through the caller's buffer, a read and a write
// at a time.
long dos_copy(int to, int from, unsigned long n, void* buffer, unsigned size, DosCopySeen seen,
              void* context) {
  return dospart::CopyThroughBuffer(to, from, n, buffer, size, seen, context);
}

long dos_lseek(int handle, long offset, int origin) {
  if (origin != DOS_SEEK_SET && origin != DOS_SEEK_CUR && origin != DOS_SEEK_END) {
    dosport16::Fail(DOSERR_INVALID_FUNCTION);
    return -1;
  }
  long here = lseek(handle, 0L, SEEK_CUR);
  if (here < 0) {
    dosport16::FailFromRunTime();
    return -1;
  }
  long base = 0;
  if (origin == DOS_SEEK_CUR) base = here;
  if (origin == DOS_SEEK_END) {
    base = lseek(handle, 0L, SEEK_END);
    lseek(handle, here, SEEK_SET);
    if (base < 0) {
      dosport16::FailFromRunTime();
      return -1;
    }
  }
  // A position before the first byte is refused; the position stays.
  if (offset < -base) {
    dosport16::Fail(DOSERR_INVALID_FUNCTION);
    return -1;
  }
  long at = lseek(handle, base + offset, SEEK_SET);
  if (at < 0) dosport16::FailFromRunTime();
  return at;
}

long dos_tell(int handle) { return dos_lseek(handle, 0L, DOS_SEEK_CUR); }

int dos_close(int handle) {
  unsigned error = _dos_close(handle);
  if (handle >= 0 && handle < MAX_HANDLES) Files[handle].open = false;
  if (error) return dosport16::Fail(error);
  return 0;
}

unsigned dos_setftime(int handle, unsigned date, unsigned time) {
  if (!dosrules::DateTimeIsReal(date, time)) {
    dosport16::Fail(DOSERR_INVALID_DATA);
    return DOSERR_INVALID_DATA;
  }
  unsigned error = _dos_setftime(handle, date, time);
  if (error) dosport16::Fail(error);
  return error;
}

unsigned dos_getftime(int handle, unsigned* date, unsigned* time) {
  unsigned d = 0;
  unsigned t = 0;
  unsigned error = _dos_getftime(handle, &d, &t);
  if (error) {
    dosport16::Fail(error);
    return error;
  }
  if (date) *date = d;
  if (time) *time = t;
  return 0;
}

int dos_unlink(const char* path) {
  if (remove(path) != 0) return dosport16::FailFromRunTime();
  return 0;
}

int dos_rename(const char* from, const char* to) {
  if (rename(from, to) != 0) return dosport16::FailFromRunTime();
  return 0;
}

int dos_replace(const char* from, const char* to) {
  // DOS renames only onto a name that is free: the old file goes first, and
  // between the two calls neither name holds it.
  unsigned attributes = 0;
  if (_dos_getfileattr(to, &attributes) == 0 && remove(to) != 0)
    return dosport16::FailFromRunTime();
  return dos_rename(from, to);
}

int dos_file_id(const char* path, DosFileId* id) {
  unsigned attributes = 0;
  unsigned error = _dos_getfileattr(path, &attributes);
  if (error) return dosport16::Fail(error);
  if (attributes & _A_SUBDIR) return dosport16::Fail(DOSERR_ACCESS_DENIED);
  if (!dosport16::IdentityOfName(path, id)) return dosport16::Fail(DOSERR_PATH_NOT_FOUND);
  return 0;
}

// DOS keeps what it knows of a folder itself: there is nothing to share
// between calls here.
void dos_begin_folder_batch() {}

void dos_end_folder_batch() {}

int dos_handle_file_id(int handle, DosFileId* id) {
  if (handle < 0 || handle >= MAX_HANDLES || !Files[handle].open || !Files[handle].known)
    return dosport16::Fail(DOSERR_INVALID_HANDLE);
  *id = Files[handle].id;
  return 0;
}

bool dos_same_file_id(const DosFileId& a, const DosFileId& b) {
  return a.volume == b.volume && a.file == b.file;
}

unsigned dos_getfileattr(const char* path, unsigned* attributes) {
  unsigned a = 0;
  unsigned error = _dos_getfileattr(path, &a);
  if (error) {
    dosport16::Fail(error);
    return error;
  }
  if (attributes) *attributes = a & (DOS_ATTR_READONLY | DOS_ATTR_DIRECTORY | DOS_ATTR_ARCHIVE);
  return 0;
}

// ---- New files that take their name only when complete ----

// DOS keeps no file without a name: the new file stands under its part name
// until it is complete (partfile.cpp).

int dospart::Fail(int code) { return dosport16::Fail(unsigned(code)); }

int dos_creat_pending(const char* partPath) { return dospart::CreateNamed(partPath); }

int dos_close_pending(int handle, const char* to) { return dospart::Close(handle, to); }

unsigned dos_getfileinfo(const char* path, unsigned* attributes, DosFileId* id) {
  return dospart::FileInfo(path, attributes, id);
}
