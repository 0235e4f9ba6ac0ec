// Dialog item helpers: texts and numbers of controls by id, messages to a
// control by id, and dialog units in pixels.
#include <cstdlib>
#include <cstring>

#include "user/dialog.h"

using namespace win16;

void WINAPI SetDlgItemText(HWND hwndDlg, int idControl, LPCSTR lpsz) {
  HWND ctl = GetDlgItem(hwndDlg, idControl);
  if (ctl) SetWindowText(ctl, lpsz);
}

int WINAPI GetDlgItemText(HWND hwndDlg, int idControl, LPSTR lpsz, int cbMax) {
  if (!lpsz || cbMax <= 0) return 0;
  lpsz[0] = '\0';
  HWND ctl = GetDlgItem(hwndDlg, idControl);
  return ctl ? GetWindowText(ctl, lpsz, cbMax) : 0;
}

void WINAPI SetDlgItemInt(HWND hwndDlg, int idControl, UINT uValue, BOOL fSigned) {
  char buf[8];
  if (fSigned) {
    wsprintf(buf, "%d", int(INT16(uValue)));
  } else {
    wsprintf(buf, "%u", unsigned(uValue));
  }
  SetDlgItemText(hwndDlg, idControl, buf);
}

// Reads a number with optional leading blanks and, when signed, a minus
// sign; anything else, or a value outside 16 bits, is not a number.
UINT WINAPI GetDlgItemInt(HWND hwndDlg, int idControl, BOOL FAR* lpfTranslated, BOOL fSigned) {
  if (lpfTranslated) *lpfTranslated = FALSE;
  char buf[32];
  if (!GetDlgItemText(hwndDlg, idControl, buf, sizeof buf)) return 0;
  const char* p = buf;
  while (*p == ' ') ++p;
  bool negative = false;
  if (fSigned && *p == '-') {
    negative = true;
    ++p;
  }
  if (*p < '0' || *p > '9') return 0;
  long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > 65535) return 0;
  }
  while (*p == ' ') ++p;
  if (*p) return 0;
  if (negative) value = -value;
  if (fSigned ? (value < -32768 || value > 32767) : value > 65535) return 0;
  if (lpfTranslated) *lpfTranslated = TRUE;
  return UINT(WORD(value));
}

LRESULT WINAPI SendDlgItemMessage(HWND hwndDlg, int idDlgItem, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  HWND ctl = GetDlgItem(hwndDlg, idDlgItem);
  return ctl ? SendMessage(ctl, uMsg, wParam, lParam) : 0;
}

void WINAPI MapDialogRect(HWND hwndDlg, RECT FAR* lprc) {
  if (!lprc) return;
  int bx, by;
  if (DialogRecord* rec = DialogGet(hwndDlg)) {
    bx = rec->baseX;
    by = rec->baseY;
  } else {
    DialogFontUnits(0, &bx, &by);
  }
  lprc->left = INT16(lprc->left * bx / 4);
  lprc->right = INT16(lprc->right * bx / 4);
  lprc->top = INT16(lprc->top * by / 8);
  lprc->bottom = INT16(lprc->bottom * by / 8);
}
