// KERNEL's small services: version, debug output and string helpers.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "win16/kernel.h"

// Mostly thin wrappers over the C library that keep no state of their own.
DWORD WINAPI GetVersion() { return 0x06000A03; }

void WINAPI OutputDebugString(LPCSTR lpszOutputString) {
  if (lpszOutputString) std::fputs(lpszOutputString, stderr);
}

LPSTR WINAPI lstrcpy(LPSTR a, LPCSTR b) { return std::strcpy(a, b); }
LPSTR WINAPI lstrcat(LPSTR a, LPCSTR b) { return std::strcat(a, b); }
int WINAPI lstrlen(LPCSTR s) { return s ? int(std::strlen(s)) : 0; }
int WINAPI lstrcmp(LPCSTR a, LPCSTR b) { return std::strcmp(a, b); }

// Compares byte by byte in lower case and stops at the first difference or the shared terminator,
// so "ABC" and "abc" give 0.
int WINAPI lstrcmpi(LPCSTR a, LPCSTR b) {
  for (;; ++a, ++b) {
    int ca = std::tolower(static_cast<unsigned char>(*a));
    int cb = std::tolower(static_cast<unsigned char>(*b));
    if (ca != cb || !ca) return ca - cb;
  }
}
