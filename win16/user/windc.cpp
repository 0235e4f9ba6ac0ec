// Device contexts of windows: BeginPaint / EndPaint, GetDC / GetWindowDC /
// ReleaseDC, each clipped to the visible part of its window, and the
// drawing that DefWindowProc does (backgrounds, frames, control colours).
#include <map>

#include "gdi/objects.h"
#include "gdi/screen.h"
#include "user/nonclient.h"
#include "user/queue.h"
#include "win16/accounting.h"

namespace win16 {

using gdi::CreateDc;
using gdi::DcRecord;
using gdi::DestroyDc;
using gdi::LookupDc;

namespace {

// What USER keeps with a device context it gives out (DcRecord::owner):
// the window, and whether GetDC / GetWindowDC or BeginPaint made it.
enum : DWORD { kWindowDc = 0x10000, kPaintDc = 0x20000 };

DWORD DcOwner(HWND hwnd, bool paint) { return (paint ? kPaintDc : kWindowDc) | hwnd; }
HWND DcWindow(DWORD owner) { return HWND(owner & 0xFFFF); }
bool IsWindowDcOf(DWORD owner, DWORD hwnd) { return (owner & (kWindowDc | kPaintDc)) && DcWindow(owner) == hwnd; }

// A device context on a window: its client area or the whole window,
// clipped to what of it can be seen (and to extra, in screen coordinates,
// when given).
HDC WindowDc(Window* w, bool client, const Region* extra, bool paint = false) {
  Region visible = WinVisibleRegion(w, client, (w->style & WS_CLIPCHILDREN) != 0);
  if (extra) visible.Intersect(*extra);
  const RECT& origin = client ? w->client : w->window;
  return CreateDc(ScreenSurface(), origin.left, origin.top, visible, DcOwner(w->hwnd, paint), GetCurrentTask());
}

// Fills a window's client area with its class brush for WM_ERASEBKGND;
// false when the class has none.
bool EraseBackground(Window* w, HDC hdc) {
  HBRUSH brush = w->cls ? ClassBrush(w->cls->hbrBackground) : 0;
  if (!brush) return false;
  RECT rc{0, 0, static_cast<INT16>(w->client.right - w->client.left),
          static_cast<INT16>(w->client.bottom - w->client.top)};
  UnrealizeObject(brush);
  DWORD org = GetDCOrg(hdc);
  SetBrushOrg(hdc, LOWORD(org), HIWORD(org));
  FillRect(hdc, &rc, brush);
  return true;
}

// WM_CTLCOLOR left to DefWindowProc: the window colours of the scheme.
HBRUSH DefaultControlColor(HDC hdc, int type) {
  SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
  if (type == CTLCOLOR_SCROLLBAR) return SysColorBrush(COLOR_SCROLLBAR);
  return SysColorBrush(COLOR_WINDOW);
}

// Whether each window's caption is drawn active, as WM_NCACTIVATE last said.
std::map<HWND, bool>& CaptionState() {
  static std::map<HWND, bool> state;
  return state;
}

bool CaptionActive(HWND hwnd) {
  auto& state = CaptionState();
  auto it = state.find(hwnd);
  if (it != state.end()) return it->second;
  return GetActiveWindow() == hwnd;
}

}  // namespace

bool DefPaint(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  Window* w = WinGet(hwnd);
  if (!w) return false;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      *result = 0;
      return true;
    }
    case WM_ERASEBKGND:
      *result = EraseBackground(w, static_cast<HDC>(wParam)) ? 1 : 0;
      return true;
    case WM_ICONERASEBKGND:
      *result = 0;
      return true;
    case WM_CTLCOLOR:
      *result = DefaultControlColor(static_cast<HDC>(wParam), static_cast<INT16>(HIWORD(lParam)));
      return true;
    case WM_NCPAINT:
      PaintNonClient(hwnd, CaptionActive(hwnd));
      *result = 0;
      return true;
    case WM_NCACTIVATE:
      CaptionState()[hwnd] = wParam != 0;
      if (WinIsReallyVisible(w)) PaintNonClient(hwnd, wParam != 0);
      *result = TRUE;
      return true;
    case WM_SETTEXT:
      if (WinHasCaption(w->style) && WinIsReallyVisible(w)) PaintNonClient(hwnd, CaptionActive(hwnd));
      *result = TRUE;
      return true;
    default:
      return false;
  }
}

// The desktop shows its background colour wherever no window is.
void DesktopExposed(const Region& area) {
  HDC hdc = CreateDc(ScreenSurface(), 0, 0, area);
  RECT all{0, 0, static_cast<INT16>(ScreenSurface()->width), static_cast<INT16>(ScreenSurface()->height)};
  FillRect(hdc, &all, SysColorBrush(COLOR_BACKGROUND));
  DestroyDc(hdc);
}

void PaintWindowGone(HWND hwnd) {
  // What it had to paint no longer counts for its task.
  if (Window* w = WinGet(hwnd)) WinTakeUpdate(w, nullptr, nullptr, nullptr);
  CaptionState().erase(hwnd);
  gdi::DestroyDcs(IsWindowDcOf, hwnd);
}

}  // namespace win16

using namespace win16;

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  Window* w = WinGet(hwnd);
  if (!w || !ps) return 0;
  Region update;
  bool erase = false, ncPaint = false;
  WinTakeUpdate(w, &update, &erase, &ncPaint);
  if (ncPaint) {
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
    if (!(w = WinGet(hwnd))) return 0;
  }
  Region screenUpdate = update;
  screenUpdate.Offset(w->client.left, w->client.top);
  HDC hdc = WindowDc(w, true, &screenUpdate, true);
  *ps = PAINTSTRUCT{};
  ps->hdc = hdc;
  ps->rcPaint = update.Bounds();
  ps->fErase = FALSE;
  if (erase) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, hdc, 0) ? FALSE : TRUE;
  return hdc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return;
  DcRecord* dc = LookupDc(ps->hdc);
  if (dc && dc->owner == DcOwner(hwnd, true)) DestroyDc(ps->hdc);
}

HDC GetDC(HWND hwnd) {
  if (!hwnd) {
    Surface* s = ScreenSurface();
    Region all(RECT{0, 0, INT16(s->width), INT16(s->height)});
    return CreateDc(s, 0, 0, all, DcOwner(0, false), GetCurrentTask());
  }
  Window* w = WinGet(hwnd);
  return w ? WindowDc(w, true, nullptr) : 0;
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd) return GetDC(0);
  Window* w = WinGet(hwnd);
  return w ? WindowDc(w, false, nullptr) : 0;
}

int ReleaseDC(HWND hwnd, HDC hdc) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc || dc->owner != DcOwner(hwnd, false)) return 0;
  DestroyDc(hdc);
  return 1;
}
