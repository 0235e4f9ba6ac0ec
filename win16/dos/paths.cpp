// Splitting a DOS path into drive, directory, name and extension, and merging
// the four parts back, with the part limits of the 16-bit run-time library.

#include <cstring>

#include "win16/dos.h"

namespace {

// Copies [begin, end) into out, cut to limit - 1 characters and terminated.
void CopyPart(char* out, std::size_t limit, const char* begin, const char* end) {
  if (out == nullptr) return;
  std::size_t n = static_cast<std::size_t>(end - begin);
  if (n > limit - 1) n = limit - 1;
  std::memcpy(out, begin, n);
  out[n] = '\0';
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

void dos_splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  const char* empty = "";
  if (path == nullptr) path = empty;
  while (*path == ' ') ++path;
  const char* end = path + strnlen(path, DOS_MAX_PATH);
  const char* p = path;
  if (end - p >= 2 && p[1] == ':') {
    CopyPart(drive, DOS_MAX_DRIVE, p, p + 2);
    p += 2;
  } else {
    CopyPart(drive, DOS_MAX_DRIVE, p, p);
  }
  const char* nameStart = p;
  for (const char* q = p; q < end; ++q) {
    if (IsSeparator(*q)) nameStart = q + 1;
  }
  // A final "." or ".." is a directory, not a name.
  std::size_t rest = static_cast<std::size_t>(end - nameStart);
  if ((rest == 1 && nameStart[0] == '.') || (rest == 2 && nameStart[0] == '.' && nameStart[1] == '.')) {
    nameStart = end;
  }
  CopyPart(dir, DOS_MAX_DIR, p, nameStart);
  const char* dot = end;
  for (const char* q = nameStart; q < end; ++q) {
    if (*q == '.') dot = q;
  }
  CopyPart(fname, DOS_MAX_FNAME, nameStart, dot);
  CopyPart(ext, DOS_MAX_EXT, dot, end);
}

int dos_makepath(char* path, std::size_t size, const char* drive, const char* dir,
                 const char* fname, const char* ext) {
  if (path == nullptr || size == 0) return -1;
  std::size_t n = 0;
  bool cut = false;
  auto put = [&](char c) {
    if (n + 1 < size) {
      path[n++] = c;
    } else {
      cut = true;
    }
  };
  auto putAll = [&](const char* s) {
    for (; *s != '\0'; ++s) put(*s);
  };
  if (drive != nullptr && drive[0] != '\0') {
    put(drive[0]);
    put(':');
  }
  if (dir != nullptr && dir[0] != '\0') {
    putAll(dir);
    if (!IsSeparator(dir[std::strlen(dir) - 1])) put('\\');
  }
  if (fname != nullptr) putAll(fname);
  if (ext != nullptr && ext[0] != '\0') {
    if (ext[0] != '.') put('.');
    putAll(ext);
  }
  path[n] = '\0';
  return cut ? -1 : 0;
}
