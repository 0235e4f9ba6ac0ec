// What the host reads and sets of what is shown: the screen's size, the
// current cursor, and the help calls programs made.
#pragma once

#include <string>
#include <vector>

#include "win16/user.h"

void Win16SetScreenSize(int width, int height);
void Win16GetScreenSize(int* width, int* height);
HCURSOR Win16CurrentCursor();
// The IDC_ number of a system cursor handle (32512 for the arrow), or 0.
int Win16CursorId(HCURSOR hcur);
struct Win16HelpCall {
  HWND hwnd;
  std::string file;
  UINT command;
  DWORD data;
};
const std::vector<Win16HelpCall>& Win16HelpCalls();
