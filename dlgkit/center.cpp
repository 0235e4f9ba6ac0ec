/*
 * Centres a window over its parent's client area, or the desktop's without a parent, working in
 * screen coordinates.
 */
#include "dlgkit/helpers.h"

void CenterOverParent(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  if (!parent) parent = GetDesktopWindow();
  RECT r;
  GetWindowRect(hwnd, &r);
  INT16 width = INT16(r.right - r.left);
  INT16 height = INT16(r.bottom - r.top);
  if (IsIconic(parent)) {
    MoveWindow(hwnd, 0, 0, width, height, FALSE);
    return;
  }
  RECT client;
  GetClientRect(parent, &client);
  POINT centre;
  centre.x = INT16((client.right - client.left) / 2);
  centre.y = INT16((client.bottom - client.top) / 2);
  ClientToScreen(parent, &centre);
  int x = centre.x - width / 2;
  int y = centre.y - height / 2;
  // Keeps the top left corner at zero or above: centre 110 and width 300 give -40, raised to 0.
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  MoveWindow(hwnd, x, y, width, height, FALSE);
}
