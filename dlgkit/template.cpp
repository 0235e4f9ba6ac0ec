/*
 * Builds a dialog template as one packed byte block that grows with each control. Creation writes
 * the header behind a running length; each added item reads that length to find the end, appends
 * itself there and updates both length and item count. Finishing removes the length and must come
 * last. The writers check no bounds, so the sizes computed beforehand must match exactly what is
 * written.
 */
#include "dlgkit/template.h"

#include <cstring>

namespace {

// Writers that advance a byte cursor, little-endian and unaligned.
void PutWord(BYTE*& p, WORD v) {
  *p++ = BYTE(v & 0xFF);
  *p++ = BYTE(v >> 8);
}

void PutLong(BYTE*& p, DWORD v) {
  PutWord(p, WORD(v & 0xFFFF));
  PutWord(p, WORD(v >> 16));
}

void PutString(BYTE*& p, LPCSTR s) {
  std::size_t n = std::strlen(s) + 1;
  std::memcpy(p, s, n);
  p += n;
}

WORD GetWord(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }

// A null string pointer stands for the empty string.
LPCSTR OrEmpty(LPCSTR s) { return s ? s : ""; }

}  // namespace

HGLOBAL DlgTemplateCreate(DWORD style, INT16 x, INT16 y, INT16 cx, INT16 cy,
                          LPCSTR menuName, LPCSTR className, LPCSTR caption,
                          INT16 pointSize, LPCSTR faceName) {
  menuName = OrEmpty(menuName);
  className = OrEmpty(className);
  caption = OrEmpty(caption);
  faceName = OrEmpty(faceName);
  bool setFont = (style & DS_SETFONT) != 0;
  // The 15 fixed bytes are the length word (2), style (4), item count (1) and position and size
  // (8). With empty menu and class, the caption "Name" and the font "MS Sans Serif", the size is
  // 15 + 1 + 1 + 5 + 2 + 14 = 38.
  DWORD size = 15 + std::strlen(menuName) + 1 + std::strlen(className) + 1 + std::strlen(caption) + 1;
  if (setFont) size += 2 + std::strlen(faceName) + 1;
  // The running length is a 16-bit word, so a larger block could not be described.
  if (size > 0xFFFF) return 0;

  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!h) return 0;
  BYTE* base = static_cast<BYTE*>(GlobalLock(h));
  BYTE* p = base;
  PutWord(p, WORD(size));
  PutLong(p, style);
  *p++ = 0;  // item count
  PutWord(p, WORD(x));
  PutWord(p, WORD(y));
  PutWord(p, WORD(cx));
  PutWord(p, WORD(cy));
  PutString(p, menuName);
  PutString(p, className);
  PutString(p, caption);
  if (setFont) {
    PutWord(p, WORD(pointSize));
    PutString(p, faceName);
  }
  GlobalUnlock(h);
  return h;
}

HGLOBAL DlgTemplateAddItem(HGLOBAL hTemplate, INT16 x, INT16 y, INT16 cx, INT16 cy,
                           WORD id, DWORD style, LPCSTR className, LPCSTR text,
                           BYTE dataCount, const void FAR* data) {
  className = OrEmpty(className);
  text = OrEmpty(text);
  // Fixed part: position and size (8), id (2), style (4) and data count (1). An "EDIT" control
  // without text or data takes 15 + 5 + 1 = 21 bytes.
  DWORD itemSize = 15 + std::strlen(className) + 1 + std::strlen(text) + 1 + dataCount;
  style |= WS_CHILD | WS_VISIBLE;

  BYTE* base = static_cast<BYTE*>(GlobalLock(hTemplate));
  if (!base) return 0;
  WORD used = GetWord(base);
  // Unlocked before the reallocation, which may move the block; base is fetched anew afterwards.
  GlobalUnlock(hTemplate);
  if (DWORD(used) + itemSize > 0xFFFF) return 0;

  HGLOBAL grown = GlobalReAlloc(hTemplate, DWORD(used) + itemSize, GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (!grown) return 0;
  base = static_cast<BYTE*>(GlobalLock(grown));
  // Offset 6 lies behind the length word (2) and the style (4).
  base[6] = BYTE(base[6] + 1);  // item count
  BYTE* p = base + used;
  PutWord(p, WORD(x));
  PutWord(p, WORD(y));
  PutWord(p, WORD(cx));
  PutWord(p, WORD(cy));
  PutWord(p, id);
  PutLong(p, style);
  PutString(p, className);
  PutString(p, text);
  *p++ = dataCount;
  if (dataCount > 0) std::memcpy(p, data, dataCount);
  BYTE* q = base;
  PutWord(q, WORD(used + itemSize));
  GlobalUnlock(grown);
  return grown;
}

HGLOBAL DlgTemplateAddItems(HGLOBAL hTemplate, const DLGITEMSPEC FAR* items, INT16 count) {
  for (INT16 i = 0; i < count; ++i) {
    const DLGITEMSPEC& item = items[i];
    HGLOBAL grown = DlgTemplateAddItem(hTemplate, item.x, item.y, item.cx, item.cy, item.id, item.style,
                                       item.className, item.text, 0, nullptr);
    // The failed add left hTemplate valid, so it can still be freed here.
    if (!grown) {
      GlobalFree(hTemplate);
      return 0;
    }
    hTemplate = grown;
  }
  return hTemplate;
}

void DlgTemplateFinish(HGLOBAL hTemplate) {
  BYTE* base = static_cast<BYTE*>(GlobalLock(hTemplate));
  if (!base) return;
  // With 38 bytes in use, 36 move down. The style then lies where the length was, so a second call
  // would take its low word for a length.
  WORD used = GetWord(base);
  // The ranges overlap; memmove copies as if through a buffer.
  std::memmove(base, base + 2, used - 2u);
  GlobalUnlock(hTemplate);
}
