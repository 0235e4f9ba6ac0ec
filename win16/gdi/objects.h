// GDI records behind the 16-bit handles: pens, brushes, fonts and device
// contexts share one handle table, so a handle names exactly one record and
// its kind is checked on every use.
#pragma once

#include <cstdint>
#include <vector>

#include "gdi/region.h"
#include "win16/gdi.h"

namespace win16 {
struct Surface;
}

namespace win16::gdi {

struct RealFont;

enum class Kind : std::uint8_t { Free = 0, Pen = OBJ_PEN, Brush = OBJ_BRUSH, Dc = OBJ_DC, Font = OBJ_FONT };

struct PenRecord {
  UINT style;
  int width;
  COLORREF color;
};

struct BrushRecord {
  UINT style;
  COLORREF color;
  int hatch;
  // A hatched brush's pattern is aligned once, when it is first selected
  // (realized), to the device context's brush origin; UnrealizeObject makes
  // the next selection align it again.
  bool realized;
  int orgX, orgY;
};

struct FontRecord {
  LOGFONT logfont;
  RealFont* real;  // realized on first selection, shared through the font cache
};

struct DcRecord {
  Surface* surface;
  // What the maker of the device context keeps with it (USER: the window it
  // is for and how it was got); 0 for none. GDI never reads it.
  DWORD owner;
  HTASK task;  // the task charged with it (0: nobody's)
  int orgX, orgY;  // device position of logical (0, 0)
  Region visible;  // what may be drawn at all, device coordinates
  Region clip;     // visible, narrowed by IntersectClipRect / ExcludeClipRect
  bool appClip;       // clip differs from visible
  HPEN pen;
  HBRUSH brush;
  HFONT font;
  COLORREF textColor;
  COLORREF bkColor;
  int bkMode;
  UINT textAlign;
  int rop2;
  int brushOrgX, brushOrgY;
  int curX, curY;
};

struct GdiRecord {
  Kind kind;
  bool stock;
  int selected;     // device contexts that have this object selected
  HTASK owner;      // the task that created it (0 for the environment's own)
  std::uint32_t serial;
  union {
    PenRecord pen;
    BrushRecord brush;
    FontRecord font;
  };
  DcRecord* dc;     // for Kind::Dc
};

// Handles are kGdiHandleBase + slot. Every drawing call looks up one or
// more handles, so the lookups are inline.
inline constexpr WORD kGdiHandleBase = 0x4000;
extern std::vector<GdiRecord> gGdiSlots;

// The record of any kind, or nullptr.
inline GdiRecord* LookupAny(WORD handle) {
  unsigned slot = unsigned(handle) - kGdiHandleBase;  // below the base wraps past every slot
  if (slot >= gGdiSlots.size()) return nullptr;
  GdiRecord* r = &gGdiSlots[slot];
  return r->kind == Kind::Free ? nullptr : r;
}

// The record a handle names when it is of the given kind, else nullptr.
inline GdiRecord* Lookup(WORD handle, Kind kind) {
  GdiRecord* r = LookupAny(handle);
  return (r && r->kind == kind) ? r : nullptr;
}
// A new record of a kind, owned by the current task; 0 when the table is full.
WORD Allocate(Kind kind, GdiRecord** record);
// Frees a record and its handle.
void Release(WORD handle);

// Selects a pen, brush or font (obj, whose record is r) into a device
// context as SelectObject does; returns the handle it replaces, 0 for an
// object of another kind.
HGDIOBJ SelectInto(DcRecord* dc, HGDIOBJ obj, GdiRecord* r);

// A stock object's handle by its GetStockObject index, or 0.
HGDIOBJ StockObject(int index);

// The device context record behind an HDC, or nullptr.
inline DcRecord* LookupDc(HDC hdc) {
  GdiRecord* r = Lookup(hdc, Kind::Dc);
  return r ? r->dc : nullptr;
}
// Makes a device context over a surface with the default attributes, its
// origin at (orgX, orgY) and its visible area given in device coordinates
// (clipped to the surface); owner as DcRecord has it, charged to task.
HDC CreateDc(Surface* surface, int orgX, int orgY, const Region& visible, DWORD owner = 0, HTASK task = 0);
// Deselects its objects and frees a device context.
void DestroyDc(HDC hdc);
// Frees every device context whose owner value passes the test.
void DestroyDcs(bool (*match)(DWORD owner, DWORD arg), DWORD arg);

// The task GDI objects are charged to at this moment.
HTASK CurrentGdiTask();
// Frees what a task that ends left behind: its device contexts, then its
// objects (those still selected into another task's device context stay
// until that one goes). Returns how many objects there were.
int ReleaseTaskObjects(HTASK task);
// A solid brush that belongs to the environment: no task is charged with it
// and DeleteObject leaves it alone (as for stock objects). 0 when the table
// is full.
HBRUSH CreateSystemBrush(COLORREF color);

// The realized font of a device context's selected font (never nullptr: a
// font that cannot be realized falls back to the system font's).
RealFont* DcFont(DcRecord* dc);

}  // namespace win16::gdi
