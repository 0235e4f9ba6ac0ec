// Input: one system queue of keyboard and mouse events in arrival order
// (type-ahead), handed out as messages to the task of the focus window
// (keys) or of the capture or the window under the cursor (mouse) when that
// task retrieves them; focus, activation and capture; the key state and
// TranslateMessage for the US keyboard, with Alt and the numeric pad for the
// other characters of the code page.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "user/queue.h"
#include "win16/clock.h"
#include "win16/inject.h"

namespace win16 {

namespace {

struct InputEvent {
  bool key;
  UINT msg;   // WM_KEYDOWN / WM_KEYUP, or a client mouse message
  UINT vk;
  int x, y;
  DWORD time;
  BYTE mods;  // modifier keys and buttons down when the event came
};

constexpr BYTE kAlt = 1, kShift = 2, kCtrl = 4, kLeft = 8, kRight = 16;

std::deque<InputEvent> gQueue;
HWND gFocus = 0;
HWND gActive = 0;
HWND gCapture = 0;
BYTE gKeyState[256];       // as messages were retrieved: 0x80 down, 0x01 toggled
BYTE gAsyncState[256];     // as events arrived
POINT gCursor{0, 0};
// Double clicks
HWND gLastClickHwnd = 0;
UINT gLastClickMsg = 0;
DWORD gLastClickTime = 0;
POINT gLastClickPt{0, 0};
// Alt + numeric pad entry
bool gAltCode = false;
int gAltValue = 0;

constexpr UINT kDoubleClickTime = 500;

// Scan codes of the US keyboard for the keys a script types.
UINT ScanCode(UINT vk) {
  static const char row1[] = "QWERTYUIOP";
  static const char row2[] = "ASDFGHJKL";
  static const char row3[] = "ZXCVBNM";
  for (int i = 0; row1[i]; ++i) if (vk == UINT(row1[i])) return 0x10 + UINT(i);
  for (int i = 0; row2[i]; ++i) if (vk == UINT(row2[i])) return 0x1E + UINT(i);
  for (int i = 0; row3[i]; ++i) if (vk == UINT(row3[i])) return 0x2C + UINT(i);
  if (vk >= '1' && vk <= '9') return 0x02 + (vk - '1');
  if (vk == '0') return 0x0B;
  if (vk >= VK_F1 && vk <= VK_F10) return 0x3B + (vk - VK_F1);
  switch (vk) {
    case VK_ESCAPE: return 0x01;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL: return 0x1D;
    case VK_SHIFT: return 0x2A;
    case VK_MENU: return 0x38;
    case VK_SPACE: return 0x39;
    case VK_CAPITAL: return 0x3A;
    case VK_HOME: return 0x47;
    case VK_UP: return 0x48;
    case VK_PRIOR: return 0x49;
    case VK_LEFT: return 0x4B;
    case VK_RIGHT: return 0x4D;
    case VK_END: return 0x4F;
    case VK_DOWN: return 0x50;
    case VK_NEXT: return 0x51;
    case VK_INSERT: return 0x52;
    case VK_DELETE: return 0x53;
    case VK_OEM_MINUS: return 0x0C;
    case VK_OEM_PLUS: return 0x0D;
    case VK_OEM_4: return 0x1A;
    case VK_OEM_6: return 0x1B;
    case VK_OEM_1: return 0x27;
    case VK_OEM_7: return 0x28;
    case VK_OEM_3: return 0x29;
    case VK_OEM_5: return 0x2B;
    case VK_OEM_COMMA: return 0x33;
    case VK_OEM_PERIOD: return 0x34;
    case VK_OEM_2: return 0x35;
    default: break;
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
    static const UINT pad[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    return pad[vk - VK_NUMPAD0];
  }
  return 0;
}

bool Extended(UINT vk) {
  switch (vk) {
    case VK_HOME: case VK_END: case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
    case VK_PRIOR: case VK_NEXT: case VK_INSERT: case VK_DELETE: case VK_DIVIDE:
      return true;
    default:
      return false;
  }
}

struct KeyChar {
  UINT vk;
  char plain;
  char shifted;
};
const KeyChar kKeys[] = {
    {'0', '0', ')'}, {'1', '1', '!'}, {'2', '2', '@'}, {'3', '3', '#'}, {'4', '4', '$'},
    {'5', '5', '%'}, {'6', '6', '^'}, {'7', '7', '&'}, {'8', '8', '*'}, {'9', '9', '('},
    {VK_SPACE, ' ', ' '}, {VK_OEM_1, ';', ':'}, {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
    {VK_OEM_3, '`', '~'}, {VK_OEM_4, '[', '{'}, {VK_OEM_5, '\\', '|'}, {VK_OEM_6, ']', '}'},
    {VK_OEM_7, '\'', '"'}, {VK_MULTIPLY, '*', '*'}, {VK_ADD, '+', '+'},
    {VK_SUBTRACT, '-', '-'}, {VK_DECIMAL, '.', '.'}, {VK_DIVIDE, '/', '/'},
};

bool Down(const BYTE* state, UINT vk) { return (state[vk & 0xFF] & 0x80) != 0; }

// The character a key-down gives with the key state, or -1.
int CharOf(UINT vk) {
  bool shift = Down(gKeyState, VK_SHIFT);
  bool ctrl = Down(gKeyState, VK_CONTROL);
  bool caps = (gKeyState[VK_CAPITAL] & 1) != 0;
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return int(vk - 'A' + 1);
    return (shift != caps) ? int(vk) : int(vk - 'A' + 'a');
  }
  if (ctrl) {
    switch (vk) {
      case VK_OEM_4: return 27;
      case VK_OEM_5: return 28;
      case VK_OEM_6: return 29;
      case VK_RETURN: return 10;
      case VK_BACK: return 127;
      default: return -1;
    }
  }
  switch (vk) {
    case VK_RETURN: return '\r';
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_ESCAPE: return 27;
    default: break;
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return int('0' + (vk - VK_NUMPAD0));
  for (const KeyChar& k : kKeys) {
    if (k.vk == vk) return static_cast<unsigned char>(shift ? k.shifted : k.plain);
  }
  return -1;
}

void PutEvent(InputEvent ev) {
  ev.mods = BYTE((Down(gAsyncState, VK_MENU) ? kAlt : 0) | (Down(gAsyncState, VK_SHIFT) ? kShift : 0) |
                 (Down(gAsyncState, VK_CONTROL) ? kCtrl : 0) | (Down(gAsyncState, VK_LBUTTON) ? kLeft : 0) |
                 (Down(gAsyncState, VK_RBUTTON) ? kRight : 0));
  gQueue.push_back(ev);
  // Tasks that wait for a message look again; the one the event is for
  // takes it.
  for (Task* t : AllTasks()) {
    if (t->state == TaskState::Blocked && t->waitsForInput) TaskWake(t);
  }
}

void Activate(Window* w, int how);

// The next top-level window to activate after w: its owner when it can
// take it, else the topmost visible and enabled top-level window.
Window* NextToActivate(Window* w) {
  Window* owner = w ? WinGet(w->owner) : nullptr;
  if (owner && WinIsReallyVisible(owner) && !(owner->style & WS_DISABLED) && !owner->destroying) return owner;
  for (HWND h : WinDesktop()->children) {
    Window* o = WinGet(h);
    if (!o || o == w || o->destroying) continue;
    if ((o->style & WS_VISIBLE) && !(o->style & WS_DISABLED) && !(o->style & WS_MINIMIZE)) return o;
  }
  return nullptr;
}

void Activate(Window* w, int how) {
  HWND newH = w ? w->hwnd : 0;
  if (newH == gActive) return;
  HWND oldH = gActive;
  Window* old = WinGet(oldH);
  HTASK oldTask = old ? old->task : 0;
  HTASK newTask = w ? w->task : 0;
  if (old) {
    SendMessage(oldH, WM_NCACTIVATE, FALSE, 0);
    if (WinGet(oldH)) SendMessage(oldH, WM_ACTIVATE, WA_INACTIVE, MAKELONG(newH, IsIconic(oldH)));
  }
  gActive = newH;
  if (oldTask != newTask) {
    std::vector<HWND> tops = WinDesktop()->children;
    if (oldTask) {
      for (HWND h : tops) {
        Window* o = WinGet(h);
        if (o && o->task == oldTask) SendMessage(h, WM_ACTIVATEAPP, FALSE, MAKELONG(newTask, 0));
      }
    }
    if (newTask) {
      for (HWND h : tops) {
        Window* o = WinGet(h);
        if (o && o->task == newTask) SendMessage(h, WM_ACTIVATEAPP, TRUE, MAKELONG(oldTask, 0));
      }
    }
  }
  w = WinGet(newH);
  if (!w || gActive != newH) return;
  if (WinDesktop()->children.empty() || WinDesktop()->children.front() != newH) RaiseWindow(w);
  SendMessage(newH, WM_NCACTIVATE, TRUE, 0);
  if (WinGet(newH)) SendMessage(newH, WM_ACTIVATE, WPARAM(how), MAKELONG(oldH, IsIconic(newH)));
  // The focus stays in the deactivated window only if the new one took none.
  if (gActive == newH && gFocus && WinGet(gFocus)) {
    Window* f = WinTopLevel(WinGet(gFocus));
    if (f && f->hwnd != newH) SetFocus(0);
  }
}

}  // namespace

void ActivateWindow(Window* w, int how) { Activate(w, how); }
HWND ActiveWindowHandle() { return gActive; }
HWND FocusHandle() { return gFocus; }

void InputWindowGoing(Window* w, bool quiet) {
  HWND h = w->hwnd;
  if (gCapture == h || (gCapture && IsChild(h, gCapture))) gCapture = 0;
  if (quiet) {
    if (gFocus == h || (gFocus && IsChild(h, gFocus))) gFocus = 0;
    if (gActive == h) gActive = 0;
    return;
  }
  if (gFocus == h || (gFocus && IsChild(h, gFocus))) {
    // A child's focus goes back to its parent, a top-level window's to none.
    HWND to = (w->style & WS_CHILD) ? w->parent : 0;
    Window* p = WinGet(to);
    if (p && p->destroying) to = 0;
    gFocus = 0;
    if (to) SetFocus(to);
  }
  if (gActive == h) {
    gActive = 0;
    Window* next = NextToActivate(w);
    if (next) Activate(next, WA_ACTIVE);
  }
}

void InputWindowHidden(Window* w) {
  if (gActive != w->hwnd) return;
  Window* next = NextToActivate(w);
  if (next) {
    Activate(next, WA_ACTIVE);
  } else {
    Activate(nullptr, WA_INACTIVE);
  }
}

bool InputWaitingFor(Task* self) {
  if (gQueue.empty()) return false;
  const InputEvent& ev = gQueue.front();
  Window* target = nullptr;
  if (ev.key) {
    target = WinGet(gFocus ? gFocus : gActive);
  } else {
    target = gCapture ? WinGet(gCapture) : WinAtPoint(ev.x, ev.y, true);
  }
  return target && target->task == self->htask;
}

namespace {

// What InputPeek does after looking at the event at the front of the queue.
enum class EventStep {
  kDeliver,  // hand its message out
  kNext,     // it is gone from the queue: look at the next one
  kStop,     // nothing for this task now
};

// The message of a key event for the focus window, or a system key for the
// active window when nothing has the focus. Null when neither exists.
Window* KeyMessage(const InputEvent& ev, UINT* message, WPARAM* wParam, LPARAM* lParam) {
  bool alt = (ev.mods & kAlt) || ev.vk == VK_MENU || ev.vk == VK_F10;
  Window* target = WinGet(gFocus);
  if (!target) {
    target = WinGet(gActive);
    alt = true;
  }
  if (!target) return nullptr;
  bool down = ev.msg == WM_KEYDOWN;
  *message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : ev.msg;
  *wParam = WPARAM(ev.vk);
  DWORD lp = 1 | (ScanCode(ev.vk) << 16);
  if (Extended(ev.vk)) lp |= 1u << 24;
  if (ev.mods & kAlt) lp |= 1u << 29;
  if (!down) lp |= (1u << 30) | (1u << 31);
  else if (Down(gKeyState, ev.vk)) lp |= 1u << 30;
  *lParam = LPARAM(lp);
  return target;
}

// Finds the window of a mouse event: the capture, or the window under the
// cursor. An event for no window or a disabled one only moves the cursor,
// except that a click on a disabled window brings its enabled owned popup (a
// modal dialog) to the front, or wakes the popup's task to take it.
EventStep FindMouseTarget(Task* self, const InputEvent& ev, Window** target) {
  Window* t = gCapture ? WinGet(gCapture) : WinAtPoint(ev.x, ev.y, true);
  *target = t;
  if (t && !(WinTopLevel(t)->style & WS_DISABLED)) return EventStep::kDeliver;
  if (t && (ev.msg == WM_LBUTTONDOWN || ev.msg == WM_RBUTTONDOWN)) {
    Window* top = WinTopLevel(t);
    for (HWND h : WinDesktop()->children) {
      Window* o = WinGet(h);
      if (o && o->owner == top->hwnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) {
        if (o->task == self->htask) {
          gQueue.pop_front();
          SetActiveWindow(h);
          return EventStep::kNext;
        }
        TaskWake(TaskFromHandle(o->task));
        return EventStep::kStop;
      }
    }
  }
  gCursor = POINT{INT16(ev.x), INT16(ev.y)};
  gQueue.pop_front();
  return EventStep::kNext;
}

bool IsButtonDown(UINT msg) { return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN; }

// A button press on the window that had the same press a moment before,
// close by, in a class that asks for double clicks.
bool IsDoubleClick(const Window* target, const InputEvent& ev) {
  return IsButtonDown(ev.msg) && (target->cls->style & CS_DBLCLKS) &&
         gLastClickHwnd == target->hwnd && gLastClickMsg == ev.msg &&
         ev.time - gLastClickTime <= kDoubleClickTime &&
         std::abs(ev.x - gLastClickPt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
         std::abs(ev.y - gLastClickPt.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
}

// The client message (client coordinates, MK_ flags) or the non-client
// message (hit-test code, screen coordinates) of a mouse event, as the window
// answers WM_NCHITTEST. False when the window went away meanwhile.
bool MouseMessage(Window* target, const InputEvent& ev, LRESULT* hit, UINT* message,
                  WPARAM* wParam, LPARAM* lParam) {
  HWND h = target->hwnd;
  *hit = gCapture ? HTCLIENT : SendMessage(h, WM_NCHITTEST, 0, MAKELONG(ev.x, ev.y));
  if (!WinGet(h)) return false;
  *message = ev.msg;
  if (*hit == HTCLIENT) {
    POINT pt{INT16(ev.x - target->client.left), INT16(ev.y - target->client.top)};
    *lParam = MAKELONG(pt.x, pt.y);
    WPARAM mk = 0;
    if (ev.mods & kLeft) mk |= MK_LBUTTON;
    if (ev.mods & kRight) mk |= MK_RBUTTON;
    if (ev.mods & kShift) mk |= MK_SHIFT;
    if (ev.mods & kCtrl) mk |= MK_CONTROL;
    // The button of an up event is no longer down.
    if (ev.msg == WM_LBUTTONUP) mk &= ~WPARAM(MK_LBUTTON);
    if (ev.msg == WM_RBUTTONUP) mk &= ~WPARAM(MK_RBUTTON);
    *wParam = mk;
  } else {
    *message = ev.msg - WM_MOUSEFIRST + WM_NCMOUSEMOVE;
    *wParam = WPARAM(*hit);
    *lParam = MAKELONG(ev.x, ev.y);
  }
  if (IsDoubleClick(target, ev)) *message += 2;  // WM_xBUTTONDBLCLK follows WM_xBUTTONDOWN by 2
  return true;
}

// What taking a mouse event does before its message is handed out: a press
// starts a double click (or ends one), the window sets the cursor, and a
// press in an inactive top-level window activates it as WM_MOUSEACTIVATE
// answers, which may also eat the press.
EventStep TakeMouseEvent(Window* target, const InputEvent& ev, LRESULT hit, UINT message) {
  HWND h = target->hwnd;
  bool buttonDown = IsButtonDown(ev.msg);
  if (buttonDown) {
    if (message == ev.msg + 2 || message == ev.msg - WM_MOUSEFIRST + WM_NCMOUSEMOVE + 2) {
      gLastClickHwnd = 0;
    } else {
      gLastClickHwnd = h;
      gLastClickMsg = ev.msg;
      gLastClickTime = ev.time;
      gLastClickPt = POINT{INT16(ev.x), INT16(ev.y)};
    }
  }
  SendMessage(h, WM_SETCURSOR, h, MAKELONG(WORD(hit), message));
  if (!(target = WinGet(h))) {
    gQueue.pop_front();
    return EventStep::kNext;
  }
  if (!buttonDown) return EventStep::kDeliver;
  Window* top = WinTopLevel(target);
  if (!top || top->hwnd == gActive) return EventStep::kDeliver;
  HWND topH = top->hwnd;
  LRESULT ma = SendMessage(h, WM_MOUSEACTIVATE, topH, MAKELONG(WORD(hit), message));
  if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) {
    if (Window* t = WinGet(topH)) Activate(t, WA_CLICKACTIVE);
  }
  if (ma == MA_ACTIVATEANDEAT || !WinGet(h)) {
    gQueue.pop_front();
    return EventStep::kNext;
  }
  return EventStep::kDeliver;
}

// Removes the event from the queue and records what it changes: the key's
// state (down, toggled), or the cursor's position and the mouse buttons.
void CommitEvent(const InputEvent& ev) {
  gQueue.pop_front();
  if (ev.key) {
    BYTE& s = gKeyState[ev.vk & 0xFF];
    if (ev.msg == WM_KEYDOWN) {
      if (!(s & 0x80)) s ^= 0x01;
      s |= 0x80;
    } else {
      s &= ~BYTE(0x80);
    }
    return;
  }
  gCursor = POINT{INT16(ev.x), INT16(ev.y)};
  if (ev.msg == WM_LBUTTONDOWN) gKeyState[VK_LBUTTON] |= 0x80;
  if (ev.msg == WM_LBUTTONUP) gKeyState[VK_LBUTTON] &= ~BYTE(0x80);
  if (ev.msg == WM_RBUTTONDOWN) gKeyState[VK_RBUTTON] |= 0x80;
  if (ev.msg == WM_RBUTTONUP) gKeyState[VK_RBUTTON] &= ~BYTE(0x80);
}

}  // namespace

// Takes (or looks at) the first event of the system queue for this task.
// Events for no window are dropped; an event for another task's window
// wakes that task and waits for it.
bool InputPeek(Task* self, HWND hwnd, UINT min, UINT max, bool remove, MSG* out) {
  while (!gQueue.empty()) {
    InputEvent ev = gQueue.front();
    Window* target = nullptr;
    UINT message = ev.msg;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    if (ev.key) {
      target = KeyMessage(ev, &message, &wParam, &lParam);
      if (!target) {
        gQueue.pop_front();
        continue;
      }
    } else {
      EventStep step = FindMouseTarget(self, ev, &target);
      if (step == EventStep::kNext) continue;
      if (step == EventStep::kStop) return false;
    }
    if (target->task != self->htask) {
      TaskWake(TaskFromHandle(target->task));
      return false;
    }
    if (!ev.key) {
      LRESULT hit;
      if (!MouseMessage(target, ev, &hit, &message, &wParam, &lParam)) return false;
      if (remove && TakeMouseEvent(target, ev, hit, message) == EventStep::kNext) continue;
    }
    if (!FilterMatches(target->hwnd, message, hwnd, min, max)) return false;
    *out = MSG{target->hwnd, message, wParam, lParam, ev.time, POINT{INT16(ev.x), INT16(ev.y)}};
    if (ev.key) out->pt = gCursor;
    if (remove) CommitEvent(ev);
    return true;
  }
  return false;
}

void InputReset() {
  gQueue.clear();
  gFocus = gActive = gCapture = 0;
  std::memset(gKeyState, 0, sizeof gKeyState);
  std::memset(gAsyncState, 0, sizeof gAsyncState);
  gCursor = POINT{INT16(ScreenWidth() / 2), INT16(ScreenHeight() / 2)};
  gLastClickHwnd = 0;
  gAltCode = false;
  gAltValue = 0;
}

}  // namespace win16

using namespace win16;

// Moves the focus; a window of an inactive top-level window activates that
// one first. Returns the window that had the focus.
HWND WINAPI SetFocus(HWND hwnd) {
  HWND old = gFocus;
  if (hwnd == old) return old;
  Window* w = nullptr;
  if (hwnd) {
    w = WinGet(hwnd);
    if (!w || w->destroying || hwnd == WinDesktopHandle()) return 0;
    Window* top = WinTopLevel(w);
    if (top && top->hwnd != gActive) {
      Activate(top, WA_ACTIVE);
      if (!WinGet(hwnd)) return 0;
      old = gFocus;
      if (old == hwnd) return old;
    }
  }
  gFocus = hwnd;
  if (old && WinGet(old)) SendMessage(old, WM_KILLFOCUS, hwnd, 0);
  if (hwnd && gFocus == hwnd && WinGet(hwnd)) SendMessage(hwnd, WM_SETFOCUS, old, 0);
  return old;
}

HWND WINAPI GetFocus() { return gFocus; }

HWND WINAPI SetActiveWindow(HWND hwnd) {
  HWND old = gActive;
  Window* w = WinGet(hwnd);
  if (!w || (w->style & WS_CHILD)) return 0;
  Activate(w, WA_ACTIVE);
  return old;
}

HWND WINAPI GetActiveWindow() { return gActive; }

HWND WINAPI SetCapture(HWND hwnd) {
  HWND old = gCapture;
  if (hwnd && !WinGet(hwnd)) return old;
  gCapture = hwnd;
  return old;
}

void WINAPI ReleaseCapture() { gCapture = 0; }
HWND WINAPI GetCapture() { return gCapture; }

int WINAPI GetKeyState(int vkey) {
  BYTE s = gKeyState[vkey & 0xFF];
  return int(INT16(((s & 0x80) ? 0xFF80 : 0) | (s & 0x01)));
}

int WINAPI GetAsyncKeyState(int vkey) {
  BYTE s = gAsyncState[vkey & 0xFF];
  return int(INT16((s & 0x80) ? 0x8000 : 0));
}

void WINAPI GetCursorPos(POINT FAR* lppt) {
  if (lppt) *lppt = gCursor;
}

void WINAPI SetCursorPos(int x, int y) {
  gCursor = POINT{INT16(x), INT16(y)};
}

UINT WINAPI GetDoubleClickTime() { return kDoubleClickTime; }

void WINAPI MessageBeep(UINT) {}

// Posts WM_CHAR (WM_SYSCHAR) for a key-down that gives a character, and
// the character of an Alt + numeric-pad code when Alt is let go. The
// character is the next message the task retrieves.
BOOL WINAPI TranslateMessage(const MSG FAR* lpmsg) {
  if (!lpmsg) return FALSE;
  Task* self = CurrentTask();
  if (!self) return FALSE;
  UINT m = lpmsg->message;
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN && m != WM_KEYUP && m != WM_SYSKEYUP) return FALSE;
  UINT vk = lpmsg->wParam;
  auto post = [&](UINT msg, int ch) {
    POINT pt = lpmsg->pt;
    self->user->posted.push_front(MSG{lpmsg->hwnd, msg, WPARAM(BYTE(ch)), lpmsg->lParam, lpmsg->time, pt});
  };
  if (m == WM_KEYUP || m == WM_SYSKEYUP) {
    if (vk == VK_MENU && gAltCode) {
      int code = gAltValue & 0xFF;
      gAltCode = false;
      gAltValue = 0;
      post(WM_CHAR, code);
      return TRUE;
    }
    return FALSE;
  }
  if (m == WM_SYSKEYDOWN && Down(gKeyState, VK_MENU) && vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
    gAltCode = true;
    gAltValue = gAltValue * 10 + int(vk - VK_NUMPAD0);
    return TRUE;
  }
  int ch = CharOf(vk);
  if (ch < 0) return FALSE;
  if (m == WM_SYSKEYDOWN) {
    if (vk >= 'A' && vk <= 'Z') ch = int(vk - 'A' + 'a');
    post(WM_SYSCHAR, ch);
  } else {
    post(WM_CHAR, ch);
  }
  return TRUE;
}

void Win16InjectKey(UINT vk, bool down) {
  BYTE& s = gAsyncState[vk & 0xFF];
  if (down) s |= 0x80;
  else s &= ~BYTE(0x80);
  PutEvent(InputEvent{true, down ? UINT(WM_KEYDOWN) : UINT(WM_KEYUP), UINT(vk & 0xFF), gCursor.x, gCursor.y, Win16ClockNow(), 0});
}

void Win16InjectMouse(UINT msg, int x, int y) {
  switch (msg) {
    case WM_MOUSEMOVE: break;
    case WM_LBUTTONDOWN: gAsyncState[VK_LBUTTON] |= 0x80; break;
    case WM_LBUTTONUP: gAsyncState[VK_LBUTTON] &= ~BYTE(0x80); break;
    case WM_RBUTTONDOWN: gAsyncState[VK_RBUTTON] |= 0x80; break;
    case WM_RBUTTONUP: gAsyncState[VK_RBUTTON] &= ~BYTE(0x80); break;
    default:
      std::fprintf(stderr, "win16: Win16InjectMouse: message %04X is not a mouse event\n", msg);
      return;
  }
  // Moves in a row are kept as the last one only.
  if (msg == WM_MOUSEMOVE && !gQueue.empty() && !gQueue.back().key && gQueue.back().msg == WM_MOUSEMOVE) {
    gQueue.back().x = x;
    gQueue.back().y = y;
    return;
  }
  PutEvent(InputEvent{false, msg, 0, x, y, Win16ClockNow(), 0});
}

void Win16InjectChar(BYTE ch) {
  auto press = [](UINT vk) {
    Win16InjectKey(vk, true);
    Win16InjectKey(vk, false);
  };
  auto withShift = [&](UINT vk, bool shift) {
    if (shift) Win16InjectKey(VK_SHIFT, true);
    press(vk);
    if (shift) Win16InjectKey(VK_SHIFT, false);
  };
  if (ch >= 'a' && ch <= 'z') return withShift(UINT(ch - 'a' + 'A'), false);
  if (ch >= 'A' && ch <= 'Z') return withShift(ch, true);
  switch (ch) {
    case '\r': case '\n': return press(VK_RETURN);
    case '\t': return press(VK_TAB);
    case '\b': return press(VK_BACK);
    case 27: return press(VK_ESCAPE);
    default: break;
  }
  for (const KeyChar& k : kKeys) {
    if (k.vk >= VK_NUMPAD0 && k.vk <= VK_DIVIDE) continue;
    if (static_cast<unsigned char>(k.plain) == ch) return withShift(k.vk, false);
    if (static_cast<unsigned char>(k.shifted) == ch) return withShift(k.vk, true);
  }
  // Any other character: Alt held while its code is typed on the numeric
  // pad, with a leading 0 for the Windows code page.
  Win16InjectKey(VK_MENU, true);
  char digits[5];
  std::snprintf(digits, sizeof digits, "0%03u", unsigned(ch));
  for (const char* p = digits; *p; ++p) press(UINT(VK_NUMPAD0 + (*p - '0')));
  Win16InjectKey(VK_MENU, false);
}

int Win16PendingInput() { return int(gQueue.size()); }
