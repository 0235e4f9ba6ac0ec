// Painting windows: BeginPaint / EndPaint, GetDC / GetWindowDC / ReleaseDC,
// device contexts clipped to the visible part of a window, and the drawing
// that DefWindowProc does (backgrounds, frames, control colours), given to
// USER through its painting hooks.
#include <map>

#include "display/screen.h"
#include "gdi/nonclient.h"
#include "gdi/objects.h"
#include "user/window.h"
#include "win16/accounting.h"

namespace win16::gdi {

namespace {

ClipRects FromRegion(const Region& region) {
  ClipRects c;
  c.rects = region.Rects();
  return c;
}

// A device context on a window: its client area or the whole window,
// clipped to what of it can be seen (and to extra, in screen coordinates,
// when given).
HDC WindowDc(Window* w, bool client, const Region* extra) {
  Region visible = WinVisibleRegion(w, client, (w->style & WS_CLIPCHILDREN) != 0);
  if (extra) visible.Intersect(*extra);
  const RECT& origin = client ? w->client : w->window;
  HDC hdc = CreateDc(ScreenSurface(), DcUse::Window, w->hwnd, origin.left, origin.top, FromRegion(visible));
  if (DcRecord* dc = LookupDc(hdc)) dc->task = GetCurrentTask();
  return hdc;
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
  ClipRects visible = FromRegion(area);
  HDC hdc = CreateDc(ScreenSurface(), DcUse::Surface, 0, 0, 0, visible);
  RECT all{0, 0, static_cast<INT16>(ScreenSurface()->width), static_cast<INT16>(ScreenSurface()->height)};
  FillRect(hdc, &all, SysColorBrush(COLOR_BACKGROUND));
  DestroyDc(hdc);
}

void WindowDestroyed(HWND hwnd) {
  CaptionState().erase(hwnd);
  ReleaseWindowDcs(hwnd);
}

}  // namespace

void InstallPainting() {
  UserPaintHooks hooks{};
  hooks.defWindowProc = DefPaint;
  hooks.desktopExposed = DesktopExposed;
  hooks.windowDestroyed = WindowDestroyed;
  UserSetPaintHooks(hooks);
}

}  // namespace win16::gdi

using namespace win16;
using namespace win16::gdi;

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
  HDC hdc = WindowDc(w, true, &screenUpdate);
  if (DcRecord* dc = LookupDc(hdc)) dc->paint = true;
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
  if (dc && dc->paint && dc->hwnd == hwnd) DestroyDc(ps->hdc);
}

HDC GetDC(HWND hwnd) {
  if (!hwnd) {
    Surface* s = ScreenSurface();
    ClipRects all;
    all.SetRect(0, 0, s->width, s->height);
    HDC hdc = CreateDc(s, DcUse::Window, 0, 0, 0, all);
    if (DcRecord* dc = LookupDc(hdc)) dc->task = GetCurrentTask();
    return hdc;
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
  if (!dc || dc->use != DcUse::Window || dc->paint || dc->hwnd != hwnd) return 0;
  DestroyDc(hdc);
  return 1;
}
