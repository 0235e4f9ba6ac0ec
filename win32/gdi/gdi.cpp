// GDI calls of the 16-bit form over their 32-bit successors.
#include "win16/gdi.h"

DWORD GetTextExtent(HDC hdc, LPCSTR text, int count) {
  SIZE size = {0, 0};
  if (!GetTextExtentPoint32A(hdc, text, count, &size)) return 0;
  // Width 100 and height 16 give 0x00100064.
  return DWORD(MAKELONG(WORD(size.cx), WORD(size.cy)));
}

DWORD MoveTo(HDC hdc, int x, int y) {
  // Zeroed first, so the result is 0 if MoveToEx fails without filling it in.
  POINT previous = {0, 0};
  MoveToEx(hdc, x, y, &previous);
  return DWORD(MAKELONG(WORD(previous.x), WORD(previous.y)));
}

DWORD SetBrushOrg(HDC hdc, int x, int y) {
  // Starts at zero for the same reason as in MoveTo.
  POINT previous = {0, 0};
  SetBrushOrgEx(hdc, x, y, &previous);
  return DWORD(MAKELONG(WORD(previous.x), WORD(previous.y)));
}
