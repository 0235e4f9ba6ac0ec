// Cursors, icons and help. Programs here carry no resources: the system
// cursors and icons are the ones there are. The current cursor is visible
// state that tests and screenshots read. There is no help system: WinHelp
// records its calls.
#include <cstdio>

#include "user/queue.h"
#include "win16/gdi.h"
#include "win16/screenstate.h"

namespace win16 {

namespace {

constexpr HCURSOR kCursorBase = 0x0A00;
constexpr HICON kIconBase = 0x0B00;
const int kCursorIds[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642, 32643, 32644, 32645};
const int kIconIds[] = {32512, 32513, 32514, 32515, 32516};

HCURSOR gCursor = kCursorBase;  // the arrow
int gShowCount = 0;
std::vector<Win16HelpCall> gHelpCalls;

}  // namespace

void CursorReset() {
  gCursor = kCursorBase;
  gShowCount = 0;
  gHelpCalls.clear();
}

}  // namespace win16

using namespace win16;

HCURSOR WINAPI LoadCursor(HINSTANCE hinst, LPCSTR lpszCursor) {
  if (hinst || !IS_INTRESOURCE(lpszCursor)) return 0;
  int id = int(std::uintptr_t(lpszCursor));
  for (std::size_t i = 0; i < sizeof kCursorIds / sizeof kCursorIds[0]; ++i) {
    if (kCursorIds[i] == id) return HCURSOR(kCursorBase + i);
  }
  return 0;
}

HICON WINAPI LoadIcon(HINSTANCE hinst, LPCSTR lpszIcon) {
  if (hinst || !IS_INTRESOURCE(lpszIcon)) return 0;
  int id = int(std::uintptr_t(lpszIcon));
  for (std::size_t i = 0; i < sizeof kIconIds / sizeof kIconIds[0]; ++i) {
    if (kIconIds[i] == id) return HICON(kIconBase + i);
  }
  return 0;
}

namespace {

void Fill(HDC hdc, int left, int top, int right, int bottom, COLORREF c) {
  RECT rc{INT16(left), INT16(top), INT16(right), INT16(bottom)};
  COLORREF old = SetBkColor(hdc, c);
  ExtTextOut(hdc, 0, 0, ETO_OPAQUE, &rc, "", 0, nullptr);
  SetBkColor(hdc, old);
}

void Outline(HDC hdc, int left, int top, int right, int bottom, COLORREF c) {
  Fill(hdc, left, top, right, top + 1, c);
  Fill(hdc, left, bottom - 1, right, bottom, c);
  Fill(hdc, left, top, left + 1, bottom, c);
  Fill(hdc, right - 1, top, right, bottom, c);
}

// The program icon: a small window with a black frame, a dark blue caption
// bar with its system-menu box, and a white inside.
void DrawProgramIcon(HDC hdc, int x, int y) {
  Outline(hdc, x + 1, y + 3, x + 31, y + 29, RGB(0, 0, 0));
  Fill(hdc, x + 2, y + 4, x + 30, y + 10, RGB(0, 0, 128));
  Fill(hdc, x + 2, y + 10, x + 30, y + 11, RGB(0, 0, 0));
  Fill(hdc, x + 2, y + 4, x + 8, y + 10, RGB(192, 192, 192));
  Fill(hdc, x + 3, y + 6, x + 7, y + 8, RGB(255, 255, 255));
  Fill(hdc, x + 8, y + 4, x + 9, y + 10, RGB(0, 0, 0));
  Fill(hdc, x + 2, y + 11, x + 30, y + 28, RGB(255, 255, 255));
}

// A message-box icon as a plain sign: a red square with a white X (stop), a
// blue one with "?" or "i", a yellow one with a black "!".
void DrawSign(HDC hdc, int x, int y, int id) {
  const char* sign = "";
  COLORREF back = RGB(0, 0, 255), fore = RGB(255, 255, 255);
  switch (id) {
    case 32513: back = RGB(255, 0, 0); sign = "X"; break;
    case 32514: sign = "?"; break;
    case 32515: back = RGB(255, 255, 0); fore = RGB(0, 0, 0); sign = "!"; break;
    default: sign = "i"; break;
  }
  Fill(hdc, x, y, x + 32, y + 32, back);
  Outline(hdc, x, y, x + 32, y + 32, RGB(0, 0, 0));
  COLORREF oldText = SetTextColor(hdc, fore);
  int oldMode = SetBkMode(hdc, TRANSPARENT);
  RECT rc{INT16(x), INT16(y), INT16(x + 32), INT16(y + 32)};
  DrawText(hdc, sign, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetBkMode(hdc, oldMode);
  SetTextColor(hdc, oldText);
}

}  // namespace

BOOL WINAPI DrawIcon(HDC hdc, int x, int y, HICON hicon) {
  std::size_t count = sizeof kIconIds / sizeof kIconIds[0];
  if (hicon < kIconBase || hicon >= kIconBase + count) return FALSE;
  int id = kIconIds[hicon - kIconBase];
  if (id == 32512) {
    DrawProgramIcon(hdc, x, y);
  } else {
    DrawSign(hdc, x, y, id);
  }
  return TRUE;
}

HCURSOR WINAPI SetCursor(HCURSOR hcur) {
  HCURSOR old = gCursor;
  if (hcur && Win16CursorId(hcur) == 0) return old;
  gCursor = hcur;
  return old;
}

HCURSOR WINAPI GetCursor() { return gCursor; }

int WINAPI ShowCursor(BOOL fShow) {
  gShowCount += fShow ? 1 : -1;
  return gShowCount;
}

HCURSOR Win16CurrentCursor() { return gShowCount < 0 ? HCURSOR(0) : gCursor; }

int Win16CursorId(HCURSOR hcur) {
  if (hcur < kCursorBase) return 0;
  std::size_t i = std::size_t(hcur - kCursorBase);
  return i < sizeof kCursorIds / sizeof kCursorIds[0] ? kCursorIds[i] : 0;
}

BOOL WINAPI WinHelp(HWND hwnd, LPCSTR lpszHelpFile, UINT fuCommand, DWORD dwData) {
  gHelpCalls.push_back(Win16HelpCall{hwnd, lpszHelpFile ? lpszHelpFile : "", fuCommand, dwData});
  return FALSE;
}

const std::vector<Win16HelpCall>& Win16HelpCalls() { return gHelpCalls; }
