#include "dlgkit/helpers.h"

BOOL PumpOneMessage(HWND dialog) {
  MSG msg;
  if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) return FALSE;
  if (msg.message == WM_QUIT) {
    // Taking it here would lose it: the main loop is the one to end on it.
    PostQuitMessage(int(msg.wParam));
    return FALSE;
  }
  if (dialog && IsDialogMessage(dialog, &msg)) return TRUE;
  TranslateMessage(&msg);
  DispatchMessage(&msg);
  return TRUE;
}
