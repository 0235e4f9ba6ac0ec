// The GDI handle table, stock objects, object creation, selection and
// deletion, and the per-task count of objects.
#include "gdi/objects.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "gdi/fonts.h"
#include "win16/accounting.h"

namespace win16::gdi {

// Indexed by slot, which is the handle minus kGdiHandleBase. The vector grows as handles are given
// out, and growth may move the records, so a GdiRecord pointer must not be kept across a call that
// can reach Allocate; keep the handle and look it up again.
std::vector<GdiRecord> gGdiSlots;

namespace {

// Freed slots are reused oldest first, so a handle that was just deleted
// does not at once name a new object.
constexpr int kMaxSlots = 0x3FFF;

struct Table {
  std::deque<int> freeSlots;
  std::uint32_t serial = 0;
  bool stockMade = false;
  // Indexed by GetStockObject number. Numbers that MakeStockObjects doesn't fill keep 0, which
  // StockObject returns as failure.
  WORD stock[17] = {};
};

Table& T() {
  static Table table;
  return table;
}

void MakeStockObjects();

// Pens, brushes and fonts count among what a task holds.
void Charge(HTASK task, int delta) {
  if (task) Win16Account(task, WIN16_RES_GDI_OBJECTS, delta);
}

}  // namespace

// Nothing is written to *record on failure, so callers must test the handle before touching the
// record.
WORD Allocate(Kind kind, GdiRecord** record) {
  Table& t = T();
  int slot;
  // More than 64 slots must be waiting before one is reused: a slot freed into an empty queue
  // comes back only after 64 more releases. Once the table has reached kMaxSlots, the oldest free
  // slot is taken however short the queue is.
  if (!t.freeSlots.empty() && (t.freeSlots.size() > 64 || static_cast<int>(gGdiSlots.size()) >= kMaxSlots)) {
    slot = t.freeSlots.front();
    t.freeSlots.pop_front();
  } else if (static_cast<int>(gGdiSlots.size()) < kMaxSlots) {
    slot = static_cast<int>(gGdiSlots.size());
    gGdiSlots.emplace_back();
  } else {
    std::fprintf(stderr, "win16: GDI: no free object handles\n");
    return 0;
  }
  GdiRecord* r = &gGdiSlots[slot];
  // A reused slot still holds its former object's data; zeroing clears the selection count, the
  // stock flag, the DC pointer and the union before the new kind is set.
  std::memset(static_cast<void*>(r), 0, sizeof *r);
  r->kind = kind;
  r->owner = CurrentGdiTask();
  r->serial = ++t.serial;
  if (kind != Kind::Dc) Charge(r->owner, +1);
  *record = r;
  return static_cast<WORD>(kGdiHandleBase + slot);
}

void Release(WORD handle) {
  GdiRecord* r = LookupAny(handle);
  if (!r) return;
  // The owner test keeps the count balanced: stock objects and those ReleaseTaskObjects has
  // already discharged have owner 0 and are not subtracted twice.
  if (r->kind != Kind::Dc && !r->stock && r->owner) Charge(r->owner, -1);
  r->owner = 0;
  if (r->kind == Kind::Font && r->font.real) ReleaseFont(r->font.real);
  // From here LookupAny no longer finds the handle, so a second Release returns early and the slot
  // can't be queued twice.
  r->kind = Kind::Free;
  T().freeSlots.push_back(handle - kGdiHandleBase);
}

int ReleaseTaskObjects(HTASK task) {
  // Device contexts go first because destroying them deselects their objects, which lets the
  // second pass free objects that only this task's contexts were using.
  for (std::size_t i = 0; i < gGdiSlots.size(); ++i) {
    GdiRecord& r = gGdiSlots[i];
    if (r.kind == Kind::Dc && r.dc && r.dc->task == task) DestroyDc(static_cast<HDC>(kGdiHandleBase + i));
  }
  int n = 0;
  for (std::size_t i = 0; i < gGdiSlots.size(); ++i) {
    GdiRecord& r = gGdiSlots[i];
    if (r.kind == Kind::Free || r.kind == Kind::Dc || r.stock || r.owner != task) continue;
    ++n;
    if (r.selected == 0) {
      Release(static_cast<WORD>(kGdiHandleBase + i));
    } else {
      // The charge is dropped now and the owner cleared, so a later Release of this record leaves
      // the ended task's count alone. The object is still included in the returned total.
      Charge(task, -1);
      r.owner = 0;  // another task's device context still holds it
    }
  }
  return n;
}

// The test receives the owner value stored in the DcRecord, not the task in GdiRecord::owner; arg
// is handed through unchanged.
void DestroyDcs(bool (*match)(DWORD owner, DWORD arg), DWORD arg) {
  for (std::size_t i = 0; i < gGdiSlots.size(); ++i) {
    GdiRecord& r = gGdiSlots[i];
    if (r.kind == Kind::Dc && r.dc && match(r.dc->owner, arg)) DestroyDc(static_cast<HDC>(kGdiHandleBase + i));
  }
}

HBRUSH CreateSystemBrush(COLORREF color) {
  GdiRecord* r;
  WORD h = Allocate(Kind::Brush, &r);
  if (!h) return 0;
  // Allocate has just charged the current task; this takes the charge back, and must come before
  // owner is cleared. The stock flag then makes DeleteObject refuse the brush and
  // ReleaseTaskObjects pass over it.
  Charge(r->owner, -1);
  r->stock = true;
  r->owner = 0;
  r->brush = BrushRecord{BS_SOLID, color, 0, false, 0, 0};
  return h;
}

namespace {

WORD MakeStockBrush(COLORREF color, UINT style) {
  GdiRecord* r;
  WORD h = Allocate(Kind::Brush, &r);
  Charge(r->owner, -1);
  r->stock = true;
  r->owner = 0;
  r->brush = BrushRecord{style, color, 0, false, 0, 0};
  return h;
}

WORD MakeStockPen(COLORREF color, UINT style) {
  GdiRecord* r;
  WORD h = Allocate(Kind::Pen, &r);
  Charge(r->owner, -1);
  r->stock = true;
  r->owner = 0;
  r->pen = PenRecord{style, 1, color};
  return h;
}

WORD MakeStockFont(int which) {
  GdiRecord* r;
  WORD h = Allocate(Kind::Font, &r);
  Charge(r->owner, -1);
  r->stock = true;
  r->owner = 0;
  r->font.logfont = StockLogFont(which);
  // Only the LOGFONT is stored here, so building the stock fonts doesn't load any face.
  r->font.real = nullptr;
  return h;
}

void MakeStockObjects() {
  Table& t = T();
  if (t.stockMade) return;
  // Set before the objects are built, so a nested call would return at once instead of building a
  // second set.
  t.stockMade = true;
  t.stock[WHITE_BRUSH] = MakeStockBrush(RGB(255, 255, 255), BS_SOLID);
  t.stock[LTGRAY_BRUSH] = MakeStockBrush(RGB(192, 192, 192), BS_SOLID);
  t.stock[GRAY_BRUSH] = MakeStockBrush(RGB(128, 128, 128), BS_SOLID);
  t.stock[DKGRAY_BRUSH] = MakeStockBrush(RGB(64, 64, 64), BS_SOLID);
  t.stock[BLACK_BRUSH] = MakeStockBrush(RGB(0, 0, 0), BS_SOLID);
  t.stock[NULL_BRUSH] = MakeStockBrush(0, BS_NULL);
  t.stock[WHITE_PEN] = MakeStockPen(RGB(255, 255, 255), PS_SOLID);
  t.stock[BLACK_PEN] = MakeStockPen(RGB(0, 0, 0), PS_SOLID);
  t.stock[NULL_PEN] = MakeStockPen(0, PS_NULL);
  for (int i : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                SYSTEM_FIXED_FONT})
    t.stock[i] = MakeStockFont(i);
}

HPEN CreatePenRecord(int style, int width, COLORREF color) {
  // A bad style is refused before Allocate, so it uses up no handle and charges no task.
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return 0;
  GdiRecord* r;
  WORD h = Allocate(Kind::Pen, &r);
  if (!h) return 0;
  // Styled pens are one pixel wide, as on Windows.
  if (width < 1 || (style >= PS_DASH && style <= PS_DASHDOTDOT)) width = 1;
  // The colour's high byte is dropped, leaving plain RGB: 0x02FF0000 is stored as 0x00FF0000. A
  // PS_DASH pen asked for at width 5 arrives here with width 1, while a PS_INSIDEFRAME pen keeps
  // its 5.
  r->pen = PenRecord{static_cast<UINT>(style), width, color & 0x00FFFFFF};
  return h;
}

HBRUSH CreateBrushRecord(UINT style, COLORREF color, int hatch) {
  // The hatch range matters only for BS_HATCHED; for other accepted styles the value is stored
  // unchecked.
  if (style == BS_HATCHED && (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)) return 0;
  if (style != BS_SOLID && style != BS_NULL && style != BS_HATCHED) return 0;
  GdiRecord* r;
  WORD h = Allocate(Kind::Brush, &r);
  if (!h) return 0;
  r->brush = BrushRecord{style, color & 0x00FFFFFF, hatch, false, 0, 0};
  return h;
}

}  // namespace

HGDIOBJ SelectInto(DcRecord* dc, HGDIOBJ obj, GdiRecord* r) {
  HGDIOBJ* slot;
  switch (r->kind) {
    case Kind::Pen: slot = &dc->pen; break;
    case Kind::Brush:
      slot = &dc->brush;
      // This runs before the test for reselecting the same object, so after UnrealizeObject even a
      // brush that is still selected picks up the context's current origin when selected again.
      if (!r->brush.realized) {
        r->brush.realized = true;
        r->brush.orgX = dc->brushOrgX;
        r->brush.orgY = dc->brushOrgY;
      }
      break;
    case Kind::Font: slot = &dc->font; break;
    default: return 0;
  }
  HGDIOBJ previous = *slot;
  // Reselecting the current object must leave its count unchanged, since the context still holds
  // it once.
  if (previous == obj) return previous;
  // The counts are what DeleteObject relies on to refuse an object in use. A previous handle of 0
  // is below the handle base, so the lookup gives nullptr and nothing is decremented.
  if (GdiRecord* old = LookupAny(previous)) --old->selected;
  ++r->selected;
  *slot = obj;
  return previous;
}

HGDIOBJ StockObject(int index) {
  // The stock objects are built on the first request, whatever its index.
  if (!T().stockMade) MakeStockObjects();
  if (index < 0 || index > SYSTEM_FIXED_FONT) return 0;
  return T().stock[index];
}

}  // namespace win16::gdi

using namespace win16::gdi;

HGDIOBJ GetStockObject(int index) { return StockObject(index); }

HBRUSH CreateSolidBrush(COLORREF color) { return CreateBrushRecord(BS_SOLID, color, 0); }

HBRUSH CreateHatchBrush(int style, COLORREF color) {
  return CreateBrushRecord(BS_HATCHED, color, style);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return 0;
  return CreateBrushRecord(brush->lbStyle, brush->lbColor, brush->lbHatch);
}

HPEN CreatePen(int style, int width, COLORREF color) { return CreatePenRecord(style, width, color); }

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return 0;
  return CreatePenRecord(pen->lopnStyle, pen->lopnWidth.x, pen->lopnColor);
}

HFONT CreateFontIndirect(const LOGFONT* font) {
  if (!font) return 0;
  GdiRecord* r;
  WORD h = Allocate(Kind::Font, &r);
  if (!h) return 0;
  r->font.logfont = *font;
  // The caller's face name may fill the whole array, so the last byte is forced to zero.
  r->font.logfont.lfFaceName[LF_FACESIZE - 1] = '\0';
  r->font.real = nullptr;
  return h;
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeout, BYTE charset, BYTE outprecision,
                 BYTE clipprecision, BYTE quality, BYTE pitchandfamily, LPCSTR face) {
  LOGFONT lf{};
  // The casts keep the low 16 bits, so a height of 70000 becomes 4464.
  lf.lfHeight = static_cast<INT16>(height);
  lf.lfWidth = static_cast<INT16>(width);
  lf.lfEscapement = static_cast<INT16>(escapement);
  lf.lfOrientation = static_cast<INT16>(orientation);
  lf.lfWeight = static_cast<INT16>(weight);
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeout;
  lf.lfCharSet = charset;
  lf.lfOutPrecision = outprecision;
  lf.lfClipPrecision = clipprecision;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitchandfamily;
  // The precision stops the read after LF_FACESIZE - 1 characters, so longer names are cut. A null
  // face leaves the name empty from the zeroed LOGFONT.
  if (face) std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%.*s", LF_FACESIZE - 1, face);
  return CreateFontIndirect(&lf);
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  DcRecord* dc = LookupDc(hdc);
  GdiRecord* r = LookupAny(obj);
  if (!dc || !r) return 0;
  return SelectInto(dc, obj, r);
}

BOOL DeleteObject(HGDIOBJ obj) {
  GdiRecord* r = LookupAny(obj);
  // A selected object is refused rather than freed later; the caller has to select something else
  // in its place first.
  if (!r || r->kind == Kind::Dc || r->stock || r->selected > 0) return FALSE;
  Release(obj);
  return TRUE;
}

int GetObject(HGDIOBJ obj, int size, void* buffer) {
  GdiRecord* r = LookupAny(obj);
  if (!r || size <= 0 || !buffer) return 0;
  // Copies at most the structure's size and returns the bytes written: a size of 4 for a pen
  // yields its first 4 bytes and returns 4.
  auto copy = [&](const void* data, int n) {
    int m = size < n ? size : n;
    std::memcpy(buffer, data, m);
    return m;
  };
  switch (r->kind) {
    case Kind::Pen: {
      LOGPEN p{r->pen.style, POINT{static_cast<INT16>(r->pen.width), 0}, r->pen.color};
      return copy(&p, sizeof p);
    }
    case Kind::Brush: {
      LOGBRUSH b{r->brush.style, r->brush.color, static_cast<INT16>(r->brush.hatch)};
      return copy(&b, sizeof b);
    }
    case Kind::Font: return copy(&r->font.logfont, sizeof r->font.logfont);
    default: return 0;
  }
}

BOOL UnrealizeObject(HGDIOBJ obj) {
  GdiRecord* r = Lookup(obj, Kind::Brush);
  if (!r) return FALSE;
  // Only the flag changes; the old origin stays in the record until SelectInto takes a new one.
  r->brush.realized = false;
  return TRUE;
}
