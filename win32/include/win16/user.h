// USER as the port provides it: the Windows calls themselves, the dialog
// calls that take a template in the 16-bit layout, and the 16-bit hook
// calls over their 32-bit successors.
#pragma once

#include "win16/kernel.h"

// What a dialog procedure returns: TRUE or FALSE, or the brush that answers
// a control colour request.
typedef INT_PTR DLGRESULT;

// The retired message of the 16-bit interface, which the port's control
// colour requests for types of a program's own use (see portable.h).
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif

// Modal dialogs from a template in the 16-bit in-memory layout (dlgkit's
// builder writes it) held in a global block. The template is converted to
// the 32-bit layout and run with DialogBoxIndirectParam. Returns the
// EndDialog value, or -1 when the template is malformed or the dialog
// cannot be created.
#undef DialogBoxIndirect
#undef DialogBoxIndirectParam
int DialogBoxIndirect(HINSTANCE hinst, HGLOBAL hglbDlgTemplate, HWND hwndOwner, DLGPROC dlgprc);
int DialogBoxIndirectParam(HINSTANCE hinst, HGLOBAL hglbDlgTemplate, HWND hwndOwner,
                           DLGPROC dlgprc, LPARAM lParamInit);

// The 16-bit hook calls for the calling thread's WH_MSGFILTER and
// WH_KEYBOARD chains, over SetWindowsHookEx. SetWindowsHook returns the hook
// that was first before (one this program set), or null; DefHookProc passes
// the call on along the chain.
#undef SetWindowsHook
#undef DefHookProc
HOOKPROC SetWindowsHook(int idHook, HOOKPROC hkprc);
// The system's own UnhookWindowsHook knows nothing of the records kept here.
#define UnhookWindowsHook PortUnhookWindowsHook
BOOL PortUnhookWindowsHook(int idHook, HOOKPROC hkprc);
LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, HOOKPROC* lplpfnNextHook);

// Brings a top-level window to the top and activates it, as the 16-bit call
// does for the whole screen: in 32-bit Windows only the foreground window
// takes the keyboard, so the window is made the foreground window as well.
#define BringWindowToTop PortBringWindowToTop
BOOL PortBringWindowToTop(HWND hwnd);

// A message box that takes the keyboard, as a 16-bit one owned by the active
// window does: in 32-bit Windows it is made the foreground window, so that it
// is not left behind a window another program opened meanwhile (the
// shell's folder window for a new group).
#undef MessageBox
#define MessageBox PortMessageBox
int PortMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
