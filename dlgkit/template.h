// Dialog templates built in global memory at run time. While it is built,
// the block holds a two-byte running length (the bytes in use, this word
// included) in front of the template; DlgTemplateFinish moves the template
// down over it, leaving a plain DLGTEMPLATE with its DLGITEMTEMPLATEs.
// Every field is packed, little-endian, strings with their NUL.
#pragma once

#include "win16/windows.h"

// Dialog style bit that adds a point size and a face name to the header.
#ifndef DS_SETFONT
#define DS_SETFONT 0x40L
#endif

// Allocates a moveable, zero-filled block and writes the dialog header: the
// style, an item count of 0, the position and size in dialog units, the
// menu, class and caption strings, and with DS_SETFONT the point size and
// face name. Returns the block's handle, or 0 when memory runs out.
HGLOBAL DlgTemplateCreate(DWORD style, INT16 x, INT16 y, INT16 cx, INT16 cy,
                          LPCSTR menuName, LPCSTR className, LPCSTR caption,
                          INT16 pointSize, LPCSTR faceName);

// Grows the block by one control (its style always gains WS_CHILD and
// WS_VISIBLE) and counts it. Returns the handle of the grown block, from
// then on the only valid one; 0 when it cannot grow, the block passed in
// then left as it was.
HGLOBAL DlgTemplateAddItem(HGLOBAL hTemplate, INT16 x, INT16 y, INT16 cx, INT16 cy,
                           WORD id, DWORD style, LPCSTR className, LPCSTR text,
                           BYTE dataCount, const void FAR* data);

// One control of a table handed to DlgTemplateAddItems (no creation data).
struct DLGITEMSPEC {
  INT16 x, y, cx, cy;
  WORD id;
  DWORD style;
  LPCSTR className;
  LPCSTR text;
};

// Adds count controls in order. Returns the handle of the grown block; 0
// when one cannot be added, the block then freed.
HGLOBAL DlgTemplateAddItems(HGLOBAL hTemplate, const DLGITEMSPEC FAR* items, INT16 count);

// Drops the running length: the block then begins with the dialog style.
// The block keeps its size; no item may be added afterwards.
void DlgTemplateFinish(HGLOBAL hTemplate);
