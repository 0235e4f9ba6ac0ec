// GDI records behind the 16-bit handles: pens, brushes, fonts and device
// contexts share one handle table, so a handle names exactly one record and
// its kind is checked on every use.
#pragma once

#include <cstdint>

#include "gdi/cliprects.h"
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

// Who asked for a device context and how it clips.
enum class DcUse : std::uint8_t {
  Surface,  // over a whole surface (the screen DC, or a memory surface in tests)
  Window,   // GetDC / GetWindowDC / BeginPaint on a window
};

struct DcRecord {
  Surface* surface;
  DcUse use;
  HWND hwnd;
  HTASK task;  // the task that got it
  bool paint;  // made by BeginPaint
  int orgX, orgY;  // device position of logical (0, 0)
  ClipRects visible;  // what the window may show, device coordinates
  ClipRects clip;     // visible, narrowed by IntersectClipRect / ExcludeClipRect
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

// The record a handle names when it is of the given kind, else nullptr.
GdiRecord* Lookup(WORD handle, Kind kind);
// The record of any kind, or nullptr.
GdiRecord* LookupAny(WORD handle);
// A new record of a kind, owned by the current task; 0 when the table is full.
WORD Allocate(Kind kind, GdiRecord** record);
// Frees a record and its handle.
void Release(WORD handle);

// A stock object's handle by its GetStockObject index, or 0.
HGDIOBJ StockObject(int index);

// The device context record behind an HDC, or nullptr.
DcRecord* LookupDc(HDC hdc);
// Makes a device context over a surface with the default attributes, its
// origin at (orgX, orgY) and its visible area given in device coordinates.
HDC CreateDc(Surface* surface, DcUse use, HWND hwnd, int orgX, int orgY, const ClipRects& visible);
// Deselects its objects and frees a device context.
void DestroyDc(HDC hdc);
// Replaces the visible area of a device context (and resets its own clip).
void SetDcVisible(HDC hdc, const ClipRects& visible);

// The task GDI objects are charged to at this moment.
HTASK CurrentGdiTask();
// Objects (pens, brushes, fonts) that a task created and has not deleted.
int CountTaskObjects(HTASK task);
// Frees what a task that ends left behind: its device contexts, then its
// objects (those still selected into another task's device context stay
// until that one goes). Returns how many objects there were.
int ReleaseTaskObjects(HTASK task);
// A solid brush of a system colour (COLOR_*), made once and never deleted;
// 0 for an index that names no colour.
HBRUSH SysColorBrush(int index);
// The brush a window class names: a brush handle, or a system colour
// index + 1 as Windows allows for class backgrounds.
HBRUSH ClassBrush(HBRUSH brush);

// The realized font of a device context's selected font (never nullptr: a
// font that cannot be realized falls back to the system font's).
RealFont* DcFont(DcRecord* dc);

}  // namespace win16::gdi
