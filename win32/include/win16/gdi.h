// GDI as the port provides it: the Windows calls, and the 16-bit calls
// whose 32-bit successors take another form.
#pragma once

#include "win16/user.h"

// The width (low word) and height (high word) of a text in the selected font.
DWORD GetTextExtent(HDC hdc, LPCSTR text, int count);
// Moves the current position; returns the previous one as MAKELONG(x, y).
DWORD MoveTo(HDC hdc, int x, int y);
// Sets the brush origin; returns the previous one as MAKELONG(x, y).
DWORD SetBrushOrg(HDC hdc, int x, int y);
