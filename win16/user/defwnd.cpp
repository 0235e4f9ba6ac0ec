// DefWindowProc: what Windows does for a message the window procedure
// passes on. The drawing work (frames, backgrounds, control colours) is
// done by the painting code through its hook; without it, painting only
// validates.
#include <algorithm>
#include <cstring>

#include "user/queue.h"
#include "user/textchanges.h"

namespace {

using namespace win16;

// A child's parent may set the cursor first; then the class cursor in the
// client area, a beep for a click outside any window, a sizing arrow on a
// frame edge and the arrow elsewhere.
LRESULT SetCursorDefault(Window* w, WPARAM wParam, LPARAM lParam) {
  if (w->style & WS_CHILD) {
    HWND parent = w->parent;
    if (parent && SendMessage(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  }
  int hit = INT16(LOWORD(lParam));
  if (hit == HTCLIENT) {
    if (w->cls && w->cls->hCursor) {
      SetCursor(w->cls->hCursor);
      return TRUE;
    }
    return FALSE;
  }
  if (hit == HTERROR) {
    UINT msg = HIWORD(lParam);
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) MessageBeep(0);
    return FALSE;
  }
  LPCSTR cur = IDC_ARROW;
  switch (hit) {
    case HTLEFT: case HTRIGHT: cur = IDC_SIZEWE; break;
    case HTTOP: case HTBOTTOM: cur = IDC_SIZENS; break;
    case HTTOPLEFT: case HTBOTTOMRIGHT: cur = IDC_SIZENWSE; break;
    case HTTOPRIGHT: case HTBOTTOMLEFT: cur = IDC_SIZENESW; break;
    default: break;
  }
  SetCursor(LoadCursor(0, cur));
  return FALSE;
}

// WM_MOVE and WM_SIZE for what a position change moved or resized.
void PositionChanged(Window* w, const WINDOWPOS* wp) {
  HWND h = w->hwnd;
  if (!(wp->flags & SWP_NOMOVE)) {
    POINT origin{w->client.left, w->client.top};
    if (w->parent) ScreenToClient(w->parent, &origin);
    SendMessage(h, WM_MOVE, 0, MAKELONG(origin.x, origin.y));
    if (!(w = WinGet(h))) return;
  }
  if (!(wp->flags & SWP_NOSIZE) || (wp->flags & SWP_FRAMECHANGED)) {
    WPARAM type = (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
    SendMessage(h, WM_SIZE, type,
                MAKELONG(w->client.right - w->client.left, w->client.bottom - w->client.top));
  }
}

// The client area of a window rectangle, from the window's frame styles.
LRESULT CalcSizeDefault(Window* w, WPARAM wParam, LPARAM lParam) {
  RECT* rc = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                    : reinterpret_cast<RECT*>(lParam);
  if (rc) *rc = DefaultClientRect(*rc, w->style, w->exStyle, (w->style & WS_MINIMIZE) != 0);
  return 0;
}

// Copies the window's text into a buffer of wParam bytes, cut to fit.
LRESULT GetTextDefault(Window* w, WPARAM wParam, LPARAM lParam) {
  char* out = reinterpret_cast<char*>(lParam);
  if (!out || wParam == 0) return 0;
  std::size_t n = std::min<std::size_t>(w->text.size(), std::size_t(wParam) - 1);
  std::memcpy(out, w->text.data(), n);
  out[n] = '\0';
  return LRESULT(n);
}

// Close (unless the class forbids it), minimise, maximise and restore.
void SysCommandDefault(Window* w, WPARAM wParam) {
  HWND hwnd = w->hwnd;
  switch (wParam & 0xFFF0) {
    case SC_CLOSE:
      if (!(w->cls && (w->cls->style & CS_NOCLOSE))) SendMessage(hwnd, WM_CLOSE, 0, 0);
      break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    default: break;
  }
}

// A child asks its parent first; what nobody decides activates.
LRESULT MouseActivateDefault(Window* w, WPARAM wParam, LPARAM lParam) {
  if ((w->style & WS_CHILD) && w->parent) {
    LRESULT pr = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
    if (pr) return pr;
  }
  return MA_ACTIVATE;
}

// A press on the minimise or maximise box is that command; a press anywhere
// else on the frame activates the top-level window.
void NcButtonDownDefault(Window* w, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = w->hwnd;
  switch (INT16(wParam)) {
    case HTMINBUTTON: SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam); break;
    case HTMAXBUTTON:
      SendMessage(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      break;
    default: {
      Window* top = WinTopLevel(w);
      if (top && top->hwnd != GetActiveWindow()) SetActiveWindow(top->hwnd);
      break;
    }
  }
}

// A double click on the system-menu box closes; on the caption of a window
// with a maximise box it maximises or restores.
void NcDoubleClickDefault(Window* w, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = w->hwnd;
  if (INT16(wParam) == HTSYSMENU && (w->style & WS_SYSMENU)) {
    SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
  } else if (INT16(wParam) == HTCAPTION && (w->style & WS_MAXIMIZEBOX)) {
    SendMessage(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
  }
}

}  // namespace

// What Windows does for a message a window procedure passes on.
LRESULT WINAPI DefWindowProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  Window* w = WinGet(hwnd);
  if (!w) return 0;
  LRESULT r = 0;
  switch (uMsg) {
    case WM_NCCREATE: {
      const CREATESTRUCT* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
        w->text = cs->lpszName;
        NoteTextChange(hwnd);
      }
      return TRUE;
    }
    case WM_NCCALCSIZE:
      return CalcSizeDefault(w, wParam, lParam);
    case WM_NCDESTROY:
      w->text.clear();
      NoteTextChange(hwnd);
      return 0;
    case WM_SETTEXT:
      w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      NoteTextChange(hwnd);
      DefPaint(hwnd, uMsg, wParam, lParam, &r);
      return TRUE;
    case WM_GETTEXT:
      return GetTextDefault(w, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return LRESULT(w->text.size());
    case WM_PAINT:
      if (DefPaint(hwnd, uMsg, wParam, lParam, &r)) return r;
      WinTakeUpdate(w, nullptr, nullptr, nullptr);
      return 0;
    case WM_NCPAINT:
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND:
    case WM_CTLCOLOR:
      if (DefPaint(hwnd, uMsg, wParam, lParam, &r)) return r;
      return 0;
    case WM_NCACTIVATE:
      DefPaint(hwnd, uMsg, wParam, lParam, &r);
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
      return TRUE;
    case WM_SYSCOMMAND:
      SysCommandDefault(w, wParam);
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (GetKeyState(VK_MENU) & 0x8000)) {
        Window* top = WinTopLevel(w);
        if (top) PostMessage(top->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSCHAR:
      MessageBeep(0);
      return 0;
    case WM_WINDOWPOSCHANGED:
      if (lParam) PositionChanged(w, reinterpret_cast<const WINDOWPOS*>(lParam));
      return 0;
    case WM_NCHITTEST:
      return DefaultHitTest(w, INT16(LOWORD(lParam)), INT16(HIWORD(lParam)));
    case WM_SETCURSOR:
      return SetCursorDefault(w, wParam, lParam);
    case WM_MOUSEACTIVATE:
      return MouseActivateDefault(w, wParam, lParam);
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) SetFocus(hwnd);
      return 0;
    case WM_NCLBUTTONDOWN:
      NcButtonDownDefault(w, wParam, lParam);
      return 0;
    case WM_NCLBUTTONDBLCLK:
      NcDoubleClickDefault(w, wParam, lParam);
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    default:
      return 0;
  }
}
