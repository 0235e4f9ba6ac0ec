// KERNEL of the 16-bit Windows programming interface as this environment
// provides it: tasks, modules and instances, global and local memory, atoms,
// procedure instances and the millisecond clock. Names and constant values
// are those of Windows 3.x.
#pragma once

#include "win16/types.h"

// A resource or ordinal number in place of a name.
#define MAKEINTRESOURCE(i) ((LPCSTR)(std::uintptr_t)(WORD)(i))
#define IS_INTRESOURCE(p) (((std::uintptr_t)(p)) < 0x10000)

// ---------------------------------------------------------------------------
// Global memory

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_NOT_BANKED 0x1000
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_NOTIFY 0x4000
#define GMEM_LOWER GMEM_NOT_BANKED
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// GlobalFlags result bits (the low byte is the lock count).
#define GMEM_DISCARDED 0x4000
#define GMEM_LOCKCOUNT 0x00FF

// Allocates a block of dwBytes bytes. Returns its handle, or 0 when memory
// runs out or the size exceeds the largest block (16 MB less 64 KB).
HGLOBAL WINAPI GlobalAlloc(UINT fuAlloc, DWORD dwBytes);
// Changes a block's size (or, with GMEM_MODIFY, its flags). A locked block
// keeps its address: it can shrink, or grow within what it already holds.
// Returns the handle, or 0 on failure (the block is then unchanged).
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hglb, DWORD dwBytes, UINT fuAlloc);
// Frees an unlocked block: returns 0 on success, the handle on failure
// (a locked block or an unknown handle).
HGLOBAL WINAPI GlobalFree(HGLOBAL hglb);
// Locks a block and returns its address, or nullptr for an unknown handle.
void FAR* WINAPI GlobalLock(HGLOBAL hglb);
// Unlocks a block; returns TRUE while it stays locked.
BOOL WINAPI GlobalUnlock(HGLOBAL hglb);
// The block's size in bytes, 0 for an unknown handle.
DWORD WINAPI GlobalSize(HGLOBAL hglb);
// Lock count and GMEM_DDESHARE / GMEM_DISCARDABLE bits of a block.
UINT WINAPI GlobalFlags(HGLOBAL hglb);
// The handle of the block at a locked address, or 0.
HGLOBAL WINAPI GlobalHandle(const void FAR* address);

// ---------------------------------------------------------------------------
// Local memory: the local heap of the calling task's instance

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_NOCOMPACT 0x0010
#define LMEM_NODISCARD 0x0020
#define LMEM_ZEROINIT 0x0040
#define LMEM_MODIFY 0x0080
#define LMEM_DISCARDABLE 0x0F00
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define NONZEROLHND LMEM_MOVEABLE
#define NONZEROLPTR LMEM_FIXED

// Allocates from the instance's local heap, which holds at most 64 KB less
// the stack. Returns a handle, or 0.
HLOCAL WINAPI LocalAlloc(UINT fuFlags, UINT fuBytes);
// Frees a local block: 0 on success, the handle on failure.
HLOCAL WINAPI LocalFree(HLOCAL hloc);
HLOCAL WINAPI LocalReAlloc(HLOCAL hloc, UINT fuBytes, UINT fuFlags);
void NEAR* WINAPI LocalLock(HLOCAL hloc);
BOOL WINAPI LocalUnlock(HLOCAL hloc);
UINT WINAPI LocalSize(HLOCAL hloc);

// ---------------------------------------------------------------------------
// Atoms: the global atom table, shared by every task

#define MAXINTATOM 0xC000
#define MAKEINTATOM(i) ((LPCSTR)(std::uintptr_t)(WORD)(i))

// Adds a reference to the atom of this name (created when new; names match
// without regard to case; "#123" is the integer atom 123). Returns 0 for an
// empty name, a name over 255 characters, or a full table.
ATOM WINAPI GlobalAddAtom(LPCSTR lpszString);
// Drops one reference; the atom goes when none is left. Returns 0 on
// success, the atom itself when it does not exist.
ATOM WINAPI GlobalDeleteAtom(ATOM atom);
// The atom of this name, or 0. Adds no reference.
ATOM WINAPI GlobalFindAtom(LPCSTR lpszString);
// Copies the atom's name (at most cbBuffer - 1 characters and a NUL) and
// returns its length, 0 for an unknown atom.
UINT WINAPI GlobalGetAtomName(ATOM atom, LPSTR lpszBuffer, int cbBuffer);

// ---------------------------------------------------------------------------
// Tasks, modules and instances

// The entry point of a module's task.
typedef int(PASCAL* WINMAINPROC)(HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                 LPSTR lpszCmdLine, int nCmdShow);

// Starts the registered module named by the first word of the command line
// (directory and extension are ignored; never a host program) with the rest
// as its command line, and returns once the new task first yields. Returns
// the new instance (above 32), or 2 (file not found) for an unknown module.
UINT WINAPI WinExec(LPCSTR lpszCmdLine, UINT fuCmdShow);
// Lets other tasks run; returns when this task is scheduled again.
void WINAPI Yield();
HTASK WINAPI GetCurrentTask();
// The number of tasks that run.
UINT WINAPI GetNumTasks();
BOOL WINAPI IsTask(HTASK htask);
// The handle of the module with this name (path and extension ignored)
// while an instance of it runs, else 0.
HMODULE WINAPI GetModuleHandle(LPCSTR lpszModuleName);
// The number of running instances of the module of hInstance.
int WINAPI GetModuleUsage(HINSTANCE hInstance);
// Writes the module's DOS path (at most cbFileName - 1 characters and a NUL)
// and returns its length; 0 for an unknown handle or a buffer of no bytes.
int WINAPI GetModuleFileName(HINSTANCE hInstance, LPSTR lpszFileName, int cbFileName);
// The exported procedure of a module by ordinal (lpszProcName made with
// MAKEINTRESOURCE) or by name, or nullptr.
FARPROC WINAPI GetProcAddress(HINSTANCE hModule, LPCSTR lpszProcName);

// A procedure instance binds a procedure to an instance's data; here it is
// the procedure itself, and each one handed out is recorded until freed.
FARPROC WINAPI MakeProcInstance(FARPROC lpProc, HINSTANCE hInstance);
void WINAPI FreeProcInstance(FARPROC lpProc);

// Milliseconds since the environment started, on the environment's clock
// (which tests and the display backends may drive).
DWORD WINAPI GetTickCount();
DWORD WINAPI GetCurrentTime();

// Writes a line to the environment's debug output (standard error).
void WINAPI OutputDebugString(LPCSTR lpszOutputString);

// Version: Windows 3.10 in the low word (minor in the high byte), DOS 6.0 in
// the high word.
DWORD WINAPI GetVersion();

// Ends the calling task with the exit code, as the run-time library's exit
// does: its windows are destroyed and what it holds is freed. When it is the
// program's application task, the program ends with this code.
[[noreturn]] void Win16ExitTask(int exitCode);

// String helpers of KERNEL.
LPSTR WINAPI lstrcpy(LPSTR lpszString1, LPCSTR lpszString2);
LPSTR WINAPI lstrcat(LPSTR lpszString1, LPCSTR lpszString2);
int WINAPI lstrlen(LPCSTR lpszString);
int WINAPI lstrcmp(LPCSTR lpszString1, LPCSTR lpszString2);
int WINAPI lstrcmpi(LPCSTR lpszString1, LPCSTR lpszString2);
