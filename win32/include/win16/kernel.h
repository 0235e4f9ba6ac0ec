// KERNEL as the port provides it: the Windows calls themselves, and where a
// 16-bit call has no 32-bit twin of the same form, a function of the 16-bit
// form over the 32-bit calls.
#pragma once

#include "win16/types.h"

// A procedure instance is the procedure itself in 32-bit Windows.
#undef MakeProcInstance
#undef FreeProcInstance
inline FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) { return proc; }
inline void FreeProcInstance(FARPROC) {}

// The running task: the calling thread, in the form GetWindowTask gives.
HANDLE GetCurrentTask();

// The module's path in its short (8.3) form, as a 16-bit program is shown
// it: at most cbFileName - 1 characters and a NUL; returns the length, 0
// when it does not fit or the handle is unknown.
#undef GetModuleFileName
int GetModuleFileName(HINSTANCE hInstance, LPSTR lpszFileName, int cbFileName);

