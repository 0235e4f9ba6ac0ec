// DOS file handles over Windows files: numbers from 5 up, binary mode, and
// DOS dates through local file times.
#include "dos/dosport.h"
#include "partfile.h"
#include "plaincopy.h"

namespace {

#define FIRST_HANDLE 5
#define MAX_HANDLES 40

struct DosFile {
  HANDLE file = INVALID_HANDLE_VALUE;
  bool dated = false;  // a DOS date was set: it is set again at the close
  FILETIME written = {0, 0};
};

thread_local DosFile Files[MAX_HANDLES];

DosFile* Lookup(int handle) {
  int i = handle - FIRST_HANDLE;
  if (i < 0 || i >= MAX_HANDLES || Files[i].file == INVALID_HANDLE_VALUE) return nullptr;
  return &Files[i];
}

int Add(HANDLE file) {
  for (int i = 0; i < MAX_HANDLES; ++i) {
    if (Files[i].file == INVALID_HANDLE_VALUE) {
      Files[i] = DosFile{};
      Files[i].file = file;
      return i + FIRST_HANDLE;
    }
  }
  CloseHandle(file);
  return dosport::Fail(DOSERR_TOO_MANY_OPEN);
}

int Open(const char* path, DWORD access, DWORD share, DWORD disposition) {
  std::string resolved;
  if (!dosport::Resolve(path, &resolved)) return -1;
  HANDLE file = CreateFileA(resolved.c_str(), access, share, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return dosport::Fail(dosport::FromWindowsError(GetLastError()));
  return Add(file);
}

// A DOS date and time is local time of that day, and the conversions use
// the time zone's rules of that day's year. LocalFileTimeToFileTime would
// take today's offset (a file set in winter to a summer noon would be dated
// 13:00); the rules Windows calls current are those of this year, and a
// zone whose rules changed since (Central Europe's summer time ended in
// September until 1995) would put a 1993 autumn date an hour off. Windows
// keeps the rules of past years from Vista on (GetTimeZoneInformationForYear,
// looked up when first needed, so the program still starts on XP, the
// oldest Windows whose API it imports); without it, or for a year it does
// not know, the current rules are used.
using TimeZoneForYearFunction = BOOL(WINAPI*)(USHORT, void*, TIME_ZONE_INFORMATION*);

TimeZoneForYearFunction TimeZoneForYear() {
  static const TimeZoneForYearFunction function = [] {
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    FARPROC found = kernel ? GetProcAddress(kernel, "GetTimeZoneInformationForYear") : nullptr;
    // Through the generic function type, which a cast to any other allows.
    return reinterpret_cast<TimeZoneForYearFunction>(reinterpret_cast<void (*)()>(found));
  }();
  return function;
}

// The rules of year in *zone, or false when only the current ones are known.
bool RulesOfYear(WORD year, TIME_ZONE_INFORMATION* zone) {
  TimeZoneForYearFunction forYear = TimeZoneForYear();
  return forYear && forYear(year, nullptr, zone);
}

bool LocalToUniversal(WORD date, WORD time, FILETIME* universal) {
  FILETIME localFile;
  SYSTEMTIME local;
  SYSTEMTIME utc;
  if (!DosDateTimeToFileTime(date, time, &localFile) || !FileTimeToSystemTime(&localFile, &local))
    return false;
  TIME_ZONE_INFORMATION zone;
  bool ofYear = RulesOfYear(local.wYear, &zone);
  return TzSpecificLocalTimeToSystemTime(ofYear ? &zone : nullptr, &local, &utc) &&
         SystemTimeToFileTime(&utc, universal);
}

// Local time by the rules of its own year. The year is that of the
// universal time first; a time that turns out to fall in the next or the
// last year locally is converted again by that year's rules.
bool ToLocal(const SYSTEMTIME& utc, SYSTEMTIME* local) {
  TIME_ZONE_INFORMATION zone;
  bool ofYear = RulesOfYear(utc.wYear, &zone);
  if (!SystemTimeToTzSpecificLocalTime(ofYear ? &zone : nullptr, &utc, local)) return false;
  if (!ofYear || local->wYear == utc.wYear) return true;
  if (!RulesOfYear(local->wYear, &zone)) return true;
  return SystemTimeToTzSpecificLocalTime(&zone, &utc, local);
}

bool UniversalToLocal(const FILETIME& universal, WORD* date, WORD* time) {
  SYSTEMTIME utc;
  SYSTEMTIME local;
  FILETIME localFile;
  return FileTimeToSystemTime(&universal, &utc) && ToLocal(utc, &local) &&
         SystemTimeToFileTime(&local, &localFile) && FileTimeToDosDateTime(&localFile, date, time);
}

}  // namespace

int dos_open_read(const char* path) {
  return Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
}

// The last name of a resolved path.
static const char* LastName(const std::string& resolved) {
  std::size_t slash = resolved.rfind('\\');
  return resolved.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

int dos_creat(const char* path) {
  std::string resolved;
  if (!dosport::Resolve(path, &resolved)) return -1;
  if (dos_is_device_name(LastName(resolved))) return dosport::Fail(DOSERR_ACCESS_DENIED);
  // An existing file is replaced, not written through: its name goes to a
  // new file, and another name of the old one keeps the old content.
  DWORD attributes = GetFileAttributesA(resolved.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))
      return dosport::Fail(DOSERR_ACCESS_DENIED);
    if (!DeleteFileA(resolved.c_str())) return dosport::Fail(dosport::FromWindowsError(GetLastError()));
  }
  return Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW);
}

// The identity of an open Windows file.
static int IdentityOf(HANDLE file, DosFileId* id) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return -1;
  id->volume = info.dwVolumeSerialNumber;
  id->file = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return 0;
}

int dos_file_id(const char* path, DosFileId* id) {
  std::string resolved;
  if (!dosport::Resolve(path, &resolved)) return -1;
  HANDLE file = CreateFileA(resolved.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return dosport::Fail(dosport::FromWindowsError(GetLastError()));
  int result = IdentityOf(file, id);
  CloseHandle(file);
  return result;
}

// Windows keeps what it knows of a folder itself: there is nothing to share
// between calls here.
void dos_begin_folder_batch() {}

void dos_end_folder_batch() {}

int dos_handle_file_id(int handle, DosFileId* id) {
  DosFile* f = Lookup(handle);
  if (!f) return dosport::Fail(DOSERR_INVALID_HANDLE);
  return IdentityOf(f->file, id);
}

bool dos_same_file_id(const DosFileId& a, const DosFileId& b) {
  return a.volume == b.volume && a.file == b.file;
}

int dos_read(int handle, void* buffer, unsigned n) {
  DosFile* f = Lookup(handle);
  if (!f) return dosport::Fail(DOSERR_INVALID_HANDLE);
  DWORD got = 0;
  if (!ReadFile(f->file, buffer, n, &got, nullptr))
    return dosport::Fail(dosport::FromWindowsError(GetLastError()));
  return int(got);
}

int dos_write(int handle, const void* buffer, unsigned n) {
  DosFile* f = Lookup(handle);
  if (!f) return dosport::Fail(DOSERR_INVALID_HANDLE);
  if (n == 0) return 0;
  DWORD put = 0;
  if (!WriteFile(f->file, buffer, n, &put, nullptr)) {
    DWORD error = GetLastError();
    // A full disk takes what fits; DOS reports the short count.
    if (put > 0) return int(put);
    return dosport::Fail(dosport::FromWindowsError(error));
  }
  return int(put);
}

// Copying between handles: through the caller's buffer, a read and a write
// at a time.
long dos_copy(int to, int from, unsigned long n, void* buffer, unsigned size, DosCopySeen seen,
              void* context) {
  return dospart::CopyThroughBuffer(to, from, n, buffer, size, seen, context);
}

long dos_lseek(int handle, long offset, int origin) {
  DosFile* f = Lookup(handle);
  if (!f) return dosport::Fail(DOSERR_INVALID_HANDLE);
  DWORD method;
  switch (origin) {
    case DOS_SEEK_SET: method = FILE_BEGIN; break;
    case DOS_SEEK_CUR: method = FILE_CURRENT; break;
    case DOS_SEEK_END: method = FILE_END; break;
    default: return dosport::Fail(DOSERR_INVALID_FUNCTION);
  }
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER position;
  if (!SetFilePointerEx(f->file, distance, &position, method))
    return dosport::Fail(dosport::FromWindowsError(GetLastError()));
  return long(position.QuadPart);
}

long dos_tell(int handle) { return dos_lseek(handle, 0, DOS_SEEK_CUR); }

int dos_close(int handle) {
  DosFile* f = Lookup(handle);
  if (!f) return dosport::Fail(DOSERR_INVALID_HANDLE);
  // Writes after the date was set may have moved it: DOS keeps the date set.
  if (f->dated) SetFileTime(f->file, nullptr, nullptr, &f->written);
  CloseHandle(f->file);
  f->file = INVALID_HANDLE_VALUE;
  return 0;
}

unsigned dos_setftime(int handle, unsigned date, unsigned time) {
  DosFile* f = Lookup(handle);
  if (!f) {
    dosport::Fail(DOSERR_INVALID_HANDLE);
    return DOSERR_INVALID_HANDLE;
  }
  if (!dosrules::DateTimeIsReal(date, time)) {
    dosport::Fail(DOSERR_INVALID_DATA);
    return DOSERR_INVALID_DATA;
  }
  FILETIME universal;
  if (!LocalToUniversal(WORD(date), WORD(time), &universal) ||
      !SetFileTime(f->file, nullptr, nullptr, &universal)) {
    dosport::Fail(DOSERR_INVALID_DATA);
    return DOSERR_INVALID_DATA;
  }
  f->dated = true;
  f->written = universal;
  return 0;
}

unsigned dos_getftime(int handle, unsigned* date, unsigned* time) {
  DosFile* f = Lookup(handle);
  if (!f) {
    dosport::Fail(DOSERR_INVALID_HANDLE);
    return DOSERR_INVALID_HANDLE;
  }
  FILETIME universal;
  WORD d = 0;
  WORD t = 0;
  if (!GetFileTime(f->file, nullptr, nullptr, &universal) || !UniversalToLocal(universal, &d, &t)) {
    dosport::Fail(DOSERR_INVALID_DATA);
    return DOSERR_INVALID_DATA;
  }
  if (date) *date = d;
  if (time) *time = t;
  return 0;
}

int dos_unlink(const char* path) {
  std::string resolved;
  if (!dosport::Resolve(path, &resolved)) return -1;
  if (!DeleteFileA(resolved.c_str())) return dosport::Fail(dosport::FromWindowsError(GetLastError()));
  return 0;
}

// A rename over the old name on one volume (no copy: another drive is
// refused), so the name leads to the old file or to the new one throughout.
// A read-only file or a directory in the way is refused before the move.
int dos_replace(const char* from, const char* to) {
  std::string source;
  std::string target;
  if (!dosport::Resolve(from, &source) || !dosport::Resolve(to, &target)) return -1;
  if (dos_is_device_name(LastName(target))) return dosport::Fail(DOSERR_ACCESS_DENIED);
  DWORD attributes = GetFileAttributesA(source.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return dosport::Fail(dosport::FromWindowsError(GetLastError()));
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return dosport::Fail(DOSERR_ACCESS_DENIED);
  attributes = GetFileAttributesA(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return dosport::Fail(DOSERR_ACCESS_DENIED);
  if (!MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
    return dosport::Fail(dosport::FromWindowsError(GetLastError()));
  return 0;
}

// ---- New files that take their name only when complete ----

// Windows keeps no file without a name: the new file stands under its part
// name until it is complete (partfile.cpp).

int dospart::Fail(int code) { return dosport::Fail(code); }

int dos_creat_pending(const char* partPath) { return dospart::CreateNamed(partPath); }

int dos_close_pending(int handle, const char* to) { return dospart::Close(handle, to); }

unsigned dos_getfileinfo(const char* path, unsigned* attributes, DosFileId* id) {
  return dospart::FileInfo(path, attributes, id);
}
