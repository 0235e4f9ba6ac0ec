// Update regions: what each window has to paint, WM_PAINT made by the queue
// when nothing else waits, UpdateWindow, and the areas that windows
// uncover when they move, hide or go.
#include <algorithm>
#include <iterator>

#include "user/queue.h"
#include "win16/clock.h"

namespace win16 {

namespace {

// Windows with something to paint, of every task and of none.
int gWindowsToPaint = 0;

// A change to a window's update region or frame flag, held while it is
// made: on the way out the counts of windows with something to paint (its
// task's, and everyone's) are put right, so that a task whose count is 0
// does not search its windows for WM_PAINT, and UpdateWindow stops once
// nothing is left to paint.
class PaintChange {
 public:
  explicit PaintChange(Window* w) : w_(w), before_(NeedsPaint(w)) {}
  ~PaintChange() {
    bool now = NeedsPaint(w_);
    if (now == before_) return;
    gWindowsToPaint += now ? 1 : -1;
    Task* t = TaskFromHandle(w_->task);
    if (t && t->user) t->user->paintCount += now ? 1 : -1;
  }
  PaintChange(const PaintChange&) = delete;
  PaintChange& operator=(const PaintChange&) = delete;

 private:
  Window* w_;
  bool before_;
};

RECT ClientRectOf(const Window* w) {
  return RECT{0, 0, INT16(w->client.right - w->client.left), INT16(w->client.bottom - w->client.top)};
}

// Adds a client-coordinate area to a window's update region, and to the
// children it covers unless the window clips them.
void AddUpdate(Window* w, const Region& area, bool erase) {
  if (!WinIsReallyVisible(w)) return;
  Region add = area;
  add.Intersect(ClientRectOf(w));
  if (!add.Empty()) {
    PaintChange change(w);
    w->update.Union(add);
    if (erase) w->erase = true;
    WakeWindowTask(w);
  }
  if (w->style & WS_CLIPCHILDREN) return;
  for (HWND c : w->children) {
    Window* cw = WinGet(c);
    if (!cw || !(cw->style & WS_VISIBLE)) continue;
    Region part = area;
    part.Offset(w->client.left - cw->client.left, w->client.top - cw->client.top);
    AddUpdate(cw, part, erase);
    // A child's frame in the area needs its frame painted too.
    Region frame = area;
    frame.Offset(w->client.left, w->client.top);
    if (frame.Intersects(cw->window) && !(cw->client.left == cw->window.left && cw->client.top == cw->window.top &&
                                          cw->client.right == cw->window.right && cw->client.bottom == cw->window.bottom)) {
      PaintChange change(cw);
      cw->ncPaint = true;
      WakeWindowTask(cw);
    }
  }
}

Window* FindPaint(Window* w, HTASK task, HWND filter) {
  for (HWND c : w->children) {
    Window* cw = WinGet(c);
    if (!cw || !(cw->style & WS_VISIBLE)) continue;
    if (cw->task == task && NeedsPaint(cw) && (!filter || filter == c)) return cw;
    if (Window* found = FindPaint(cw, task, filter)) return found;
  }
  return nullptr;
}

}  // namespace

void PaintReset() {
  Window* desktop = WinDesktop();
  desktop->update.Clear();
  desktop->erase = false;
  desktop->ncPaint = false;
  gWindowsToPaint = 0;
}

void PaintMaybeAnywhere() {
  for (Task* t : AllTasks()) {
    if (t->user) t->user->paintMaybe = true;
  }
}

bool NeedsPaint(const Window* w) { return !w->update.Empty() || w->ncPaint; }

void InvalidateWhole(Window* w) {
  if (!WinIsReallyVisible(w)) return;
  {
    PaintChange change(w);
    w->update.Set(ClientRectOf(w));
    w->erase = true;
    w->ncPaint = true;
  }
  WakeWindowTask(w);
  for (HWND c : w->children) {
    Window* cw = WinGet(c);
    if (cw && (cw->style & WS_VISIBLE)) InvalidateWhole(cw);
  }
}

namespace {

// Adds what of a screen area a window shows (children aside) to what it
// has to paint: its client part to the update region, to be erased, and
// its frame part as a frame to paint. Returns the part it shows.
Region ExposeOne(Window* w, const Region& area) {
  Region vis = WinVisibleRegion(w, false, true);
  vis.Intersect(area);
  if (vis.Empty()) return vis;
  PaintChange change(w);
  Region client = vis;
  client.Intersect(w->client);
  if (!client.Empty()) {
    client.Offset(-w->client.left, -w->client.top);
    w->update.Union(client);
    w->erase = true;
  }
  Region frame = vis;
  frame.Subtract(w->client);
  if (!frame.Empty()) w->ncPaint = true;
  WakeWindowTask(w);
  return vis;
}

void ExposeTree(Window* w, const Region& area) {
  if (!WinIsReallyVisible(w)) return;
  ExposeOne(w, area);
  for (HWND c : w->children) {
    if (Window* cw = WinGet(c)) ExposeTree(cw, area);
  }
}

}  // namespace

// The screen area is to be painted again by whatever shows there.
void ExposeScreen(const RECT& area) {
  Region left(area);
  left.Intersect(WinDesktop()->client);
  Region all(area);
  for (Window* w : AllWindows()) {
    if (!WinIsReallyVisible(w)) continue;
    left.Subtract(ExposeOne(w, all));
  }
  if (!left.Empty()) DesktopExposed(left);
}

void ExposeWindowArea(Window* w, const Region& area) {
  if (!area.Empty()) ExposeTree(w, area);
}

bool PaintPeek(Task* self, HWND hwnd, UINT min, UINT max, MSG* out) {
  if (!FilterMatches(hwnd, WM_PAINT, hwnd, min, max)) return false;
  if (!self->user->paintMaybe || self->user->paintCount == 0) return false;
  Window* w = FindPaint(WinDesktop(), self->htask, hwnd);
  if (!w) {
    if (!hwnd) self->user->paintMaybe = false;
    return false;
  }
  POINT pt;
  GetCursorPos(&pt);
  *out = MSG{w->hwnd, WM_PAINT, 0, 0, Win16ClockNow(), pt};
  return true;
}

void WinTakeUpdate(Window* w, Region* update, bool* erase, bool* ncPaint) {
  if (update) *update = w->update;
  if (erase) *erase = w->erase;
  if (ncPaint) *ncPaint = w->ncPaint;
  PaintChange change(w);
  w->update.Clear();
  w->erase = false;
  w->ncPaint = false;
}

}  // namespace win16

using namespace win16;

void WINAPI InvalidateRect(HWND hwnd, const RECT FAR* lprc, BOOL fErase) {
  if (!hwnd) {
    // The whole screen: every window and the desktop.
    RECT screen = WinDesktop()->client;
    for (Window* w : AllWindows()) {
      if (WinIsReallyVisible(w)) InvalidateWhole(w);
    }
    DesktopExposed(Region(screen));
    return;
  }
  Window* w = WinGet(hwnd);
  if (!w) return;
  Region area(lprc ? *lprc : RECT{0, 0, INT16(w->client.right - w->client.left), INT16(w->client.bottom - w->client.top)});
  AddUpdate(w, area, fErase != 0);
}

void WINAPI ValidateRect(HWND hwnd, const RECT FAR* lprc) {
  Window* w = WinGet(hwnd);
  if (!w) return;
  PaintChange change(w);
  if (lprc) {
    w->update.Subtract(*lprc);
  } else {
    w->update.Clear();
  }
  if (w->update.Empty()) {
    w->erase = false;
    w->ncPaint = false;
  }
}

namespace {

// Sends WM_PAINT to a window that can be seen, then to its children, where
// there is something to paint. Until a window procedure has run, a child
// with WS_VISIBLE can be seen; after, anything may have changed and it is
// asked again.
void UpdateTree(Window* w, bool& sent) {
  if (gWindowsToPaint == 0) return;
  HWND hwnd = w->hwnd;
  if (NeedsPaint(w)) {
    SendMessage(hwnd, WM_PAINT, 0, 0);
    sent = true;
    if (!(w = WinGet(hwnd))) return;
  }
  std::size_t n = w->children.size();
  if (n == 0) return;
  // The children as they are now: a paint may create, destroy or reorder
  // windows. Most windows have few.
  HWND few[16];
  std::vector<HWND> many;
  const HWND* kids = few;
  if (n <= std::size(few)) {
    std::copy(w->children.begin(), w->children.end(), few);
  } else {
    many = w->children;
    kids = many.data();
  }
  for (std::size_t i = 0; i < n; ++i) {
    Window* cw = WinGet(kids[i]);
    if (cw && (cw->style & WS_VISIBLE) && (!sent || WinIsReallyVisible(cw))) UpdateTree(cw, sent);
  }
}

}  // namespace

void WINAPI UpdateWindow(HWND hwnd) {
  if (gWindowsToPaint == 0) return;
  Window* w = WinGet(hwnd);
  if (!w || !WinIsReallyVisible(w)) return;
  bool sent = false;
  UpdateTree(w, sent);
}

BOOL WINAPI GetUpdateRect(HWND hwnd, RECT FAR* lprc, BOOL fErase) {
  Window* w = WinGet(hwnd);
  if (!w) return FALSE;
  (void)fErase;
  if (lprc) *lprc = w->update.Bounds();
  return !w->update.Empty();
}
