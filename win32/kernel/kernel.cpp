// KERNEL calls of the 16-bit form over the 32-bit ones.
#include <cstring>

#include "dos/dosport.h"
#include "win16/kernel.h"

HANDLE GetCurrentTask() {
  return reinterpret_cast<HANDLE>(static_cast<DWORD_PTR>(GetCurrentThreadId()));
}

int GetModuleFileName(HINSTANCE hInstance, LPSTR lpszFileName, int cbFileName) {
  if (cbFileName <= 0) return 0;
  char longPath[MAX_PATH];
  DWORD n = GetModuleFileNameA(hInstance, longPath, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 0;
  // A 16-bit program sees every path in its short form; the short form also
  // keeps the path within the 80 characters such a program's buffers hold.
  // Where the volume keeps no short names, Windows gives the long path, and
  // the DOS layer gives the program's folder a stand-in of its own.
  char shortPath[MAX_PATH];
  DWORD s = GetShortPathNameA(longPath, shortPath, MAX_PATH);
  std::string path = dosport::ProgramPath(longPath, (s > 0 && s < MAX_PATH) ? shortPath : longPath);
  std::size_t length = path.size();
  if (length > std::size_t(cbFileName - 1)) length = std::size_t(cbFileName - 1);
  std::memcpy(lpszFileName, path.data(), length);
  lpszFileName[length] = '\0';
  return int(length);
}
