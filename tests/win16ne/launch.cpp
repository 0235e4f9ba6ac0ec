// A 16-bit test program: starts the program its command line names twice
// with WinExec, so that both copies run in one Windows session and the
// second is given the first as its previous instance. The second is started
// once the first has made its main window: Windows 3.x runs one task at a
// time and switches only where a task yields, but Wine runs a started task
// on a thread beside its starter, and a second copy could otherwise look
// for the first one's classes before they exist. The launcher then stays until
// both copies have closed their main windows: a task that ends while
// another starts up can deadlock Wine's 16-bit session. Exit code 0 when
// both were started.
#include <windows.h>

// The installer's main window class, and how long the first copy may take
// to make its window.
#define MAIN_CLASS "zelInsw10WCClass"
#define WAIT_MS 30000UL
// How long both copies may run.
#define RUN_MS 300000UL

// Handles this task's messages and lets the others run, until a main window
// of the installer exists (present) or none does (!present), or the time is
// up. TRUE when the state was reached.
static BOOL WaitForMainWindow(BOOL present, DWORD limit) {
  DWORD start = GetTickCount();
  while ((FindWindow(MAIN_CLASS, 0) != 0) != present) {
    if (GetTickCount() - start > limit) return FALSE;
    MSG msg;
    if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    } else {
      Yield();
    }
  }
  return TRUE;
}

int PASCAL WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  if (WinExec(commandLine, SW_SHOWNORMAL) <= 32) return 1;
  if (!WaitForMainWindow(TRUE, WAIT_MS)) return 1;
  if (WinExec(commandLine, SW_SHOWNORMAL) <= 32) return 1;
  WaitForMainWindow(FALSE, RUN_MS);
  return 0;
}
