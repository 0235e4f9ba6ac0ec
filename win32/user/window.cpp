// Window calls whose 32-bit namesakes do less than the 16-bit ones.
#include "win16/user.h"

#include <cstdio>
#include <cstring>

#include "win16/portable.h"

#undef BringWindowToTop
#undef MessageBox

#define FRONT_KEEPING_MS 5000
#define FRONT_CHECK_MS 100

// The group whose shell window the next message box keeps in front of
// (empty: none), and how long the box has done so.
static char ShellGroupName[256];
static DWORD FrontKeptMs;

BOOL PortBringWindowToTop(HWND hwnd) {
  if (!GetParent(hwnd)) SetForegroundWindow(hwnd);
  return BringWindowToTop(hwnd);
}

// True when the window is another process's and its title is the group's
// name, or a path that ends in it.
static bool IsShellGroupWindow(HWND hwnd, LPCSTR groupName) {
  DWORD process = 0;
  if (!hwnd || !GetWindowThreadProcessId(hwnd, &process) || process == GetCurrentProcessId())
    return false;
  char title[512];
  int length = GetWindowTextA(hwnd, title, sizeof title);
  int nameLength = int(std::strlen(groupName));
  if (length < nameLength || nameLength == 0) return false;
  if (std::strcmp(title + length - nameLength, groupName) != 0) return false;
  return length == nameLength || title[length - nameLength - 1] == '\\';
}

void KeepInFrontOfShellGroup(LPCSTR groupName) {
  std::snprintf(ShellGroupName, sizeof ShellGroupName, "%s", groupName);
}

// The thread's visible, enabled top-level dialog: the message box, which
// disables its owner while it shows.
static BOOL CALLBACK FindBox(HWND hwnd, LPARAM found) {
  char className[16];
  if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd) && GetClassNameA(hwnd, className, 16) &&
      std::strcmp(className, "#32770") == 0) {
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
  }
  return TRUE;
}

// True when a visible shell window for the group lies above hwnd.
static bool ShellGroupWindowAbove(HWND hwnd) {
  for (HWND above = GetWindow(hwnd, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV))
    if (IsWindowVisible(above) && IsShellGroupWindow(above, ShellGroupName)) return true;
  return false;
}

// Runs in the message box's loop: takes the foreground back from the shell's
// window for the group, or from nobody, and comes above that window when it
// was raised without taking the foreground, until the time is up.
static VOID CALLBACK KeepBoxInFront(HWND, UINT, UINT_PTR timer, DWORD) {
  FrontKeptMs += FRONT_CHECK_MS;
  if (FrontKeptMs > FRONT_KEEPING_MS) {
    KillTimer(nullptr, timer);
    return;
  }
  HWND front = GetForegroundWindow();
  DWORD process = 0;
  if (front) GetWindowThreadProcessId(front, &process);
  bool ours = front && process == GetCurrentProcessId();
  if (front && !ours && !IsShellGroupWindow(front, ShellGroupName)) return;
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
  if (!box) return;
  if (!ours) SetForegroundWindow(box);
  else if (ShellGroupWindowAbove(box))
    SetWindowPos(box, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Activated back, the box may be left without the keyboard focus, and
  // Enter would not reach its button.
  HWND focus = GetFocus();
  if (focus != box && !IsChild(box, focus)) {
    LRESULT id = SendMessageA(box, DM_GETDEFID, 0, 0);
    HWND button = HIWORD(id) == DC_HASDEFID ? GetDlgItem(box, LOWORD(id)) : nullptr;
    SetFocus(button ? button : box);
  }
}

int PortMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  UINT_PTR timer = 0;
  if (ShellGroupName[0]) {
    FrontKeptMs = 0;
    timer = SetTimer(nullptr, 0, FRONT_CHECK_MS, KeepBoxInFront);
  }
  int result = MessageBoxA(owner, text, caption, type | MB_SETFOREGROUND);
  if (timer) KillTimer(nullptr, timer);
  ShellGroupName[0] = '\0';
  return result;
}
