// DefDlgProc: the window procedure of the dialog class. The dialog
// procedure sees each message first; what it leaves (returns FALSE for)
// gets the dialog's default handling: the background in the colours the
// dialog answers to WM_CTLCOLOR, the focus kept and given back across
// activation, WM_CLOSE as Cancel, and the default push button.
#include "user/controls.h"
#include "user/dialog.h"
#include "win16/gdi.h"

namespace win16 {

namespace {

bool IsControlOf(HWND dlg, HWND h) { return h && IsWindow(h) && IsChild(dlg, h); }

// Gives the focus back to the control that had it, or to the first tab
// stop; with orSelf, to the dialog itself when no control takes it.
void RestoreFocus(HWND dlg, DialogRecord* rec, bool orSelf) {
  HWND to = (rec && IsControlOf(dlg, rec->focusSave)) ? rec->focusSave : 0;
  if (to) {
    SetFocus(to);
    DialogCheckDefault(dlg);
    return;
  }
  HWND first = GetNextDlgTabItem(dlg, 0, FALSE);
  if (first) {
    DialogSetFocus(dlg, first);
  } else if (orSelf) {
    SetFocus(dlg);
  }
}

void SaveFocus(HWND dlg, DialogRecord* rec) {
  HWND focus = GetFocus();
  if (rec && IsControlOf(dlg, focus)) rec->focusSave = focus;
}

// Fills the client area with the brush the dialog gives for CTLCOLOR_DLG
// (CTLCOLOR_MSGBOX for a message box).
LRESULT EraseDialog(HWND dlg, DialogRecord* rec, HDC hdc) {
  int type = (rec && rec->msgFilter == MSGF_MESSAGEBOX) ? CTLCOLOR_MSGBOX : CTLCOLOR_DLG;
  HBRUSH brush = HBRUSH(SendMessage(dlg, WM_CTLCOLOR, hdc, MAKELONG(dlg, type)));
  if (!brush) return 0;
  RECT rc;
  GetClientRect(dlg, &rc);
  FillRect(hdc, &rc, brush);
  return 1;
}

// Sets the default push button's id and redraws the buttons.
void SetDefId(HWND dlg, DialogRecord* rec, WORD id) {
  if (!rec) return;
  rec->defId = id;
  rec->lastFocus = HWND(-1);
  DialogCheckDefault(dlg);
}

// WM_NEXTDLGCTL: wParam is the control itself when lParam is non-zero,
// else 0 for the next tab stop and non-zero for the previous one.
void NextControl(HWND dlg, WPARAM wParam, LPARAM lParam) {
  HWND to;
  if (LOWORD(lParam)) {
    to = HWND(wParam);
    if (!IsControlOf(dlg, to)) return;
  } else {
    to = GetNextDlgTabItem(dlg, DialogControlOf(dlg, GetFocus()), wParam != 0);
  }
  if (to) DialogSetFocus(dlg, to);
}

LRESULT DialogDefault(HWND dlg, DialogRecord* rec, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      return EraseDialog(dlg, rec, HDC(wParam));
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        SaveFocus(dlg, rec);
      } else if (rec && IsControlOf(dlg, rec->focusSave)) {
        RestoreFocus(dlg, rec, false);
      } else if (IsWindowVisible(dlg) && !IsControlOf(dlg, GetFocus())) {
        RestoreFocus(dlg, rec, true);
      }
      return 0;
    case WM_SHOWWINDOW:
      if (!wParam) SaveFocus(dlg, rec);
      return DefWindowProc(dlg, msg, wParam, lParam);
    case WM_SETFOCUS:
      RestoreFocus(dlg, rec, false);
      return 0;
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dlg, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
      } else {
        PostMessage(dlg, WM_COMMAND, IDCANCEL, MAKELONG(cancel, BN_CLICKED));
      }
      return 0;
    }
    case WM_NCDESTROY:
      DialogRelease(dlg);
      return DefWindowProc(dlg, msg, wParam, lParam);
    case DM_GETDEFID:
      return (rec && rec->defId) ? LRESULT(DWORD(MAKELONG(rec->defId, DC_HASDEFID))) : 0;
    case DM_SETDEFID:
      SetDefId(dlg, rec, WORD(wParam));
      return TRUE;
    case WM_NEXTDLGCTL:
      NextControl(dlg, wParam, lParam);
      return 0;
    case WM_GETFONT:
      return rec ? rec->font : 0;
    case WM_SETFONT:
      return 0;
    case WM_INITDIALOG:
      return TRUE;
    default:
      return DefWindowProc(dlg, msg, wParam, lParam);
  }
}

}  // namespace

}  // namespace win16

using namespace win16;

LRESULT WINAPI DefDlgProc(HWND hwndDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  DialogRecord* rec = DialogBind(hwndDlg);
  if (rec && rec->proc) {
    BOOL r = rec->proc(hwndDlg, uMsg, wParam, lParam);
    switch (uMsg) {
      case WM_CTLCOLOR:
        // The answer is a brush handle; 0 leaves the colours to the default.
        if (r) return LRESULT(WORD(r));
        break;
      case WM_INITDIALOG:
      case WM_COMPAREITEM:
      case WM_VKEYTOITEM:
      case WM_CHARTOITEM:
      case WM_QUERYDRAGICON:
        return LRESULT(r);
      case WM_NCDESTROY:
        break;  // the record goes whatever the procedure did
      default:
        if (r) return LRESULT(r);
        break;
    }
    if (!IsWindow(hwndDlg)) return 0;
    rec = DialogGet(hwndDlg);
  }
  return DialogDefault(hwndDlg, rec, uMsg, wParam, lParam);
}
