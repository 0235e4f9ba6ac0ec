// Device context records and their attributes: colours, modes, alignment,
// brush origin, current position and the application's clipping.
#include <algorithm>
#include <vector>

#include "gdi/screen.h"
#include "gdi/objects.h"

namespace win16::gdi {

namespace {

// Coordinates are clamped to 16 bits, as every rectangle here is.
INT16 Clamp16(int v) { return static_cast<INT16>(std::clamp(v, -32768, 32767)); }

RECT ClampedRect(int left, int top, int right, int bottom) {
  return RECT{Clamp16(left), Clamp16(top), Clamp16(right), Clamp16(bottom)};
}

RECT SurfaceRect(const Surface* s) { return ClampedRect(0, 0, s->width, s->height); }

// Records of device contexts that were freed, to be used again: windows
// take one and give it back for every paint. The list lives as long as the
// process, so that contexts freed while it ends still find it.
std::vector<DcRecord*>& SpareDcs() {
  static auto* spare = new std::vector<DcRecord*>;
  return *spare;
}

}  // namespace

HDC CreateDc(Surface* surface, int orgX, int orgY, const Region& visible, DWORD owner, HTASK task) {
  GdiRecord* r;
  // Every device context starts with these; stock objects live as long as
  // the process.
  static const HGDIOBJ kDefaults[] = {StockObject(BLACK_PEN), StockObject(WHITE_BRUSH), StockObject(SYSTEM_FONT)};
  WORD h = Allocate(Kind::Dc, &r);
  if (!h) return 0;
  DcRecord* dc;
  auto& spare = SpareDcs();
  if (spare.empty()) {
    dc = new DcRecord{};
  } else {
    dc = spare.back();
    spare.pop_back();
    *dc = DcRecord{};
  }
  r->dc = dc;
  dc->surface = surface;
  dc->owner = owner;
  dc->task = task;
  dc->orgX = orgX;
  dc->orgY = orgY;
  dc->visible = visible;
  dc->visible.Intersect(SurfaceRect(surface));
  dc->clip = dc->visible;
  dc->textColor = RGB(0, 0, 0);
  dc->bkColor = RGB(255, 255, 255);
  dc->bkMode = OPAQUE;
  dc->textAlign = TA_LEFT | TA_TOP;
  dc->rop2 = R2_COPYPEN;
  for (HGDIOBJ obj : kDefaults) SelectInto(dc, obj, LookupAny(obj));
  return h;
}

void DestroyDc(HDC hdc) {
  GdiRecord* r = Lookup(hdc, Kind::Dc);
  if (!r) return;
  DcRecord* dc = r->dc;
  for (HGDIOBJ h : {dc->pen, dc->brush, dc->font})
    if (GdiRecord* o = LookupAny(h)) --o->selected;
  // A few records are kept for the next device contexts; a program that
  // holds many at once gives the rest back.
  auto& spare = SpareDcs();
  if (spare.size() < 8) {
    spare.push_back(dc);
  } else {
    delete dc;
  }
  r->dc = nullptr;
  Release(hdc);
}

}  // namespace win16::gdi

using namespace win16::gdi;
using win16::Region;

namespace {

DWORD PackPoint(int x, int y) { return static_cast<DWORD>(MAKELONG(x, y)); }

// Gives one attribute of a device context a new value and returns the one it
// had; `unknown` when there is no such context.
template <typename T>
T ExchangeAttribute(HDC hdc, T DcRecord::*field, T value, T unknown) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc) return unknown;
  T old = dc->*field;
  dc->*field = value;
  return old;
}

// One attribute of a device context; 0 when there is no such context.
template <typename T>
T ReadAttribute(HDC hdc, T DcRecord::*field) {
  DcRecord* dc = LookupDc(hdc);
  return dc ? dc->*field : T(0);
}

// A point kept in a device context, packed x low, y high; 0 when there is
// no such context.
DWORD ReadPoint(HDC hdc, int DcRecord::*x, int DcRecord::*y) {
  DcRecord* dc = LookupDc(hdc);
  return dc ? PackPoint(dc->*x, dc->*y) : 0;
}

// Narrows the clip region by a rectangle in logical coordinates with `op`
// (intersect or subtract); the region's kind after, ERROR for no context.
int NarrowClip(HDC hdc, void (Region::*op)(const RECT&), int left, int top, int right, int bottom) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc) return ERROR;
  (dc->clip.*op)(ClampedRect(dc->orgX + left, dc->orgY + top, dc->orgX + right, dc->orgY + bottom));
  dc->appClip = true;
  return dc->clip.Kind();
}

}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  return ExchangeAttribute(hdc, &DcRecord::textColor, COLORREF(color & 0x00FFFFFF), COLORREF(0x80000000));
}

COLORREF GetTextColor(HDC hdc) { return ReadAttribute(hdc, &DcRecord::textColor); }

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  return ExchangeAttribute(hdc, &DcRecord::bkColor, COLORREF(color & 0x00FFFFFF), COLORREF(0x80000000));
}

COLORREF GetBkColor(HDC hdc) { return ReadAttribute(hdc, &DcRecord::bkColor); }

int SetBkMode(HDC hdc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return ExchangeAttribute(hdc, &DcRecord::bkMode, mode, 0);
}

int GetBkMode(HDC hdc) { return ReadAttribute(hdc, &DcRecord::bkMode); }

UINT SetTextAlign(HDC hdc, UINT align) {
  UINT kept = UINT(align & (TA_UPDATECP | TA_CENTER | TA_BASELINE));
  return ExchangeAttribute(hdc, &DcRecord::textAlign, kept, UINT(0));
}

UINT GetTextAlign(HDC hdc) { return ReadAttribute(hdc, &DcRecord::textAlign); }

int SetROP2(HDC hdc, int rop) {
  if (rop < R2_BLACK || rop > R2_WHITE) return 0;
  return ExchangeAttribute(hdc, &DcRecord::rop2, rop, 0);
}

int GetROP2(HDC hdc) { return ReadAttribute(hdc, &DcRecord::rop2); }

DWORD SetBrushOrg(HDC hdc, int x, int y) {
  DcRecord* dc = LookupDc(hdc);
  if (!dc) return 0;
  DWORD old = PackPoint(dc->brushOrgX, dc->brushOrgY);
  dc->brushOrgX = x;
  dc->brushOrgY = y;
  return old;
}

DWORD GetBrushOrg(HDC hdc) { return ReadPoint(hdc, &DcRecord::brushOrgX, &DcRecord::brushOrgY); }

DWORD GetDCOrg(HDC hdc) { return ReadPoint(hdc, &DcRecord::orgX, &DcRecord::orgY); }

DWORD GetCurrentPosition(HDC hdc) { return ReadPoint(hdc, &DcRecord::curX, &DcRecord::curY); }

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return NarrowClip(hdc, &Region::Intersect, left, top, right, bottom);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return NarrowClip(hdc, &Region::Subtract, left, top, right, bottom);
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
  return dc->clip.Intersects(ClampedRect(dc->orgX + rect->left, dc->orgY + rect->top,
                                         dc->orgX + rect->right, dc->orgY + rect->bottom));
}
