// The mouse cursor as the display draws it: USER's current cursor, its
// position, and the screen area it covers.
#pragma once

#include <cstdint>

#include "win16/types.h"

namespace win16 {

struct CursorState {
  bool visible;
  int id;  // the IDC_ number of the cursor
  int x, y;
  bool operator==(const CursorState& o) const {
    return visible == o.visible && (!visible || (id == o.id && x == o.x && y == o.y));
  }
};

// USER's cursor at this moment.
CursorState CurrentCursorState();
// The screen rectangle a cursor covers (empty when hidden).
RECT CursorArea(const CursorState& cursor);
// Draws the cursor into a copy of the screen of width x height pixels.
void DrawCursor(std::uint32_t* pixels, int width, int height, const CursorState& cursor);

}  // namespace win16
