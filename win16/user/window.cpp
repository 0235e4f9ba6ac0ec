// Windows: creation and destruction in Windows order, the window tree,
// texts, extra bytes and the lookups (FindWindow, GetWindow, GetParent).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "kernel/handles.h"
#include "user/controls.h"
#include "user/queue.h"
#include "win16/accounting.h"
#include "win16/screenstate.h"

namespace win16 {

// Owns the records NewWindowRecord makes, each at the index SlotOf gives its handle; FreeRecord
// empties the slot but leaves it in the vector. A Window* dies with its slot, and a message can
// run a procedure that destroys windows, so after a SendMessage the handle has to be looked up
// again with WinGet.
std::vector<std::unique_ptr<Window>> gWindowSlots;
DWORD gWindowChanges = 1;

namespace {

// Kept outside the slots, so WindowReset can clear those and still find the desktop's record, of
// which it empties just the child list.
std::unique_ptr<Window> gDesktopRecord;
HandlePool gWindowHandles(kFirstWindowHandle, kLastWindowHandle, kWindowHandleStep);

// The slot of a window handle, or -1 for a value no window can have.
long SlotOf(HWND h) {
  // The first handle gives slot 0 and the next one, a step further, slot 1. The remainder test
  // turns away values between two handles, which the division would otherwise round down to a
  // neighbour's slot.
  if (h < kFirstWindowHandle || h > kLastWindowHandle || (h - kFirstWindowHandle) % kWindowHandleStep != 0) return -1;
  return (h - kFirstWindowHandle) / kWindowHandleStep;
}
int gCascade = 0;

// Takes a window out of its container's child list, where a parent of 0 means the desktop.
// w->parent must still name the old container, so SetParent calls this before it stores the new
// one.
void Unlink(Window* w) {
  Window* parent = w->parent ? WinGet(w->parent) : WinDesktop();
  if (!parent) return;
  auto& v = parent->children;
  v.erase(std::remove(v.begin(), v.end(), w->hwnd), v.end());
  WinChanged();
}

// Frees the record of a window whose children are gone.
void FreeRecord(Window* w) {
  // This must come while the slot is still filled: PaintWindowGone looks the window up by its
  // handle to drop what it had left to paint.
  PaintWindowGone(w->hwnd);
  UserWindowFreed(w->hwnd);
  Unlink(w);
  // The class is copied out here, and the handle below, because w is gone once the slot is reset.
  WindowClass* cls = w->cls;
  Account(TaskFromHandle(w->task), WIN16_RES_WINDOWS, -1);
  HWND h = w->hwnd;
  gWindowHandles.Free(h);
  gWindowSlots[std::size_t(SlotOf(h))].reset();
  if (cls) ClassWindowGone(cls);
}

// Works from the parent down. The child list is read after the parent's own WM_DESTROY, so
// children its procedure destroyed there are left out, and it is copied because the children's
// procedures may change it too.
void SendDestroy(Window* w) {
  HWND h = w->hwnd;
  SendMessage(h, WM_DESTROY, 0, 0);
  std::vector<HWND> kids;
  if (Window* again = WinGet(h)) kids = again->children;
  for (HWND c : kids) {
    if (Window* cw = WinGet(c)) SendDestroy(cw);
  }
}

// Works from the leaves up, so a record is freed after its children's. The child list is copied
// because FreeRecord unlinks each child from the very list being walked. Without callProcs no
// WM_NCDESTROY is sent.
void FreeTree(HWND h, bool callProcs) {
  Window* w = WinGet(h);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) FreeTree(c, callProcs);
  // A child's WM_NCDESTROY may have led to this window being freed, so it is looked up again
  // before use.
  w = WinGet(h);
  if (!w) return;
  if (callProcs) {
    SendMessage(h, WM_NCDESTROY, 0, 0);
    w = WinGet(h);
    if (!w) return;
  }
  FreeRecord(w);
}

// Adds a parent before its children, and siblings from top to bottom; the starting window itself
// is left out. The pointers hold until a window is freed, which is why UserTaskEnded gathers
// handles from them before it destroys anything.
void CollectTree(Window* w, std::vector<Window*>& out) {
  for (HWND c : w->children) {
    if (Window* cw = WinGet(c)) {
      out.push_back(cw);
      CollectTree(cw, out);
    }
  }
}

}  // namespace

// Makes the record at the first call and takes the screen size afresh at each one, so a changed
// size shows up in the next call and counts as a window change. The result is never null.
Window* WinDesktop() {
  if (!gDesktopRecord) {
    gDesktopRecord = std::make_unique<Window>();
    gDesktopRecord->hwnd = kDesktopHandle;
    gDesktopRecord->style = WS_VISIBLE | WS_CLIPCHILDREN;
    gDesktopRecord->created = true;
  }
  int width = 640, height = 480;
  Win16GetScreenSize(&width, &height);
  RECT screen{0, 0, INT16(width), INT16(height)};
  if (!EqualRect(&gDesktopRecord->window, &screen)) WinChanged();
  gDesktopRecord->window = screen;
  gDesktopRecord->client = screen;
  return gDesktopRecord.get();
}

HWND WinDesktopHandle() { return kDesktopHandle; }

// Null stands for the desktop. The result refers to the live list, so a caller that destroys or
// reorders windows while walking it needs a copy.
const std::vector<HWND>& WinChildren(const Window* w) {
  return w ? w->children : WinDesktop()->children;
}

// A parent of 0 marks a top-level window and ends the climb. Null comes back for null, or when a
// parent on the way no longer exists.
Window* WinTopLevel(Window* w) {
  while (w && w->parent) w = WinGet(w->parent);
  return w;
}

// Needs WS_VISIBLE on the window and on each of its ancestors: a shown button in a hidden dialog
// is not visible. Null, or a parent that no longer exists, gives false.
bool WinIsReallyVisible(const Window* w) {
  while (w) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (!w->parent) return true;
    w = WinGet(w->parent);
  }
  return false;
}

std::vector<Window*> AllWindows() {
  std::vector<Window*> out;
  CollectTree(WinDesktop(), out);
  return out;
}


// Destroys a window: hides it, tells the parent, destroys its owned
// windows, sends WM_DESTROY parent first and WM_NCDESTROY children first.
void DestroyWindowTree(Window* w, bool callProcs) {
  HWND h = w->hwnd;
  // Stops a second destruction of the same window, as when its WM_DESTROY handler calls
  // DestroyWindow on it or when owners form a loop.
  if (w->destroying) return;
  w->destroying = true;
  if (callProcs) {
    if (w->style & WS_VISIBLE) {
      SetWindowPos(h, 0, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      w = WinGet(h);
      if (!w) return;
    }
    if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY) && w->parent) {
      SendMessage(w->parent, WM_PARENTNOTIFY, WM_DESTROY, MAKELONG(h, w->id));
    }
  } else if (w->style & WS_VISIBLE) {
    // Without procedure calls the window is hidden by hand: the style bit goes, and the screen
    // area it covered is exposed.
    w->style &= ~DWORD(WS_VISIBLE);
    WinChanged();
    ExposeScreen(w->window);
  }
  // Owned windows go first.
  if (!w->parent) {
    // The handles are gathered first because each destruction takes a window out of the desktop's
    // list. Top-level windows are enough to search, as creation gives an owner to no child window.
    std::vector<HWND> owned;
    for (HWND t : WinDesktop()->children) {
      Window* o = WinGet(t);
      if (o && o->owner == h) owned.push_back(t);
    }
    for (HWND o : owned) {
      if (Window* ow = WinGet(o)) DestroyWindowTree(ow, callProcs);
    }
  }
  w = WinGet(h);
  if (!w) return;
  InputWindowGoing(w, !callProcs);
  if (callProcs) {
    // The whole tree hears WM_DESTROY before FreeTree frees its first record, so a procedure can
    // still reach its child windows while handling it.
    SendDestroy(w);
    InputWindowGoing(w);
  }
  FreeTree(h, callProcs);
}

void WindowReset() {
  // Drops all the records at once, with no messages and without the unlinking and accounting of
  // FreeRecord; that is why the desktop's child list is emptied by hand below.
  gWindowSlots.clear();
  gWindowHandles.Reset();
  WinDesktop()->children.clear();
  WinChanged();
  PaintReset();
  gCascade = 0;
}

}  // namespace win16

using namespace win16;

HWND WINAPI CreateWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x,
                         int y, int nWidth, int nHeight, HWND hwndParent, HMENU hmenu,
                         HINSTANCE hinst, void FAR* lpvParam) {
  return CreateWindowEx(0, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
                        hwndParent, hmenu, hinst, lpvParam);
}

namespace {

// Finds the parent of a child window (none for a child of the desktop, which
// is a top-level window) or the top-level owner of another window. False,
// with the reason on standard error, when the window named does not exist.
bool FindParentAndOwner(bool child, HWND hwndParent, Window** parent, Window** owner) {
  *parent = nullptr;
  *owner = nullptr;
  if (child) {
    Window* p = WinGet(hwndParent);
    if (!p) {
      std::fprintf(stderr, "win16: CreateWindow: a child window needs a parent\n");
      return false;
    }
    if (hwndParent != WinDesktopHandle()) *parent = p;
  } else if (hwndParent) {
    *owner = WinTopLevel(WinGet(hwndParent));
    // The owner may be named by a child window, whose top-level ancestor is then taken. An unknown
    // handle ends up here as well, since WinTopLevel passes null through.
    if (!*owner) {
      std::fprintf(stderr, "win16: CreateWindow: the owner window does not exist\n");
      return false;
    }
  }
  return true;
}

// Replaces CW_USEDEFAULT: overlapped windows cascade and take three quarters
// of the screen, other windows start at 0 with no size.
void DefaultPlacement(bool overlapped, int* x, int* y, int* width, int* height) {
  // Both the constant and any int whose low 16 bits are 0x8000 count, so 32768 and -32768 are both
  // the default. x alone decides for the position and the width alone for the size; y and the
  // height are replaced along with them.
  bool defPos = *x == CW_USEDEFAULT || INT16(*x) == INT16(0x8000);
  bool defSize = *width == CW_USEDEFAULT || INT16(*width) == INT16(0x8000);
  if (overlapped) {
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    if (defPos) {
      // With a step of 24, the first window goes to 0,0, the third to 48,48 and the eighth to
      // 168,168; the ninth starts again at 0,0. The counter moves on just for windows that ask for
      // a default position.
      int k = gCascade++ % 8;
      *x = k * step;
      *y = k * step;
    }
    // On a 640 by 480 screen this gives 480 by 360.
    if (defSize) {
      *width = ScreenWidth() * 3 / 4;
      *height = ScreenHeight() * 3 / 4;
    }
  } else {
    if (defPos) *x = *y = 0;
    if (defSize) *width = *height = 0;
  }
  if (*width < 0) *width = 0;
  if (*height < 0) *height = 0;
}

// Makes the record of a new, still hidden window, charges its task with it
// and puts it on top of its siblings. Null when no handle is left.
Window* NewWindowRecord(WindowClass* cls, HINSTANCE hinst, DWORD style, DWORD exStyle,
                        Window* parent, Window* owner, HMENU hmenu) {
  HWND h = gWindowHandles.Allocate();
  if (!h) return nullptr;
  auto record = std::make_unique<Window>();
  Window* w = record.get();
  w->hwnd = h;
  w->cls = cls;
  w->hInstance = hinst;
  // The running task owns the window whatever instance was passed; the instance's task is taken
  // when none is running.
  if (Task* self = CurrentTask()) {
    w->task = self->htask;
  } else if (Task* t = TaskOfInstance(hinst)) {
    w->task = t->htask;
  }
  // WS_VISIBLE is held back so that the window stays hidden through the creation messages.
  // CreateWindowEx keeps it in its own dwStyle and shows the window at the end.
  w->style = style & ~DWORD(WS_VISIBLE);
  w->exStyle = exStyle;
  w->parent = parent ? parent->hwnd : 0;
  w->owner = owner ? owner->hwnd : 0;
  w->proc = cls->proc;
  w->id = WORD(hmenu);
  w->extra.assign(std::size_t(cls->cbWndExtra), 0);
  std::size_t slot = std::size_t(SlotOf(h));
  // Growing the vector moves the owning pointers and not the records, so Window pointers held
  // elsewhere stay good.
  if (slot >= gWindowSlots.size()) gWindowSlots.resize(slot + 1);
  gWindowSlots[slot] = std::move(record);
  ++cls->windowCount;
  // FreeRecord takes this charge back from the task named in w->task, so the two balance as long
  // as that field stays the same.
  Account(TaskFromHandle(w->task), WIN16_RES_WINDOWS, 1);
  Window* container = parent ? parent : WinDesktop();
  // The front of a child list is the top of the stacking order; GetWindow and GetTopWindow read it
  // that way.
  container->children.insert(container->children.begin(), h);
  WinChanged();
  if (!parent) RaiseWindow(w);
  return w;
}

// Sends WM_GETMINMAXINFO and holds a sizable window's size within the
// tracking limits it answers. False when the window is gone.
bool ApplyMinMaxInfo(HWND h, DWORD style, int* width, int* height) {
  Window* w = WinGet(h);
  MINMAXINFO mmi;
  // The defaults are filled in first, so a procedure that leaves the structure alone gets them as
  // its limits.
  DefaultMinMaxInfo(w, &mmi);
  SendMessage(h, WM_GETMINMAXINFO, 0, LPARAM(&mmi));
  if (!WinGet(h)) return false;
  // Other windows receive the message but keep their size. The upper bound is raised to at least
  // the lower, because std::clamp is undefined otherwise: with a minimum of 100 and a maximum of
  // 50, a width of 300 becomes 100.
  if (style & WS_THICKFRAME) {
    int minX = mmi.ptMinTrackSize.x, minY = mmi.ptMinTrackSize.y;
    *width = std::clamp(*width, minX, std::max(minX, int(mmi.ptMaxTrackSize.x)));
    *height = std::clamp(*height, minY, std::max(minY, int(mmi.ptMaxTrackSize.y)));
  }
  return true;
}

// Frees a window whose WM_NCCREATE failed: nothing is left behind, and the
// procedure hears no more of it.
void DiscardUncreated(HWND h) {
  Window* w = WinGet(h);
  if (!w) return;
  InputWindowGoing(w, true);
  // The procedure may have made child windows during WM_NCCREATE; they go without messages too.
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) FreeTree(c, false);
  if ((w = WinGet(h))) FreeRecord(w);
}

// WM_SIZE and WM_MOVE with the new window's client size and its position in
// the parent it was created in (0: the screen), then WM_PARENTNOTIFY to a
// child's parent. False when the window is gone.
bool AnnounceCreated(HWND h, HWND parent, bool child, DWORD exStyle) {
  RECT client;
  GetClientRect(h, &client);
  SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELONG(client.right, client.bottom));
  Window* w = WinGet(h);
  if (!w) return false;
  // The client origin is in screen coordinates. At 130,90 inside a parent whose client area starts
  // at 100,50, WM_MOVE reports 30,40.
  POINT origin{w->client.left, w->client.top};
  if (parent) ScreenToClient(parent, &origin);
  SendMessage(h, WM_MOVE, 0, MAKELONG(origin.x, origin.y));
  if (!(w = WinGet(h))) return false;
  if (child && !(exStyle & WS_EX_NOPARENTNOTIFY)) {
    SendMessage(w->parent, WM_PARENTNOTIFY, WM_CREATE, MAKELONG(h, w->id));
    if (!WinGet(h)) return false;
  }
  return true;
}

// Shows a window created with WS_VISIBLE, maximised or minimised as its
// style asks. False when the window is gone.
bool ShowCreated(HWND h, DWORD style) {
  int cmd = SW_SHOW;
  // With both bits set the window is minimised, since that test comes last.
  if (style & WS_MAXIMIZE) cmd = SW_SHOWMAXIMIZED;
  if (style & WS_MINIMIZE) cmd = SW_SHOWMINIMIZED;
  if (style & (WS_MAXIMIZE | WS_MINIMIZE)) {
    // The bits come off so that ShowWindow meets a window in its normal state and makes the change
    // itself. WinGet is not null here because AnnounceCreated has just found the window and
    // nothing has run since.
    WinGet(h)->style &= ~DWORD(WS_MAXIMIZE | WS_MINIMIZE);
    WinChanged();
  }
  ShowWindow(h, cmd);
  return WinGet(h) != nullptr;
}

}  // namespace

// Creates a window: WM_GETMINMAXINFO (framed top-level windows),
// WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_PARENTNOTIFY,
// then shows it when WS_VISIBLE is set. A 0 from WM_NCCREATE leaves nothing;
// -1 from WM_CREATE destroys the window again. Both return 0.
HWND WINAPI CreateWindowEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName,
                           DWORD dwStyle, int x, int y, int nWidth, int nHeight,
                           HWND hwndParent, HMENU hmenu, HINSTANCE hinst, void FAR* lpvParam) {
  WindowClass* cls = FindClass(lpszClassName, hinst);
  if (!cls) {
    std::fprintf(stderr, "win16: CreateWindow: no window class %s\n",
                 IS_INTRESOURCE(lpszClassName) ? "(atom)" : lpszClassName);
    return 0;
  }
  bool child = (dwStyle & WS_CHILD) != 0;
  Window* parent;
  Window* owner;
  if (!FindParentAndOwner(child, hwndParent, &parent, &owner)) return 0;
  // A window that is neither child nor popup is overlapped, and gets a caption and sibling
  // clipping even if the caller asked for neither.
  bool overlapped = !child && !(dwStyle & WS_POPUP);
  if (overlapped) dwStyle |= WS_CLIPSIBLINGS | WS_CAPTION;
  DefaultPlacement(overlapped, &x, &y, &nWidth, &nHeight);

  Window* w = NewWindowRecord(cls, hinst, dwStyle, dwExStyle, parent, owner, hmenu);
  if (!w) return 0;
  HWND h = w->hwnd;
  // Framed top-level windows learn their limits first.
  if (!child && ((dwStyle & WS_THICKFRAME) || overlapped)) {
    if (!ApplyMinMaxInfo(h, dwStyle, &nWidth, &nHeight)) return 0;
    w = WinGet(h);
  }
  // A child's position is relative to its parent's client area, while records hold screen
  // coordinates: 10,20 in a parent whose client area starts at 100,50 becomes 110,70.
  RECT rc{INT16(x), INT16(y), INT16(x + nWidth), INT16(y + nHeight)};
  if (parent) OffsetRect(&rc, parent->client.left, parent->client.top);
  w->window = rc;
  // The client area equals the whole window for now; PlaceWindow lays the window out once
  // WM_NCCREATE has succeeded.
  w->client = rc;
  WinChanged();

  // One structure serves WM_NCCREATE and WM_CREATE. It carries the size after limits and the style
  // as amended above, with WS_VISIBLE still in it although the record lacks that bit. The title is
  // passed on here and not stored by this function.
  CREATESTRUCT cs;
  cs.lpCreateParams = lpvParam;
  cs.hInstance = hinst;
  cs.hMenu = hmenu;
  cs.hwndParent = hwndParent;
  cs.cy = INT16(nHeight);
  cs.cx = INT16(nWidth);
  cs.y = INT16(y);
  cs.x = INT16(x);
  cs.style = LONG(dwStyle);
  cs.lpszName = lpszWindowName;
  cs.lpszClass = lpszClassName;
  cs.dwExStyle = dwExStyle;

  if (!SendMessage(h, WM_NCCREATE, 0, LPARAM(&cs))) {
    DiscardUncreated(h);
    return 0;
  }
  if (!(w = WinGet(h))) return 0;
  w->created = true;
  PlaceWindow(w, w->window, true);
  if (!WinGet(h)) return 0;

  if (SendMessage(h, WM_CREATE, 0, LPARAM(&cs)) == -1) {
    // Unlike a refused WM_NCCREATE, this is a full destruction, so the procedure also gets
    // WM_DESTROY and WM_NCDESTROY. The lookup covers a window already destroyed by its own
    // handler.
    if ((w = WinGet(h))) DestroyWindowTree(w, true);
    return 0;
  }
  if (!WinGet(h) || !AnnounceCreated(h, parent ? parent->hwnd : 0, child, dwExStyle)) return 0;
  if ((dwStyle & WS_VISIBLE) && !ShowCreated(h, dwStyle)) return 0;
  return h;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
  Window* w = WinGet(hwnd);
  // A window already on its way out gives FALSE, so a handler cannot start its destruction twice.
  if (!w || hwnd == WinDesktopHandle() || w->destroying) return FALSE;
  DestroyWindowTree(w, true);
  return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd) { return hwnd && WinGet(hwnd) != nullptr; }

BOOL WINAPI IsWindowVisible(HWND hwnd) {
  Window* w = WinGet(hwnd);
  return w && WinIsReallyVisible(w);
}

// Looks at the window's own style alone: a child of a disabled window still counts as enabled.
BOOL WINAPI IsWindowEnabled(HWND hwnd) {
  Window* w = WinGet(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL WINAPI EnableWindow(HWND hwnd, BOOL fEnable) {
  Window* w = WinGet(hwnd);
  if (!w) return FALSE;
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  // Nothing changes and no WM_ENABLE is sent when the window is already in the state asked for.
  // The result tells whether it was disabled before, not whether the call succeeded.
  if (bool(fEnable) == !wasDisabled) return wasDisabled;
  if (fEnable) {
    w->style &= ~DWORD(WS_DISABLED);
  } else {
    w->style |= WS_DISABLED;
    // A disabled window keeps neither the focus nor the capture.
    HWND focus = FocusHandle();
    if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(0);
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  SendMessage(hwnd, WM_ENABLE, fEnable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL WINAPI IsIconic(HWND hwnd) {
  Window* w = WinGet(hwnd);
  return w && (w->style & WS_MINIMIZE);
}

BOOL WINAPI IsZoomed(HWND hwnd) {
  Window* w = WinGet(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}

// Climbs from hwnd, so any depth counts, but a window is not its own child. The desktop's handle
// gives FALSE even for top-level windows, because their parent is stored as 0.
BOOL WINAPI IsChild(HWND hwndParent, HWND hwnd) {
  Window* w = WinGet(hwnd);
  while (w && w->parent) {
    if (w->parent == hwndParent) return TRUE;
    w = WinGet(w->parent);
  }
  return FALSE;
}

// The parent of a child window, the owner of a top-level one.
HWND WINAPI GetParent(HWND hwnd) {
  Window* w = WinGet(hwnd);
  if (!w) return 0;
  return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND WINAPI SetParent(HWND hwndChild, HWND hwndNewParent) {
  Window* w = WinGet(hwndChild);
  Window* np = hwndNewParent ? WinGet(hwndNewParent) : WinDesktop();
  // Moving a window into itself or one of its descendants would close a loop in the tree, and
  // walks up the parents would not end.
  if (!w || !np || w == np || IsChild(hwndChild, hwndNewParent)) return 0;
  HWND old = w->parent;
  // The window keeps its offset from the container's client area: at 130,90 with the old client
  // area at 100,50 the offset is 30,40, so a new one at 300,200 puts it at 330,240.
  POINT pos{w->window.left, w->window.top};
  Window* oldContainer = old ? WinGet(old) : WinDesktop();
  if (oldContainer) {
    pos.x = INT16(pos.x - oldContainer->client.left);
    pos.y = INT16(pos.y - oldContainer->client.top);
  }
  if (w->style & WS_VISIBLE) ExposeScreen(w->window);
  Unlink(w);
  w->parent = (np == WinDesktop()) ? 0 : np->hwnd;
  np->children.insert(np->children.begin(), hwndChild);
  WinChanged();
  RECT rc{INT16(np->client.left + pos.x), INT16(np->client.top + pos.y),
          INT16(np->client.left + pos.x + (w->window.right - w->window.left)),
          INT16(np->client.top + pos.y + (w->window.bottom - w->window.top))};
  PlaceWindow(w, rc, false);
  if (w->style & WS_VISIBLE) InvalidateWhole(w);
  // A former top-level window returns the desktop's handle, which keeps 0 for failure.
  return old ? old : WinDesktopHandle();
}

HWND WINAPI GetWindow(HWND hwnd, UINT fuRel) {
  Window* w = WinGet(hwnd);
  if (!w) return 0;
  if (fuRel == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  if (fuRel == GW_OWNER) return w->owner;
  const std::vector<HWND>& sibs = WinChildren(w->parent ? WinGet(w->parent) : WinDesktop());
  if (sibs.empty()) return 0;
  auto it = std::find(sibs.begin(), sibs.end(), hwnd);
  switch (fuRel) {
    case GW_HWNDFIRST: return sibs.front();
    case GW_HWNDLAST: return sibs.back();
    // The end test comes first because a handle missing from the list has no neighbour to step to.
    case GW_HWNDNEXT: return (it == sibs.end() || it + 1 == sibs.end()) ? 0 : *(it + 1);
    case GW_HWNDPREV: return (it == sibs.end() || it == sibs.begin()) ? 0 : *(it - 1);
    default: return 0;
  }
}

HWND WINAPI GetTopWindow(HWND hwnd) {
  const std::vector<HWND>& kids = WinChildren(hwnd ? WinGet(hwnd) : WinDesktop());
  return kids.empty() ? 0 : kids.front();
}

HWND WINAPI GetNextWindow(HWND hwnd, UINT fuFlag) { return GetWindow(hwnd, fuFlag); }

HWND WINAPI GetDesktopWindow() { return WinDesktopHandle(); }

HTASK WINAPI GetWindowTask(HWND hwnd) {
  Window* w = WinGet(hwnd);
  return w ? w->task : 0;
}

// Searches top-level windows from the top down, and a null class or title matches anything. Titles
// are read from the records and not through WM_GETTEXT, so no procedure runs that could change the
// list during the walk.
HWND WINAPI FindWindow(LPCSTR lpszClassName, LPCSTR lpszTitle) {
  for (HWND h : WinDesktop()->children) {
    Window* w = WinGet(h);
    if (!w || w->destroying) continue;
    if (lpszClassName) {
      if (IS_INTRESOURCE(lpszClassName)) {
        if (w->cls->atom != WORD(std::uintptr_t(lpszClassName))) continue;
      } else if (lstrcmpi(w->cls->name.c_str(), lpszClassName) != 0) {
        continue;
      }
    }
    if (lpszTitle && lstrcmpi(w->text.c_str(), lpszTitle) != 0) continue;
    return h;
  }
  return 0;
}

void WINAPI SetWindowText(HWND hwnd, LPCSTR lpsz) {
  SendMessage(hwnd, WM_SETTEXT, 0, LPARAM(lpsz ? lpsz : ""));
}

int WINAPI GetWindowText(HWND hwnd, LPSTR lpsz, int cbMax) {
  if (!lpsz || cbMax <= 0) return 0;
  // Leaves an empty string if the window does not exist or its procedure writes nothing.
  lpsz[0] = '\0';
  if (!WinGet(hwnd)) return 0;
  return int(SendMessage(hwnd, WM_GETTEXT, WPARAM(cbMax), LPARAM(lpsz)));
}

int WINAPI GetWindowTextLength(HWND hwnd) {
  if (!WinGet(hwnd)) return 0;
  return int(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

WORD WINAPI GetWindowWord(HWND hwnd, int nOffset) {
  Window* w = WinGet(hwnd);
  if (!w) return 0;
  switch (nOffset) {
    case GWW_HINSTANCE: return w->hInstance;
    case GWW_HWNDPARENT: return (w->style & WS_CHILD) ? w->parent : w->owner;
    case GWW_ID: return w->id;
    default: break;
  }
  // The sign is tested first because -2 converted to size_t and increased by 2 wraps round to 0
  // and would pass the size test. With 4 extra bytes, 2 is the last offset that fits.
  if (nOffset < 0 || std::size_t(nOffset) + 2 > w->extra.size()) return 0;
  // The low byte comes first: bytes 0x34, 0x12 read as 0x1234.
  return WORD(w->extra[std::size_t(nOffset)] | (w->extra[std::size_t(nOffset) + 1] << 8));
}

WORD WINAPI SetWindowWord(HWND hwnd, int nOffset, WORD nVal) {
  Window* w = WinGet(hwnd);
  if (!w) return 0;
  WORD old = GetWindowWord(hwnd, nOffset);
  switch (nOffset) {
    case GWW_HINSTANCE: w->hInstance = nVal; return old;
    case GWW_ID: w->id = nVal; return old;
    case GWW_HWNDPARENT:
      // A child's parent stays as it is, and the call still returns it; SetParent is what moves a
      // child.
      if (!(w->style & WS_CHILD)) w->owner = nVal;
      return old;
    default: break;
  }
  if (nOffset < 0 || std::size_t(nOffset) + 2 > w->extra.size()) return 0;
  w->extra[std::size_t(nOffset)] = BYTE(nVal & 0xFF);
  w->extra[std::size_t(nOffset) + 1] = BYTE(nVal >> 8);
  return old;
}

LONG WINAPI GetWindowLong(HWND hwnd, int nOffset) {
  Window* w = WinGet(hwnd);
  if (!w) return 0;
  switch (nOffset) {
    case GWL_STYLE: return LONG(w->style);
    case GWL_EXSTYLE: return LONG(w->exStyle);
    case GWL_WNDPROC: return 0;  // see GetWindowProc
    default: break;
  }
  if (nOffset < 0 || std::size_t(nOffset) + 4 > w->extra.size()) return 0;
  std::size_t k = std::size_t(nOffset);
  // Each byte is widened to DWORD before the shift, so a top byte of 0x80 or more does not run
  // into the sign bit of an int.
  return LONG(DWORD(w->extra[k]) | (DWORD(w->extra[k + 1]) << 8) | (DWORD(w->extra[k + 2]) << 16) |
              (DWORD(w->extra[k + 3]) << 24));
}

LONG WINAPI SetWindowLong(HWND hwnd, int nOffset, LONG nVal) {
  Window* w = WinGet(hwnd);
  if (!w) return 0;
  LONG old = GetWindowLong(hwnd, nOffset);
  switch (nOffset) {
    // The style is stored as given: nothing is sent to the window or repainted here.
    case GWL_STYLE: w->style = DWORD(nVal); WinChanged(); return old;
    case GWL_EXSTYLE: w->exStyle = DWORD(nVal); return old;
    case GWL_WNDPROC:
      std::fprintf(stderr, "win16: SetWindowLong(GWL_WNDPROC) cannot hold an address; use SetWindowProc\n");
      return 0;
    default: break;
  }
  if (nOffset < 0 || std::size_t(nOffset) + 4 > w->extra.size()) return 0;
  std::size_t k = std::size_t(nOffset);
  DWORD v = DWORD(nVal);
  // Stores the low byte first, as GetWindowLong reads it: 0x12345678 becomes 0x78, 0x56, 0x34,
  // 0x12.
  for (int i = 0; i < 4; ++i) w->extra[k + std::size_t(i)] = BYTE(v >> (8 * i));
  return old;
}

WNDPROC WINAPI GetWindowProc(HWND hwnd) {
  Window* w = WinGet(hwnd);
  return w ? w->proc : nullptr;
}

WNDPROC WINAPI SetWindowProc(HWND hwnd, WNDPROC proc) {
  Window* w = WinGet(hwnd);
  // A null procedure is refused, so the old one stays in place. Otherwise the old one is returned,
  // for the new procedure to pass messages on to.
  if (!w || !proc) return nullptr;
  WNDPROC old = w->proc;
  w->proc = proc;
  return old;
}

int WINAPI GetDlgCtrlID(HWND hwnd) {
  Window* w = WinGet(hwnd);
  // The id field of other windows was filled from the menu handle at creation, so it is not
  // reported as a control's number.
  return (w && (w->style & WS_CHILD)) ? w->id : 0;
}

HWND WINAPI GetDlgItem(HWND hwndDlg, int idControl) {
  Window* w = WinGet(hwndDlg);
  if (!w) return 0;
  for (HWND c : w->children) {
    Window* cw = WinGet(c);
    // Searches direct children alone, and the topmost wins when several share a number. The number
    // is cut to 16 bits like the stored one, so -1 finds a control with id 0xFFFF.
    if (cw && cw->id == WORD(idControl)) return c;
  }
  return 0;
}
