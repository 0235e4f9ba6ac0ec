// Cursors, icons and help. Programs here carry no resources: the system
// cursors and icons are the ones there are. The current cursor is visible
// state that tests and screenshots read. There is no help system: WinHelp
// records its calls.
#include <cstdio>

#include "user/queue.h"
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
