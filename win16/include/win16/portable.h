// Where the 16-bit and the 32-bit Windows interfaces lay the same thing out
// differently, programs go through these helpers; each implementation of
// this interface provides them (this one for the 16-bit layout). They cover
// handles kept in a window's extra bytes, the control colour request and the
// parameters of the DDE messages.
#pragma once

#include "win16/user.h"
#include "win16/dde.h"

// ---------------------------------------------------------------------------
// Handles in window extra bytes

// Extra bytes that hold a window handle (a word here).
#define WINDOW_HWND_BYTES 2
inline HWND GetWindowHwnd(HWND hwnd, int offset) { return HWND(GetWindowWord(hwnd, offset)); }
inline void SetWindowHwnd(HWND hwnd, int offset, HWND value) {
  SetWindowWord(hwnd, offset, WORD(value));
}

// Extra bytes that hold a local memory handle (a long here).
#define WINDOW_HLOCAL_BYTES 4
inline HLOCAL GetWindowHlocal(HWND hwnd, int offset) {
  return HLOCAL(GetWindowLong(hwnd, offset));
}
inline void SetWindowHlocal(HWND hwnd, int offset, HLOCAL value) {
  SetWindowLong(hwnd, offset, LONG(value));
}

// ---------------------------------------------------------------------------
// Control colours: one message, WM_CTLCOLOR, with the device context in
// wParam and the control and its type (CTLCOLOR_...) in lParam's words.

inline BOOL IsCtlColorMessage(UINT message) { return message == WM_CTLCOLOR; }
inline HDC CtlColorDC(WPARAM wParam) { return HDC(wParam); }
inline HWND CtlColorControl(UINT, LPARAM lParam) { return HWND(LOWORD(lParam)); }
inline INT16 CtlColorType(UINT, LPARAM lParam) { return INT16(HIWORD(lParam)); }
// Asks the parent for a control's colours; returns the brush it answers.
inline HBRUSH SendCtlColor(HWND parent, HDC hdc, HWND control, INT16 type) {
  return HBRUSH(SendMessage(parent, WM_CTLCOLOR, WPARAM(hdc), MAKELPARAM(control, type)));
}

// ---------------------------------------------------------------------------
// DDE parameters

// WM_DDE_EXECUTE's lParam for a block of commands (its high word here).
inline LPARAM DdeExecuteParam(HGLOBAL commands) { return MAKELPARAM(0, commands); }
// The status word of the WM_DDE_ACK that answers an execute, a poke, a
// request or an advise. The message's parameter is used up by the call.
inline WORD DdeTakeAckStatus(LPARAM lParam) { return LOWORD(lParam); }
// The data block and item atom of WM_DDE_DATA. The message's parameter is
// used up by the call.
inline void DdeTakeData(LPARAM lParam, HGLOBAL* data, ATOM* item) {
  *data = HGLOBAL(LOWORD(lParam));
  *item = ATOM(HIWORD(lParam));
}

// ---------------------------------------------------------------------------
// The shell's window for a new group. Program Manager shows a group it made
// inside its own window before it answers; nothing can come in front of the
// next message box.
inline void KeepInFrontOfShellGroup(LPCSTR) {}

// ---------------------------------------------------------------------------
// The program's icon for its window class: the system's application icon
// (the program carries no resources here).
inline HICON ProgramIcon(HINSTANCE) { return LoadIcon(0, IDI_APPLICATION); }
