// A 16-bit test program: starts the program its command line names twice
// with WinExec, so that both copies run in one Windows session and the
// second is given the first as its previous instance. Exit code 0 when both
// were started.
#include <windows.h>

int PASCAL WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  UINT first = WinExec(commandLine, SW_SHOWNORMAL);
  UINT second = WinExec(commandLine, SW_SHOWNORMAL);
  return first > 32 && second > 32 ? 0 : 1;
}
