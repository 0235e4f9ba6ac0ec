#include "dlgkit/helpers.h"

INSTANCE_DATA HBRUSH DialogBrush = 0;

// Sets the colours, and aligns the brush's pattern with the dialog's client
// area so that every control of the dialog paints it seamlessly.
static void SetColours(HWND dialog, HDC hdc, COLORREF text, COLORREF back, HBRUSH brush) {
  SetTextColor(hdc, text);
  SetBkColor(hdc, back);
  UnrealizeObject(brush);
  POINT origin = {0, 0};
  ClientToScreen(dialog, &origin);
  SetBrushOrg(hdc, origin.x, origin.y);
}

HBRUSH DialogCtlColor(HWND dialog, HDC hdc, HWND, INT16 type, HBRUSH brush) {
  switch (type) {
    case CTLCOLOR_MSGBOX:
    case CTLCOLOR_BTN:
    case CTLCOLOR_DLG:
    case CTLCOLOR_STATIC:
      SetColours(dialog, hdc, RGB(0, 0, 0), RGB(192, 192, 192), brush);
      return brush;
    case CTLCOLOR_METER:
      SetColours(dialog, hdc, RGB(0, 0, 255), RGB(255, 255, 255), brush);
      return brush;
    default:
      return 0;
  }
}

DLGRESULT DialogCtlColorAnswer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsCtlColorMessage(message)) return FALSE;
  return DLGRESULT(DialogCtlColor(dialog, CtlColorDC(wParam), CtlColorControl(message, lParam),
                                  CtlColorType(message, lParam), DialogBrush));
}
