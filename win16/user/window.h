// The window record and the window tree, as USER keeps them and as its
// painting, its dialog manager and the display read them. Rectangles
// are in screen coordinates. The desktop window is the root: top-level
// windows are its children. Children are kept in z-order, topmost first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gdi/region.h"
#include "win16/user.h"

namespace win16 {

struct WindowClass {
  ATOM atom = 0;                 // class atom (its name in the atom table's style)
  std::string name;
  UINT style = 0;                // CS_ bits
  WNDPROC proc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = 0;       // the instance that registered it
  HMODULE hModule = 0;           // its module: private classes are found by module
  HTASK ownerTask = 0;           // task charged with it
  HICON hIcon = 0;
  HCURSOR hCursor = 0;
  HBRUSH hbrBackground = 0;
  std::string menuName;
  std::vector<BYTE> extra;       // class extra bytes
  int windowCount = 0;           // windows of the class that exist
  bool orphaned = false;         // owner ended while windows still use it
};

struct Window {
  HWND hwnd = 0;
  WindowClass* cls = nullptr;
  HINSTANCE hInstance = 0;
  HTASK task = 0;                // the task whose queue serves the window
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = 0;               // 0 for a top-level window (child of the desktop)
  HWND owner = 0;                // owner of a top-level window, or 0
  std::vector<HWND> children;    // z-order, topmost first
  RECT window{0, 0, 0, 0};       // window rectangle, screen coordinates
  RECT client{0, 0, 0, 0};       // client rectangle, screen coordinates
  RECT normal{0, 0, 0, 0};       // restored rectangle while minimized or maximized
                                 // (screen coordinates)
  bool haveNormal = false;
  std::string text;
  WNDPROC proc = nullptr;
  WORD id = 0;                   // control id of a child, menu handle of a top-level
  std::vector<BYTE> extra;       // window extra bytes
  Region update;                 // update region, client coordinates
  bool erase = false;            // WM_ERASEBKGND owed with the next paint
  bool ncPaint = false;          // the frame needs WM_NCPAINT with the next paint
  bool created = false;          // WM_NCCREATE answered
  bool destroying = false;       // DestroyWindow under way
  bool everShown = false;
  // The last visible region worked out for the window, good while no
  // window has changed since (visibleAt against gWindowChanges), for the
  // kind in visibleKind (bit 0 client area only, bit 1 children clipped).
  mutable Region visibleKept;
  mutable DWORD visibleAt = 0;
  mutable BYTE visibleKind = 0;
};

// Counts the changes to any window's place, size, visibility, style or
// z-order, or to the windows there are; a visible region worked out at one
// count holds until the next.
extern DWORD gWindowChanges;
inline void WinChanged() { ++gWindowChanges; }

Window* WinDesktop();

// Window records by handle, handle kFirstWindowHandle + kWindowHandleStep * i
// in slot i: a window is looked up dozens of times for each message it gets,
// so the lookup is inline.
inline constexpr HWND kDesktopHandle = 0x0FFC;
inline constexpr HWND kFirstWindowHandle = 0x1000, kLastWindowHandle = 0x7FFC, kWindowHandleStep = 4;
extern std::vector<std::unique_ptr<Window>> gWindowSlots;

// The record of a window, or nullptr for a handle that is no window.
inline Window* WinGet(HWND hwnd) {
  // Handles below the first wrap round to offsets no slot has.
  unsigned offset = unsigned(hwnd) - kFirstWindowHandle;
  if (offset % kWindowHandleStep == 0 && offset / kWindowHandleStep < gWindowSlots.size())
    return gWindowSlots[offset / kWindowHandleStep].get();
  return hwnd == kDesktopHandle ? WinDesktop() : nullptr;
}
HWND WinDesktopHandle();
// The children of a window (top-level windows for the desktop), topmost
// first.
const std::vector<HWND>& WinChildren(const Window* w);
// The top-level ancestor of a window (the window itself when top-level).
Window* WinTopLevel(Window* w);
// True when the window and every ancestor are visible.
bool WinIsReallyVisible(const Window* w);
// The deepest visible window at a screen point, by rectangles only. With
// skipDisabled, a disabled child gives way to its parent.
Window* WinAtPoint(int x, int y, bool skipDisabled);
// The part of the window's area (its client area when clientOnly) that can
// be seen: inside every ancestor's client area, minus the windows above it
// and above each ancestor, minus its children when clipChildren. Screen
// coordinates.
Region WinVisibleRegion(const Window* w, bool clientOnly, bool clipChildren);
// For BeginPaint: hands over the update region (client coordinates) and
// whether it is to be erased and the frame painted, and leaves the window
// valid.
void WinTakeUpdate(Window* w, Region* update, bool* erase, bool* ncPaint);

// The frame a window has, by its styles, as WM_NCCALCSIZE computes it.
enum class FrameKind { None, Border, DialogFrame, ThickFrame };
FrameKind WinFrameKind(DWORD style, DWORD exStyle);
bool WinHasCaption(DWORD style);

// Registers a global class of the system (the dialog class, the controls),
// which no task owns and no task can unregister. Returns its atom, or 0.
ATOM UserRegisterSystemClass(const WNDCLASS& wc);

}  // namespace win16
