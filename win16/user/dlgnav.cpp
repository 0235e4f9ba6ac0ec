// The keyboard interface of dialogs: IsDialogMessage with Tab and Shift+Tab
// between tab stops, the arrow keys within a group, Enter for the default
// push button and Escape for Cancel, each as far as the control with the
// focus leaves the key to the dialog (WM_GETDLGCODE); the tab and group
// order; the default push button following the focus.
#include "user/controls.h"
#include "user/dialog.h"

namespace win16 {

namespace {

bool CanTakeFocus(const Window* c) {
  return c && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED);
}

// The controls of a dialog, in z-order, which is template order.
std::vector<HWND> Controls(HWND dlg) {
  Window* w = WinGet(dlg);
  return w ? w->children : std::vector<HWND>{};
}

// Index of hwnd among the controls, or -1.
int IndexOf(const std::vector<HWND>& v, HWND h) {
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == h) return int(i);
  }
  return -1;
}

// The first control of the group that holds index i: the nearest one at or
// before it with WS_GROUP (the first control starts a group).
int GroupStart(const std::vector<HWND>& v, int i) {
  for (int k = i; k > 0; --k) {
    Window* c = WinGet(v[std::size_t(k)]);
    if (c && (c->style & WS_GROUP)) return k;
  }
  return 0;
}

// One past the last control of the group that starts at start.
int GroupEnd(const std::vector<HWND>& v, int start) {
  int n = int(v.size());
  for (int k = start + 1; k < n; ++k) {
    Window* c = WinGet(v[std::size_t(k)]);
    if (c && (c->style & WS_GROUP)) return k;
  }
  return n;
}

// Enter: the focused push button, else the dialog's default button, else
// IDOK; a disabled button only beeps.
void PressDefault(HWND dlg) {
  HWND focus = DialogControlOf(dlg, GetFocus());
  WORD id;
  HWND button;
  if (focus && IsPushButton(focus)) {
    id = WORD(GetDlgCtrlID(focus));
    button = focus;
  } else {
    DWORD def = DWORD(SendMessage(dlg, DM_GETDEFID, 0, 0));
    id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : WORD(IDOK);
    button = GetDlgItem(dlg, id);
  }
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendMessage(dlg, WM_COMMAND, id, MAKELONG(button, BN_CLICKED));
}

// Escape: Cancel, unless its button is disabled.
void PressCancel(HWND dlg) {
  HWND button = GetDlgItem(dlg, IDCANCEL);
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendMessage(dlg, WM_COMMAND, IDCANCEL, MAKELONG(button, BN_CLICKED));
}

// A key-down the dialog takes for itself; false leaves it to the control.
bool DialogKey(HWND dlg, const MSG* m) {
  UINT vk = m->wParam;
  if (vk != VK_TAB && vk != VK_RETURN && vk != VK_ESCAPE && vk != VK_LEFT && vk != VK_RIGHT && vk != VK_UP &&
      vk != VK_DOWN)
    return false;
  LRESULT code = SendMessage(m->hwnd, WM_GETDLGCODE, 0, LPARAM(m));
  if (code & DLGC_WANTALLKEYS) return false;
  HWND from = DialogControlOf(dlg, m->hwnd);
  switch (vk) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return false;
      HWND next = GetNextDlgTabItem(dlg, from, GetKeyState(VK_SHIFT) < 0);
      if (next) DialogSetFocus(dlg, next);
      return true;
    }
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      if ((code & DLGC_WANTARROWS) || !from) return false;
      HWND next = GetNextDlgGroupItem(dlg, from, vk == VK_LEFT || vk == VK_UP);
      if (next && next != from) DialogSetFocus(dlg, next);
      return true;
    }
    case VK_RETURN:
      PressDefault(dlg);
      return true;
    case VK_ESCAPE:
      PressCancel(dlg);
      return true;
    default:
      return false;
  }
}

}  // namespace

HWND DialogControlOf(HWND dlg, HWND h) {
  Window* w = WinGet(h);
  while (w && w->parent) {
    if (w->parent == dlg) return w->hwnd;
    w = WinGet(w->parent);
  }
  return 0;
}

bool IsPushButton(HWND h) {
  if (!IsWindow(h)) return false;
  LRESULT code = SendMessage(h, WM_GETDLGCODE, 0, 0);
  return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

void DialogSetFocus(HWND dlg, HWND ctl) {
  if (!IsWindow(ctl)) return;
  LRESULT code = SendMessage(ctl, WM_GETDLGCODE, 0, 0);
  SetFocus(ctl);
  if ((code & DLGC_HASSETSEL) && GetFocus() == ctl) SendMessage(ctl, EM_SETSEL, 0, MAKELONG(0, -1));
  DialogCheckDefault(dlg);
}

void DialogCheckDefault(HWND dlg) {
  DialogRecord* rec = DialogGet(dlg);
  if (!rec) return;
  HWND focus = GetFocus();
  if (focus == rec->lastFocus) return;
  rec->lastFocus = focus;
  HWND ctl = DialogControlOf(dlg, focus);
  if (!ctl) return;  // the focus is elsewhere: the buttons stay as they are
  HWND want = 0;
  if (IsPushButton(ctl)) {
    want = ctl;
  } else if (rec->defId) {
    HWND def = GetDlgItem(dlg, rec->defId);
    if (IsPushButton(def)) want = def;
  }
  if (want == rec->shownDefault) return;
  if (IsWindow(rec->shownDefault)) SendMessage(rec->shownDefault, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (want) SendMessage(want, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  if ((rec = DialogGet(dlg))) rec->shownDefault = want;
}

}  // namespace win16

using namespace win16;

BOOL WINAPI IsDialogMessage(HWND hwndDlg, MSG FAR* lpmsg) {
  if (!lpmsg || !IsWindow(hwndDlg)) return FALSE;
  if (lpmsg->hwnd != hwndDlg && !IsChild(hwndDlg, lpmsg->hwnd)) return FALSE;
  bool taken = lpmsg->message == WM_KEYDOWN && DialogKey(hwndDlg, lpmsg);
  if (!taken) {
    TranslateMessage(lpmsg);
    DispatchMessage(lpmsg);
  }
  if (IsWindow(hwndDlg)) DialogCheckDefault(hwndDlg);
  return TRUE;
}

HWND WINAPI GetNextDlgTabItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious) {
  std::vector<HWND> v = Controls(hwndDlg);
  int n = int(v.size());
  if (n == 0) return 0;
  int at = IndexOf(v, DialogControlOf(hwndDlg, hwndCtrl));
  int step = fPrevious ? -1 : 1;
  // Without a starting control the search starts before the first (after
  // the last) control; with one, it wraps around and ends at it.
  int i = at < 0 ? (fPrevious ? n - 1 : 0) : (at + step + n) % n;
  for (int k = 0; k < n; ++k, i = (i + step + n) % n) {
    if (i == at) break;
    Window* c = WinGet(v[std::size_t(i)]);
    if (CanTakeFocus(c) && (c->style & WS_TABSTOP)) return c->hwnd;
  }
  return at < 0 ? 0 : v[std::size_t(at)];
}

HWND WINAPI GetNextDlgGroupItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious) {
  std::vector<HWND> v = Controls(hwndDlg);
  int at = IndexOf(v, DialogControlOf(hwndDlg, hwndCtrl));
  if (at < 0) return 0;
  int start = GroupStart(v, at);
  int end = GroupEnd(v, start);
  int size = end - start;
  int step = fPrevious ? -1 : 1;
  int i = at;
  for (int k = 1; k < size; ++k) {
    i = start + ((i - start + step + size) % size);
    Window* c = WinGet(v[std::size_t(i)]);
    if (CanTakeFocus(c)) return c->hwnd;
  }
  return hwndCtrl;
}
