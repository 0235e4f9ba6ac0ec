// Window positions: the non-client layout of the Windows 3.1 frames,
// SetWindowPos and ShowWindow (normal, maximized, minimized, hidden), the
// z-order, coordinate conversion and the windows at a point.
#include <algorithm>
#include <cstdio>

#include "gdi/screen.h"
#include "user/queue.h"
#include "win16/screenstate.h"

namespace win16 {

namespace {

// The rectangle of a minimized window: an icon on the bottom row of the
// screen (or of the parent's client area), placed by count.
RECT IconRect(Window* w) {
  Window* container = w->parent ? WinGet(w->parent) : WinDesktop();
  int spacing = GetSystemMetrics(SM_CXICONSPACING);
  int cx = GetSystemMetrics(SM_CXICON);
  int cy = GetSystemMetrics(SM_CYICON);
  int slot = 0;
  for (HWND s : container->children) {
    Window* o = WinGet(s);
    if (o && o != w && (o->style & WS_MINIMIZE)) ++slot;
  }
  int x = container->client.left + slot * spacing + (spacing - cx) / 2;
  int y = container->client.bottom - cy - (spacing - cx) / 2;
  return RECT{INT16(x), INT16(y), INT16(x + cx), INT16(y + cy)};
}

// The maximized rectangle (screen coordinates) from WM_GETMINMAXINFO.
RECT MaximizedRect(Window* w) {
  MINMAXINFO mmi;
  DefaultMinMaxInfo(w, &mmi);
  SendMessage(w->hwnd, WM_GETMINMAXINFO, 0, LPARAM(&mmi));
  Window* container = w->parent ? WinGet(w->parent) : WinDesktop();
  int x = mmi.ptMaxPosition.x + (container ? container->client.left : 0);
  int y = mmi.ptMaxPosition.y + (container ? container->client.top : 0);
  return RECT{INT16(x), INT16(y), INT16(x + mmi.ptMaxSize.x), INT16(y + mmi.ptMaxSize.y)};
}

void OffsetTree(Window* w, int dx, int dy) {
  for (HWND c : w->children) {
    Window* cw = WinGet(c);
    if (!cw) continue;
    OffsetRect(&cw->window, dx, dy);
    OffsetRect(&cw->client, dx, dy);
    if (cw->haveNormal) OffsetRect(&cw->normal, dx, dy);
    OffsetTree(cw, dx, dy);
  }
  WinChanged();
}

Window* DeepestAt(Window* w, int x, int y, bool skipDisabled) {
  for (HWND c : w->children) {
    Window* cw = WinGet(c);
    if (!cw || !(cw->style & WS_VISIBLE)) continue;
    POINT pt{INT16(x), INT16(y)};
    if (!PtInRect(&cw->window, pt)) continue;
    if (skipDisabled && (cw->style & WS_DISABLED)) return w;
    if (PtInRect(&cw->client, pt) && !(cw->style & WS_MINIMIZE)) return DeepestAt(cw, x, y, skipDisabled);
    return cw;
  }
  return w;
}

}  // namespace

int ScreenWidth() {
  int w = 640;
  Win16GetScreenSize(&w, nullptr);
  return w;
}
int ScreenHeight() {
  int h = 480;
  Win16GetScreenSize(nullptr, &h);
  return h;
}
// A reset screen has the mouse cursor at its centre, as Windows starts it
// (ConfigureScreen does the same for a new size).
void ScreenReset() {
  ScreenResetSize();
  SetCursorPos(ScreenWidth() / 2, ScreenHeight() / 2);
}

FrameKind WinFrameKind(DWORD style, DWORD exStyle) {
  if (exStyle & WS_EX_DLGMODALFRAME) return FrameKind::DialogFrame;
  if (style & WS_THICKFRAME) return FrameKind::ThickFrame;
  if ((style & WS_CAPTION) == WS_DLGFRAME) return FrameKind::DialogFrame;
  if (style & WS_BORDER) return FrameKind::Border;
  return FrameKind::None;
}

bool WinHasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

int FrameWidth(FrameKind k) {
  switch (k) {
    case FrameKind::Border: return GetSystemMetrics(SM_CXBORDER);
    case FrameKind::DialogFrame: return GetSystemMetrics(SM_CXDLGFRAME);
    case FrameKind::ThickFrame: return GetSystemMetrics(SM_CXFRAME);
    default: return 0;
  }
}

int FrameHeight(FrameKind k) {
  switch (k) {
    case FrameKind::Border: return GetSystemMetrics(SM_CYBORDER);
    case FrameKind::DialogFrame: return GetSystemMetrics(SM_CYDLGFRAME);
    case FrameKind::ThickFrame: return GetSystemMetrics(SM_CYFRAME);
    default: return 0;
  }
}

// The client area inside a window rectangle: the frame, the caption (whose
// lower edge is drawn on the frame's line), and the scroll bars (which
// overlap the border by one pixel).
RECT DefaultClientRect(const RECT& windowRect, DWORD style, DWORD exStyle, bool minimized) {
  RECT rc = windowRect;
  if (minimized) return rc;
  FrameKind k = WinFrameKind(style, exStyle);
  InflateRect(&rc, -FrameWidth(k), -FrameHeight(k));
  if (WinHasCaption(style)) rc.top = INT16(rc.top + GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER));
  if (style & WS_VSCROLL) rc.right = INT16(rc.right - (GetSystemMetrics(SM_CXVSCROLL) - GetSystemMetrics(SM_CXBORDER)));
  if (style & WS_HSCROLL) rc.bottom = INT16(rc.bottom - (GetSystemMetrics(SM_CYHSCROLL) - GetSystemMetrics(SM_CYBORDER)));
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  return rc;
}

void DefaultMinMaxInfo(Window* w, MINMAXINFO* mmi) {
  Window* container = w->parent ? WinGet(w->parent) : WinDesktop();
  int cw = container->client.right - container->client.left;
  int ch = container->client.bottom - container->client.top;
  FrameKind k = WinFrameKind(w->style, w->exStyle);
  int fx = FrameWidth(k);
  int fy = FrameHeight(k);
  mmi->ptReserved = POINT{0, 0};
  mmi->ptMaxSize = POINT{INT16(cw + 2 * fx), INT16(ch + 2 * fy)};
  mmi->ptMaxPosition = POINT{INT16(-fx), INT16(-fy)};
  mmi->ptMinTrackSize = POINT{INT16(GetSystemMetrics(SM_CXMINTRACK)), INT16(GetSystemMetrics(SM_CYMINTRACK))};
  mmi->ptMaxTrackSize = POINT{INT16(ScreenWidth() + 2 * fx), INT16(ScreenHeight() + 2 * fy)};
}

LRESULT DefaultHitTest(Window* w, int x, int y) {
  POINT pt{INT16(x), INT16(y)};
  if (!PtInRect(&w->window, pt)) return HTNOWHERE;
  if (w->style & WS_MINIMIZE) return HTCAPTION;
  if (PtInRect(&w->client, pt)) return HTCLIENT;
  RECT rc = w->window;
  FrameKind k = WinFrameKind(w->style, w->exStyle);
  if (k == FrameKind::ThickFrame) {
    int fx = FrameWidth(k);
    int fy = FrameHeight(k);
    int corner = GetSystemMetrics(SM_CXSIZE);
    bool left = x < rc.left + fx, right = x >= rc.right - fx;
    bool top = y < rc.top + fy, bottom = y >= rc.bottom - fy;
    bool nearLeft = x < rc.left + corner, nearRight = x >= rc.right - corner;
    bool nearTop = y < rc.top + corner, nearBottom = y >= rc.bottom - corner;
    if (top) return nearLeft ? HTTOPLEFT : nearRight ? HTTOPRIGHT : HTTOP;
    if (bottom) return nearLeft ? HTBOTTOMLEFT : nearRight ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left) return nearTop ? HTTOPLEFT : nearBottom ? HTBOTTOMLEFT : HTLEFT;
    if (right) return nearTop ? HTTOPRIGHT : nearBottom ? HTBOTTOMRIGHT : HTRIGHT;
  }
  InflateRect(&rc, -FrameWidth(k), -FrameHeight(k));
  if (WinHasCaption(w->style)) {
    int captionBottom = rc.top + GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
    if (y < captionBottom) {
      int size = GetSystemMetrics(SM_CXSIZE);
      if ((w->style & WS_SYSMENU) && x < rc.left + size) return HTSYSMENU;
      int right = rc.right;
      if (w->style & WS_MAXIMIZEBOX) {
        if (x >= right - size) return HTMAXBUTTON;
        right -= size;
      }
      if (w->style & WS_MINIMIZEBOX) {
        if (x >= right - size && x < right) return HTMINBUTTON;
      }
      return HTCAPTION;
    }
  }
  if ((w->style & WS_VSCROLL) && x >= w->client.right) return HTVSCROLL;
  if ((w->style & WS_HSCROLL) && y >= w->client.bottom) return HTHSCROLL;
  return HTBORDER;
}

RECT RectInParent(const Window* w) {
  RECT rc = w->window;
  if (w->parent) {
    const Window* p = WinGet(w->parent);
    if (p) OffsetRect(&rc, -p->client.left, -p->client.top);
  }
  return rc;
}

// Sets the window rectangle and computes the client rectangle, asking the
// window (WM_NCCALCSIZE in parent coordinates) when sendCalcSize.
void PlaceWindow(Window* w, const RECT& screenRect, bool sendCalcSize) {
  RECT oldClient = w->client;
  WinChanged();
  w->window = screenRect;
  RECT client;
  if (sendCalcSize) {
    RECT inParent = RectInParent(w);
    HWND h = w->hwnd;
    SendMessage(h, WM_NCCALCSIZE, FALSE, LPARAM(&inParent));
    w = WinGet(h);
    if (!w) return;
    client = inParent;
    if (w->parent) {
      Window* p = WinGet(w->parent);
      if (p) OffsetRect(&client, p->client.left, p->client.top);
    }
  } else {
    client = DefaultClientRect(w->window, w->style, w->exStyle, (w->style & WS_MINIMIZE) != 0);
  }
  w->client = client;
  WinChanged();
  int dx = client.left - oldClient.left;
  int dy = client.top - oldClient.top;
  if (dx || dy) OffsetTree(w, dx, dy);
}

void RaiseWindow(Window* w) {
  Window* container = w->parent ? WinGet(w->parent) : WinDesktop();
  if (!container) return;
  auto& v = container->children;
  v.erase(std::remove(v.begin(), v.end(), w->hwnd), v.end());
  v.insert(v.begin(), w->hwnd);
  WinChanged();
  if (w->parent) return;
  // Owned windows stay above their owner, in their present order.
  std::vector<HWND> owned;
  for (HWND h : v) {
    Window* o = WinGet(h);
    if (o && o->owner == w->hwnd) owned.push_back(h);
  }
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    if (Window* o = WinGet(*it)) RaiseWindow(o);
  }
}

Window* WinAtPoint(int x, int y, bool skipDisabled) {
  Window* d = WinDesktop();
  Window* w = DeepestAt(d, x, y, skipDisabled);
  return w == d ? nullptr : w;
}

// The visible part of a window on the screen, for clipping.
Region WinVisibleRegion(const Window* w, bool clientOnly, bool clipChildren) {
  Region rgn;
  if (!w) return rgn;
  BYTE kind = BYTE((clientOnly ? 1 : 0) | (clipChildren ? 2 : 0));
  if (w->visibleAt == gWindowChanges && w->visibleKind == kind) return w->visibleKept;
  if (!WinIsReallyVisible(w)) return rgn;
  rgn.Set(clientOnly ? w->client : w->window);
  // Inside every ancestor's client area, below the siblings above each.
  const Window* cur = w;
  while (cur) {
    const Window* container = cur->parent ? WinGet(cur->parent) : WinDesktop();
    if (!container) break;
    rgn.Intersect(container->client);
    for (HWND s : container->children) {
      if (s == cur->hwnd) break;
      const Window* sw = WinGet(s);
      if (sw && (sw->style & WS_VISIBLE)) rgn.Subtract(sw->window);
    }
    if (!cur->parent) break;
    cur = container;
  }
  if (clipChildren) {
    for (HWND c : w->children) {
      const Window* cw = WinGet(c);
      if (cw && (cw->style & WS_VISIBLE)) rgn.Subtract(cw->window);
    }
  }
  w->visibleKept = rgn;
  w->visibleAt = gWindowChanges;
  w->visibleKind = kind;
  return rgn;
}

}  // namespace win16

using namespace win16;

namespace {

// The position asked for, in parent coordinates, with what the flags keep
// taken from the window as it is; showing a shown window or hiding a hidden
// one is no change.
WINDOWPOS AskedPosition(Window* w, HWND hwndInsertAfter, int x, int y, int cx, int cy, UINT fuFlags) {
  RECT cur = RectInParent(w);
  WINDOWPOS wp;
  wp.hwnd = w->hwnd;
  wp.hwndInsertAfter = hwndInsertAfter;
  wp.x = INT16((fuFlags & SWP_NOMOVE) ? cur.left : x);
  wp.y = INT16((fuFlags & SWP_NOMOVE) ? cur.top : y);
  wp.cx = INT16((fuFlags & SWP_NOSIZE) ? cur.right - cur.left : std::max(cx, 0));
  wp.cy = INT16((fuFlags & SWP_NOSIZE) ? cur.bottom - cur.top : std::max(cy, 0));
  wp.flags = fuFlags;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  if ((fuFlags & SWP_SHOWWINDOW) && wasVisible) wp.flags &= ~UINT(SWP_SHOWWINDOW);
  if ((fuFlags & SWP_HIDEWINDOW) && !wasVisible) wp.flags &= ~UINT(SWP_HIDEWINDOW);
  return wp;
}

// Puts the window at the top or bottom of its siblings or after the one
// named. True when it came to the top from somewhere else.
bool Reorder(Window* w, HWND after) {
  HWND hwnd = w->hwnd;
  Window* container = w->parent ? WinGet(w->parent) : WinDesktop();
  auto& v = container->children;
  if (after == HWND_TOP || after == HWND_TOPMOST) {
    bool raised = v.empty() || v.front() != hwnd;
    RaiseWindow(w);
    return raised;
  }
  if (after == HWND_BOTTOM || after == HWND_NOTOPMOST) {
    v.erase(std::remove(v.begin(), v.end(), hwnd), v.end());
    v.push_back(hwnd);
  } else if (after != hwnd && std::find(v.begin(), v.end(), after) != v.end()) {
    v.erase(std::remove(v.begin(), v.end(), hwnd), v.end());
    v.insert(std::find(v.begin(), v.end(), after) + 1, hwnd);
  }
  WinChanged();
  return false;
}

// A hidden top-level window passes on the activation; a hidden child gives
// the focus it holds to its parent.
void LeaveHidden(Window* w) {
  if (!(w->style & WS_CHILD)) {
    InputWindowHidden(w);
    return;
  }
  HWND focus = FocusHandle();
  if (focus && (focus == w->hwnd || IsChild(w->hwnd, focus))) SetFocus(w->parent);
}

}  // namespace

// Moves, sizes, reorders, shows or hides a window: WM_WINDOWPOSCHANGING,
// WM_NCCALCSIZE when the size or place changes, WM_WINDOWPOSCHANGED (whose
// default sends WM_MOVE and WM_SIZE), and activation of a top-level window
// that is shown or raised unless SWP_NOACTIVATE.
BOOL WINAPI SetWindowPos(HWND hwnd, HWND hwndInsertAfter, int x, int y, int cx, int cy,
                         UINT fuFlags) {
  Window* w = WinGet(hwnd);
  if (!w || hwnd == WinDesktopHandle()) return FALSE;
  WINDOWPOS wp = AskedPosition(w, hwndInsertAfter, x, y, cx, cy, fuFlags);
  SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, LPARAM(&wp));
  if (!(w = WinGet(hwnd))) return FALSE;

  RECT oldWindow = w->window;
  bool oldReally = WinIsReallyVisible(w);
  RECT target{wp.x, wp.y, INT16(wp.x + wp.cx), INT16(wp.y + wp.cy)};
  if (w->parent) {
    Window* p = WinGet(w->parent);
    if (p) OffsetRect(&target, p->client.left, p->client.top);
  }
  bool moved = target.left != oldWindow.left || target.top != oldWindow.top;
  bool sized = (target.right - target.left) != (oldWindow.right - oldWindow.left) ||
               (target.bottom - target.top) != (oldWindow.bottom - oldWindow.top);
  if (moved || sized || (wp.flags & SWP_FRAMECHANGED)) {
    PlaceWindow(w, target, true);
    if (!(w = WinGet(hwnd))) return FALSE;
  }
  // A window that only comes up among its siblings paints what it did not
  // show before (what it showed is on the screen already).
  bool reordering = !(wp.flags & SWP_NOZORDER);
  bool onlyRaised = reordering && oldReally && !moved && !sized &&
                    !(wp.flags & (SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_HIDEWINDOW));
  Region shownBefore;
  if (onlyRaised) shownBefore = WinVisibleRegion(w, false, false);
  bool raised = reordering && Reorder(w, wp.hwndInsertAfter);
  if (wp.flags & SWP_SHOWWINDOW) {
    w->style |= WS_VISIBLE;
    w->everShown = true;
    WinChanged();
    PaintMaybeAnywhere();
  }
  if (wp.flags & SWP_HIDEWINDOW) {
    w->style &= ~DWORD(WS_VISIBLE);
    WinChanged();
  }
  bool nowReally = WinIsReallyVisible(w);

  // What was uncovered is painted by the windows beneath; what the window
  // now shows is painted by it.
  if (oldReally && (!nowReally || moved || sized)) ExposeScreen(oldWindow);
  if (nowReally && !(wp.flags & SWP_NOREDRAW) && onlyRaised && raised) {
    Region gained = WinVisibleRegion(w, false, false);
    gained.Subtract(shownBefore);
    ExposeWindowArea(w, gained);
  } else if (nowReally && !(wp.flags & SWP_NOREDRAW) &&
             (!oldReally || moved || sized || raised || (wp.flags & SWP_FRAMECHANGED))) {
    InvalidateWhole(w);
  }
  bool topLevel = !(w->style & WS_CHILD);
  if (wp.flags & SWP_HIDEWINDOW) {
    LeaveHidden(w);
    if (!(w = WinGet(hwnd))) return TRUE;
  }
  SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, LPARAM(&wp));
  if (!(w = WinGet(hwnd))) return TRUE;
  if (topLevel && nowReally && !(wp.flags & SWP_NOACTIVATE) &&
      ((wp.flags & SWP_SHOWWINDOW) || raised || !(wp.flags & SWP_NOZORDER)) &&
      !(w->style & WS_DISABLED) && ActiveWindowHandle() != hwnd) {
    ActivateWindow(w, WA_ACTIVE);
  }
  return TRUE;
}

namespace {

// What a show command does to a window besides showing it.
struct ShowChange {
  RECT target;            // the window rectangle it takes, in screen coordinates
  bool setRect = false;   // it is maximised, minimised or restored
  bool activate = false;
};

// Remembers the rectangle a restore goes back to, unless the window is
// maximised or minimised already.
void RememberNormal(Window* w) {
  if (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) return;
  w->normal = w->window;
  w->haveNormal = true;
}

// Maximises, minimises or restores the window's state as the command asks
// and says where it goes and whether it activates. False for an unknown
// command, or when the window went away.
bool PlanShow(HWND hwnd, int nCmdShow, ShowChange* c) {
  Window* w = WinGet(hwnd);
  switch (nCmdShow) {
    case SW_SHOWMAXIMIZED:
      if (!(w->style & WS_MAXIMIZE)) {
        RememberNormal(w);
        w->style = (w->style & ~DWORD(WS_MINIMIZE)) | WS_MAXIMIZE; WinChanged();
        c->target = MaximizedRect(w);
        if (!WinGet(hwnd)) return false;
        c->setRect = true;
      }
      return true;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      if (!(w->style & WS_MINIMIZE)) {
        RememberNormal(w);
        w->style = (w->style & ~DWORD(WS_MAXIMIZE)) | WS_MINIMIZE; WinChanged();
        c->target = IconRect(w);
        c->setRect = true;
      }
      if (nCmdShow != SW_SHOWMINIMIZED) c->activate = false;
      return true;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWNOACTIVATE:
      if (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) {
        w->style &= ~DWORD(WS_MAXIMIZE | WS_MINIMIZE); WinChanged();
        if (w->haveNormal) c->target = w->normal;
        c->setRect = true;
      }
      if (nCmdShow == SW_SHOWNOACTIVATE) c->activate = false;
      return true;
    case SW_SHOWNA:
      c->activate = false;
      return true;
    case SW_SHOW:
      return true;
    default:
      std::fprintf(stderr, "win16: ShowWindow: unknown command %d\n", nCmdShow);
      return false;
  }
}

// SW_HIDE: WM_SHOWWINDOW, then hidden without activating anything else.
BOOL HideShown(HWND hwnd, bool wasVisible) {
  if (!wasVisible) return FALSE;
  SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
  if (!WinGet(hwnd)) return TRUE;
  SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  return TRUE;
}

}  // namespace

// Shows, hides, maximizes, minimizes or restores a window. Returns whether
// it was visible before.
BOOL WINAPI ShowWindow(HWND hwnd, int nCmdShow) {
  Window* w = WinGet(hwnd);
  if (!w || hwnd == WinDesktopHandle()) return FALSE;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  if (nCmdShow == SW_HIDE) return HideShown(hwnd, wasVisible);
  bool topLevel = !(w->style & WS_CHILD);
  ShowChange c;
  c.target = w->window;
  c.activate = topLevel;
  if (!PlanShow(hwnd, nCmdShow, &c)) return wasVisible;
  w = WinGet(hwnd);
  UINT flags = SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE;
  if (!wasVisible) {
    SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if (!(w = WinGet(hwnd))) return FALSE;
    flags |= SWP_SHOWWINDOW;
  }
  if (!c.activate) flags |= SWP_NOACTIVATE;
  if (c.setRect) {
    flags &= ~UINT(SWP_NOMOVE | SWP_NOSIZE);
    flags |= SWP_FRAMECHANGED;
  }
  if (c.activate) flags &= ~UINT(SWP_NOZORDER);
  Window* container = w->parent ? WinGet(w->parent) : WinDesktop();
  RECT inParent = c.target;
  if (container && w->parent) OffsetRect(&inParent, -container->client.left, -container->client.top);
  SetWindowPos(hwnd, HWND_TOP, inParent.left, inParent.top, inParent.right - inParent.left,
               inParent.bottom - inParent.top, flags);
  if (!(w = WinGet(hwnd))) return wasVisible;
  if (nCmdShow == SW_MINIMIZE && topLevel && ActiveWindowHandle() == hwnd) InputWindowHidden(w);
  return wasVisible;
}

BOOL WINAPI MoveWindow(HWND hwnd, int nLeft, int nTop, int nWidth, int nHeight, BOOL fRepaint) {
  return SetWindowPos(hwnd, 0, nLeft, nTop, nWidth, nHeight,
                      SWP_NOZORDER | SWP_NOACTIVATE | (fRepaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void WINAPI GetWindowRect(HWND hwnd, RECT FAR* lprc) {
  if (!lprc) return;
  Window* w = WinGet(hwnd);
  *lprc = w ? w->window : RECT{0, 0, 0, 0};
}

void WINAPI GetClientRect(HWND hwnd, RECT FAR* lprc) {
  if (!lprc) return;
  Window* w = WinGet(hwnd);
  if (!w) {
    *lprc = RECT{0, 0, 0, 0};
    return;
  }
  *lprc = RECT{0, 0, INT16(w->client.right - w->client.left), INT16(w->client.bottom - w->client.top)};
}

void WINAPI ClientToScreen(HWND hwnd, POINT FAR* lppt) {
  Window* w = WinGet(hwnd);
  if (!w || !lppt) return;
  lppt->x = INT16(lppt->x + w->client.left);
  lppt->y = INT16(lppt->y + w->client.top);
}

void WINAPI ScreenToClient(HWND hwnd, POINT FAR* lppt) {
  Window* w = WinGet(hwnd);
  if (!w || !lppt) return;
  lppt->x = INT16(lppt->x - w->client.left);
  lppt->y = INT16(lppt->y - w->client.top);
}

void WINAPI MapWindowPoints(HWND hwndFrom, HWND hwndTo, POINT FAR* lppt, UINT cPoints) {
  if (!lppt) return;
  Window* from = hwndFrom ? WinGet(hwndFrom) : WinDesktop();
  Window* to = hwndTo ? WinGet(hwndTo) : WinDesktop();
  if (!from || !to) return;
  int dx = from->client.left - to->client.left;
  int dy = from->client.top - to->client.top;
  for (UINT i = 0; i < cPoints; ++i) {
    lppt[i].x = INT16(lppt[i].x + dx);
    lppt[i].y = INT16(lppt[i].y + dy);
  }
}

void WINAPI AdjustWindowRectEx(RECT FAR* lprc, DWORD dwStyle, BOOL fMenu, DWORD dwExStyle) {
  if (!lprc) return;
  FrameKind k = WinFrameKind(dwStyle, dwExStyle);
  InflateRect(lprc, FrameWidth(k), FrameHeight(k));
  if (WinHasCaption(dwStyle)) lprc->top = INT16(lprc->top - (GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER)));
  if (fMenu) lprc->top = INT16(lprc->top - GetSystemMetrics(SM_CYMENU));
}

void WINAPI AdjustWindowRect(RECT FAR* lprc, DWORD dwStyle, BOOL fMenu) {
  AdjustWindowRectEx(lprc, dwStyle, fMenu, 0);
}

HWND WINAPI WindowFromPoint(POINT pt) {
  Window* w = WinAtPoint(pt.x, pt.y, true);
  return w ? w->hwnd : 0;
}

HWND WINAPI ChildWindowFromPoint(HWND hwndParent, POINT pt) {
  Window* p = WinGet(hwndParent);
  if (!p) return 0;
  POINT s{INT16(pt.x + p->client.left), INT16(pt.y + p->client.top)};
  if (!PtInRect(&p->window, s)) return 0;
  for (HWND c : p->children) {
    Window* cw = WinGet(c);
    if (cw && PtInRect(&cw->window, s)) return c;
  }
  return hwndParent;
}
