// The dialog font: the face and point size a template names (DS_SETFONT),
// made bold as the dialogs of this system draw their text, and the base
// units that turn dialog units into pixels: the font's average character
// width and its height.
#include "user/dialog.h"
#include "win16/gdi.h"

namespace win16 {

HFONT DialogFontCreate(const DlgTemplate& tpl, int* baseX, int* baseY) {
  HFONT font = 0;
  if (tpl.hasFont) {
    // Points at the 96 pixels per inch of the VGA display, rounded.
    int pixels = (tpl.pointSize * 96 + 36) / 72;
    font = CreateFont(-pixels, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, tpl.faceName.c_str());
  }
  DialogFontUnits(font, baseX, baseY);
  return font;
}

void DialogFontUnits(HFONT font, int* baseX, int* baseY) {
  HDC hdc = GetDC(0);
  HGDIOBJ old = SelectObject(hdc, font ? font : GetStockObject(SYSTEM_FONT));
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  if (old) SelectObject(hdc, old);
  ReleaseDC(0, hdc);
  *baseX = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 1;
  *baseY = tm.tmHeight > 0 ? tm.tmHeight : 1;
}

void DialogFontDelete(HFONT font) {
  if (font) DeleteObject(font);
}

}  // namespace win16

using namespace win16;

DWORD WINAPI GetDialogBaseUnits() {
  int x, y;
  DialogFontUnits(0, &x, &y);
  return DWORD(MAKELONG(x, y));
}
