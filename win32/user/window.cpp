// Window calls whose 32-bit namesakes do less than the 16-bit ones.
#include "win16/user.h"

#undef BringWindowToTop

BOOL PortBringWindowToTop(HWND hwnd) {
  if (!GetParent(hwnd)) SetForegroundWindow(hwnd);
  return BringWindowToTop(hwnd);
}
