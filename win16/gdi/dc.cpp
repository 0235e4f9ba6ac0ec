// Device context records and their attributes: colours, modes, alignment,
// brush origin, current position and the application's clipping.
#include <algorithm>

#include "display/screen.h"
#include "gdi/objects.h"

namespace win16::gdi {

DcRecord* LookupDc(HDC hdc) {
  GdiRecord* r = Lookup(hdc, Kind::Dc);
  return r ? r->dc : nullptr;
}

HDC CreateDc(Surface* surface, DcUse use, HWND hwnd, int orgX, int orgY, const ClipRects& visible) {
  GdiRecord* r;
  HGDIOBJ pen = StockObject(BLACK_PEN);
  HGDIOBJ brush = StockObject(WHITE_BRUSH);
  HGDIOBJ font = StockObject(SYSTEM_FONT);
  WORD h = Allocate(Kind::Dc, &r);
  if (!h) return 0;
  DcRecord* dc = new DcRecord{};
  r->dc = dc;
  dc->surface = surface;
  dc->use = use;
  dc->hwnd = hwnd;
  dc->orgX = orgX;
  dc->orgY = orgY;
  dc->visible = visible;
  dc->visible.Intersect(0, 0, surface->width, surface->height);
  dc->clip = dc->visible;
  dc->textColor = RGB(0, 0, 0);
  dc->bkColor = RGB(255, 255, 255);
  dc->bkMode = OPAQUE;
  dc->textAlign = TA_LEFT | TA_TOP;
  dc->rop2 = R2_COPYPEN;
  SelectObject(h, pen);
  SelectObject(h, brush);
  SelectObject(h, font);
  return h;
}

void DestroyDc(HDC hdc) {
  GdiRecord* r = Lookup(hdc, Kind::Dc);
  if (!r) return;
  DcRecord* dc = r->dc;
  for (HGDIOBJ h : {dc->pen, dc->brush, dc->font})
    if (GdiRecord* o = LookupAny(h)) --o->selected;
  delete dc;
  r->dc = nullptr;
  Release(hdc);
}

void SetDcVisible(HDC hdc, const ClipRects& visible) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc) return;
  dc->visible = visible;
  dc->visible.Intersect(0, 0, dc->surface->width, dc->surface->height);
  dc->clip = dc->visible;
  dc->appClip = false;
}

}  // namespace win16::gdi

using namespace win16::gdi;

namespace {

DWORD PackPoint(int x, int y) { return static_cast<DWORD>(MAKELONG(x, y)); }

}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc) return 0x80000000;
  COLORREF old = dc->textColor;
  dc->textColor = color & 0x00FFFFFF;
  return old;
}

COLORREF GetTextColor(HDC hdc) {
  DcRecord* dc = LookupDc(hdc);
  return dc ? dc->textColor : 0;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc) return 0x80000000;
  COLORREF old = dc->bkColor;
  dc->bkColor = color & 0x00FFFFFF;
  return old;
}

COLORREF GetBkColor(HDC hdc) {
  DcRecord* dc = LookupDc(hdc);
  return dc ? dc->bkColor : 0;
}

int SetBkMode(HDC hdc, int mode) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}

int GetBkMode(HDC hdc) {
  DcRecord* dc = LookupDc(hdc);
  return dc ? dc->bkMode : 0;
}

UINT SetTextAlign(HDC hdc, UINT align) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc) return 0;
  UINT old = dc->textAlign;
  dc->textAlign = align & (TA_UPDATECP | TA_CENTER | TA_BASELINE);
  return old;
}

UINT GetTextAlign(HDC hdc) {
  DcRecord* dc = LookupDc(hdc);
  return dc ? dc->textAlign : 0;
}

int SetROP2(HDC hdc, int rop) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc || rop < R2_BLACK || rop > R2_WHITE) return 0;
  int old = dc->rop2;
  dc->rop2 = rop;
  return old;
}

int GetROP2(HDC hdc) {
  DcRecord* dc = LookupDc(hdc);
  return dc ? dc->rop2 : 0;
}

DWORD SetBrushOrg(HDC hdc, int x, int y) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc) return 0;
  DWORD old = PackPoint(dc->brushOrgX, dc->brushOrgY);
  dc->brushOrgX = x;
  dc->brushOrgY = y;
  return old;
}

DWORD GetBrushOrg(HDC hdc) {
  DcRecord* dc = LookupDc(hdc);
  return dc ? PackPoint(dc->brushOrgX, dc->brushOrgY) : 0;
}

DWORD GetDCOrg(HDC hdc) {
  DcRecord* dc = LookupDc(hdc);
  return dc ? PackPoint(dc->orgX, dc->orgY) : 0;
}

DWORD GetCurrentPosition(HDC hdc) {
  DcRecord* dc = LookupDc(hdc);
  return dc ? PackPoint(dc->curX, dc->curY) : 0;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc) return ERROR;
  dc->clip.Intersect(dc->orgX + left, dc->orgY + top, dc->orgX + right, dc->orgY + bottom);
  dc->appClip = true;
  return dc->clip.Kind();
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc) return ERROR;
  dc->clip.Subtract(dc->orgX + left, dc->orgY + top, dc->orgX + right, dc->orgY + bottom);
  dc->appClip = true;
  return dc->clip.Kind();
}

int GetClipBox(HDC hdc, LPRECT rect) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc || !rect) return ERROR;
  RECT b = dc->clip.Bounds();
  if (!dc->clip.Empty()) {
    b.left = static_cast<INT16>(b.left - dc->orgX);
    b.right = static_cast<INT16>(b.right - dc->orgX);
    b.top = static_cast<INT16>(b.top - dc->orgY);
    b.bottom = static_cast<INT16>(b.bottom - dc->orgY);
  }
  *rect = b;
  return dc->clip.Kind();
}

BOOL PtVisible(HDC hdc, int x, int y) {
  DcRecord* dc = LookupDc(hdc);
  return dc && dc->clip.Contains(dc->orgX + x, dc->orgY + y);
}

BOOL RectVisible(HDC hdc, LPCRECT rect) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc || !rect) return FALSE;
  ClipRects c = dc->clip;
  c.Intersect(dc->orgX + rect->left, dc->orgY + rect->top, dc->orgX + rect->right,
              dc->orgY + rect->bottom);
  return !c.Empty();
}
