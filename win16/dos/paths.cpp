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

// The length of s, counting at most max characters.
std::size_t BoundedLength(const char* s, std::size_t max) {
  std::size_t n = 0;
  while (n < max && s[n] != '\0') ++n;
  return n;
}

// Writes characters into a path of size bytes, keeping room for the NUL
// and noting when one did not fit.
struct PathWriter {
  char* path;
  std::size_t size;
  std::size_t n;
  bool cut;

  void Put(char c) {
    if (n + 1 < size) {
      path[n++] = c;
    } else {
      cut = true;
    }
  }
  void PutAll(const char* s) {
    for (; *s != '\0'; ++s) Put(*s);
  }
};

}  // namespace

void dos_splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  const char* empty = "";
  if (path == nullptr) path = empty;
  while (*path == ' ') ++path;
  const char* end = path + BoundedLength(path, DOS_MAX_PATH);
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
  PathWriter w = {path, size, 0, false};
  if (drive != nullptr && drive[0] != '\0') {
    w.Put(drive[0]);
    w.Put(':');
  }
  if (dir != nullptr && dir[0] != '\0') {
    w.PutAll(dir);
    if (!IsSeparator(dir[std::strlen(dir) - 1])) w.Put('\\');
  }
  if (fname != nullptr) w.PutAll(fname);
  if (ext != nullptr && ext[0] != '\0') {
    if (ext[0] != '.') w.Put('.');
    w.PutAll(ext);
  }
  path[w.n] = '\0';
  return w.cut ? -1 : 0;
}
