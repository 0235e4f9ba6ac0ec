// The helpers of win16/portable.h for the 32-bit layout: handles as wide as
// a pointer in window extra bytes, one control colour message per control
// type, and DDE parameters packed where the 32-bit protocol packs them.
#pragma once

#include "win16/user.h"
#include "win16/dde.h"

// ---------------------------------------------------------------------------
// Handles in window extra bytes

#define WINDOW_HWND_BYTES ((int)sizeof(LONG_PTR))
inline HWND GetWindowHwnd(HWND hwnd, int offset) {
  return reinterpret_cast<HWND>(GetWindowLongPtrA(hwnd, offset));
}
inline void SetWindowHwnd(HWND hwnd, int offset, HWND value) {
  SetWindowLongPtrA(hwnd, offset, reinterpret_cast<LONG_PTR>(value));
}

#define WINDOW_HLOCAL_BYTES ((int)sizeof(LONG_PTR))
inline HLOCAL GetWindowHlocal(HWND hwnd, int offset) {
  return reinterpret_cast<HLOCAL>(GetWindowLongPtrA(hwnd, offset));
}
inline void SetWindowHlocal(HWND hwnd, int offset, HLOCAL value) {
  SetWindowLongPtrA(hwnd, offset, reinterpret_cast<LONG_PTR>(value));
}

// ---------------------------------------------------------------------------
// Control colours. The standard types have a message each, from
// WM_CTLCOLORMSGBOX on, with the device context in wParam and the control in
// lParam. A type of the program's own (beyond CTLCOLOR_STATIC) travels in
// WM_CTLCOLOR, whose lParam then points at a CTLCOLORREQUEST; the request
// is sent, so it lives for the call.

struct CTLCOLORREQUEST {
  HWND control;
  INT16 type;
};

inline BOOL IsCtlColorMessage(UINT message) {
  return message == WM_CTLCOLOR ||
         (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORMSGBOX + CTLCOLOR_STATIC);
}
inline HDC CtlColorDC(WPARAM wParam) { return reinterpret_cast<HDC>(wParam); }
inline HWND CtlColorControl(UINT message, LPARAM lParam) {
  if (message == WM_CTLCOLOR) return reinterpret_cast<const CTLCOLORREQUEST*>(lParam)->control;
  return reinterpret_cast<HWND>(lParam);
}
inline INT16 CtlColorType(UINT message, LPARAM lParam) {
  if (message == WM_CTLCOLOR) return reinterpret_cast<const CTLCOLORREQUEST*>(lParam)->type;
  return INT16(message - WM_CTLCOLORMSGBOX);
}
inline HBRUSH SendCtlColor(HWND parent, HDC hdc, HWND control, INT16 type) {
  if (type >= CTLCOLOR_MSGBOX && type <= CTLCOLOR_STATIC)
    return reinterpret_cast<HBRUSH>(SendMessageA(parent, WM_CTLCOLORMSGBOX + UINT(type),
                                                 reinterpret_cast<WPARAM>(hdc),
                                                 reinterpret_cast<LPARAM>(control)));
  CTLCOLORREQUEST request = {control, type};
  return reinterpret_cast<HBRUSH>(SendMessageA(parent, WM_CTLCOLOR, reinterpret_cast<WPARAM>(hdc),
                                               reinterpret_cast<LPARAM>(&request)));
}

// ---------------------------------------------------------------------------
// DDE parameters. WM_DDE_EXECUTE carries its block as lParam itself; the
// acknowledgement of it and WM_DDE_DATA carry two values packed into an
// object of the system's, which the receiver frees.

inline LPARAM DdeExecuteParam(HGLOBAL commands) { return reinterpret_cast<LPARAM>(commands); }
inline WORD DdeTakeAckStatus(LPARAM lParam) {
  UINT_PTR status = 0;
  UINT_PTR value = 0;
  UnpackDDElParam(WM_DDE_ACK, lParam, &status, &value);
  FreeDDElParam(WM_DDE_ACK, lParam);
  return WORD(status);
}
inline void DdeTakeData(LPARAM lParam, HGLOBAL* data, ATOM* item) {
  UINT_PTR lo = 0;
  UINT_PTR hi = 0;
  UnpackDDElParam(WM_DDE_DATA, lParam, &lo, &hi);
  FreeDDElParam(WM_DDE_DATA, lParam);
  *data = reinterpret_cast<HGLOBAL>(lo);
  *item = ATOM(hi);
}

// ---------------------------------------------------------------------------
// The shell's window for a new group. Windows' shell (and Wine's) opens a
// folder window for a group it was asked to make, some time after it has
// answered, and that window takes the foreground or leaves none. The next
// message box the program shows keeps itself in front of it: for the first
// five seconds it shows, whenever the foreground window is another
// program's whose title is the group's name (or a path ending in it), or no
// window at all, the box takes the foreground back. A window the user
// chooses meanwhile is left alone.
void KeepInFrontOfShellGroup(LPCSTR groupName);

// ---------------------------------------------------------------------------
// The program's icon for its window class: the product's own (resource 1),
// else the project's default one (resource 2), else the system's.
inline HICON ProgramIcon(HINSTANCE instance) {
  HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(1));
  if (!icon) icon = LoadIconA(instance, MAKEINTRESOURCEA(2));
  return icon ? icon : LoadIconA(nullptr, IDI_APPLICATION);
}
