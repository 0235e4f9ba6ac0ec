// Basic types of the 16-bit Windows programming interface as this environment
// provides it. Handles, WPARAM, messages and UINT are 16 bits wide as in
// Windows 3.x; LPARAM and LRESULT carry 32-bit values (MAKELONG, LOWORD and
// HIWORD work on bits 0 to 31) but are as wide as a host pointer, because a
// far pointer here is a host pointer.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define FAR
#define NEAR
#define PASCAL
#define EXPORT

typedef std::uint8_t BYTE;
typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
typedef std::int16_t BOOL;
typedef std::int16_t INT16;
typedef std::uint16_t UINT;
typedef std::int32_t LONG;
typedef char CHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef BYTE* LPBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;

typedef WORD WPARAM;
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;

typedef WORD HANDLE;
typedef WORD HWND;
typedef WORD HINSTANCE;
typedef WORD HMODULE;
typedef WORD HTASK;
typedef WORD HGLOBAL;
typedef WORD HLOCAL;
typedef WORD HDC;
typedef WORD HGDIOBJ;
typedef WORD HBRUSH;
typedef WORD HPEN;
typedef WORD HFONT;
typedef WORD HBITMAP;
typedef WORD HRGN;
typedef WORD HCURSOR;
typedef WORD HICON;
typedef WORD HMENU;
typedef WORD HHOOK;
typedef WORD ATOM;
typedef DWORD COLORREF;

// A procedure address as MakeProcInstance and GetProcAddress hand it
// around. Callers cast it to and from the procedure's real type; a pointer
// to a function of no arguments returning nothing converts to and from any
// function pointer without a warning.
typedef void (*FARPROC)();

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL 0
#endif

#define LOBYTE(w) ((BYTE)((w) & 0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define LOWORD(l) ((WORD)((DWORD)(l) & 0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define MAKEWORD(lo, hi) ((WORD)(((BYTE)(lo)) | (((WORD)(BYTE)(hi)) << 8)))
#define MAKELONG(lo, hi) ((LONG)(((DWORD)(WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)MAKELONG(lo, hi))
#define MAKELRESULT(lo, hi) ((LRESULT)(DWORD)MAKELONG(lo, hi))

#define RGB(r, g, b) \
  ((COLORREF)(((BYTE)(r)) | (((WORD)(BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)((c) & 0xFF))
#define GetGValue(c) ((BYTE)(((c) >> 8) & 0xFF))
#define GetBValue(c) ((BYTE)(((c) >> 16) & 0xFF))

typedef struct tagPOINT {
  INT16 x;
  INT16 y;
} POINT, *LPPOINT;

typedef struct tagRECT {
  INT16 left;
  INT16 top;
  INT16 right;
  INT16 bottom;
} RECT, *LPRECT;
typedef const RECT* LPCRECT;
