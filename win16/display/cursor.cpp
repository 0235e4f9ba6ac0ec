// The mouse cursor's shapes (black outline, white fill) for USER's system
// cursors, and the composed screen with the cursor over it.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "display/cursor.h"
#include "gdi/screen.h"
#include "win16/display.h"
#include "win16/screenstate.h"

namespace win16 {

namespace {

// Rows may differ in length: each ends at its own terminator, and whatever lies past it is clear.
// hotX and hotY are the column and row of the picture that land on the mouse position.
struct Shape {
  int hotX, hotY;
  const char* const* rows;  // 'X' black, '.' white, anything else clear
  int height;
};

// The rows are not padded to one width. The hot spot (0, 0) given in kShapes is the tip, the
// single X of the first row.
const char* const kArrow[] = {
    "X",           "XX",          "X.X",         "X..X",        "X...X",
    "X....X",      "X.....X",     "X......X",    "X.......X",   "X........X",
    "X.....XXXXX", "X..X..X",     "X.X X..X",    "XX  X..X",    "X    X..X",
    "     X..X",   "      X..X",  "      X..X",  "       XX",
};
const char* const kWait[] = {
    "XXXXXXXXXXX", "X.........X", "XXXXXXXXXXX", " X.......X ", " X.......X ",
    " X.X.X.X.X ", "  X.X.X.X  ", "   X.X.X   ", "    X.X    ", "    X.X    ",
    "   X...X   ", "  X..X..X  ", " X...X...X ", " X..X.X..X ", " X.X.X.X.X ",
    "XXXXXXXXXXX", "X.........X", "XXXXXXXXXXX",
};
const char* const kIBeam[] = {
    "XXX XXX", "   X   ", "   X   ", "   X   ", "   X   ", "   X   ", "   X   ", "   X   ",
    "   X   ", "   X   ", "   X   ", "   X   ", "   X   ", "   X   ", "   X   ", "XXX XXX",
};
// The gap in the middle leaves the pixel under the hot spot (7, 7) clear, so the point being aimed
// at stays visible.
const char* const kCross[] = {
    "       X       ", "       X       ", "       X       ", "       X       ",
    "       X       ", "       X       ", "               ", "XXXXXX   XXXXXX",
    "               ", "       X       ", "       X       ", "       X       ",
    "       X       ", "       X       ", "       X       ",
};
const char* const kUpArrow[] = {
    "    X    ", "   X.X   ", "  X...X  ", " X.....X ", "XXXX.XXXX", "   X.X   ",
    "   X.X   ", "   X.X   ", "   X.X   ", "   X.X   ", "   X.X   ", "   XXX   ",
};

const char* const kSizeWE[] = {
    "    X     X    ", "   XX     XX   ", "  X.X     X.X  ", " X..XXXXXXX..X ", "X.............X",
    " X..XXXXXXX..X ", "  X.X     X.X  ", "   XX     XX   ", "    X     X    ",
};
const char* const kSizeNS[] = {
    "    X    ", "   X.X   ", "  X...X  ", " X.....X ", "XXXX.XXXX", "   X.X   ", "   X.X   ",
    "   X.X   ", "   X.X   ", "   X.X   ", "XXXX.XXXX", " X.....X ", "  X...X  ", "   X.X   ",
    "    X    ",
};
const char* const kSizeNWSE[] = {
    "XXXXXX     ", "X....X     ", "X...X      ", "X..X.X     ", "X.X X.X    ", "XX   X.X   ",
    "      X.X XX", "       X.X.X", "        X..X", "       X...X", "      X....X", "      XXXXXX",
};
const char* const kSizeNESW[] = {
    "      XXXXXX", "      X....X", "       X...X", "      X.X..X", "     X.X X.X", "    X.X   XX",
    "XX X.X      ", "X.X.X       ", "X..X        ", "X...X       ", "X....X      ", "XXXXXX      ",
};
const char* const kSize[] = {
    "       X       ", "      X.X      ", "     X...X     ", "    XXX.XXX    ", "   X  X.X  X   ",
    "  XX  X.X  XX  ", " X.XXXX.XXXX.X ", "X.............X", " X.XXXX.XXXX.X ", "  XX  X.X  XX  ",
    "   X  X.X  X   ", "    XXX.XXX    ", "     X...X     ", "      X.X      ", "       X       ",
};
const char* const kIcon[] = {
    "XXXXXXXXXXXXXXXX", "X..............X", "X.XXXXXXXXXXXX.X", "X.X..........X.X", "X.X..........X.X",
    "X.X..........X.X", "X.X..........X.X", "X.X..........X.X", "X.X..........X.X", "X.X..........X.X",
    "X.X..........X.X", "X.X..........X.X", "X.X..........X.X", "X.XXXXXXXXXXXX.X", "X..............X",
    "XXXXXXXXXXXXXXXX",
};

struct IdShape {
  int id;
  Shape shape;
};

// Takes the height from the array itself, so adding or removing a picture row needs no second
// edit. It works only on a real array, since std::size rejects a pointer.
#define SHAPE(hx, hy, rows) Shape{hx, hy, rows, static_cast<int>(std::size(rows))}
// The first entry doubles as the fallback of ShapeOf, so the arrow must stay first. The two
// numbers of each SHAPE are the column and row of the hot spot, which must be moved by hand when a
// picture changes size.
const IdShape kShapes[] = {
    {32512, SHAPE(0, 0, kArrow)},   {32513, SHAPE(3, 8, kIBeam)},   {32514, SHAPE(5, 9, kWait)},
    {32515, SHAPE(7, 7, kCross)},   {32516, SHAPE(4, 0, kUpArrow)}, {32640, SHAPE(7, 7, kSize)},
    {32641, SHAPE(8, 8, kIcon)},    {32642, SHAPE(5, 5, kSizeNWSE)}, {32643, SHAPE(5, 5, kSizeNESW)},
    {32644, SHAPE(7, 4, kSizeWE)},  {32645, SHAPE(4, 7, kSizeNS)},
};
#undef SHAPE

// An id that is not in the table gets the arrow, so callers can use the result without a check.
// The reference points into the constant table and stays valid.
const Shape& ShapeOf(int id) {
  for (const IdShape& s : kShapes)
    if (s.id == id) return s.shape;
  return kShapes[0].shape;
}

}  // namespace

// A cursor counts as hidden when USER has none set or when its handle maps to id 0. The position
// is filled in either way, but comparison of two hidden states ignores it, so moving a hidden
// mouse causes no redraw.
CursorState CurrentCursorState() {
  CursorState c{};
  HCURSOR h = Win16CurrentCursor();
  c.id = h ? Win16CursorId(h) : 0;
  c.visible = c.id != 0;
  POINT pt{0, 0};
  GetCursorPos(&pt);
  c.x = pt.x;
  c.y = pt.y;
  return c;
}

// Right and bottom are exclusive, and the width is that of the longest row. With the arrow at
// (100, 50), 11 columns and 19 rows give (100, 50, 111, 69). The result is not clipped and can
// start at negative coordinates near the left or top edge; ScreenDamage clips it. It must cover
// whatever DrawCursor can paint, or a moved cursor would leave traces in the reported change.
RECT CursorArea(const CursorState& cursor) {
  if (!cursor.visible) return RECT{0, 0, 0, 0};
  const Shape& s = ShapeOf(cursor.id);
  int w = 0;
  for (int i = 0; i < s.height; ++i) w = std::max<int>(w, static_cast<int>(std::strlen(s.rows[i])));
  return RECT{static_cast<INT16>(cursor.x - s.hotX), static_cast<INT16>(cursor.y - s.hotY),
              static_cast<INT16>(cursor.x - s.hotX + w), static_cast<INT16>(cursor.y - s.hotY + s.height)};
}

// Clips pixel by pixel, so a cursor partly off the screen still shows the part that is on it. The
// buffer must hold width * height pixels without padding between rows.
void DrawCursor(std::uint32_t* pixels, int width, int height, const CursorState& cursor) {
  if (!cursor.visible) return;
  const Shape& s = ShapeOf(cursor.id);
  for (int row = 0; row < s.height; ++row) {
    int y = cursor.y - s.hotY + row;
    if (y < 0 || y >= height) continue;
    // The row's terminator ends the loop, which is what allows rows of different lengths.
    for (int col = 0; s.rows[row][col]; ++col) {
      int x = cursor.x - s.hotX + col;
      if (x < 0 || x >= width) continue;
      char k = s.rows[row][col];
      // Any other character writes nothing, and the screen shows through there.
      if (k == 'X') pixels[static_cast<std::size_t>(y) * width + x] = 0x000000;
      else if (k == '.') pixels[static_cast<std::size_t>(y) * width + x] = 0xFFFFFF;
    }
  }
}

// The cursor is drawn into the copy and not into the framebuffer, so nothing has to be restored
// beneath it when it moves. Both presented frames and screenshots get their pixels here.
void ComposeScreen(std::vector<std::uint32_t>* pixels) {
  Surface* screen = ScreenSurface();
  // assign also resizes the vector, so a caller may pass the same one for every frame and reuse
  // its storage, even after the screen size changed.
  pixels->assign(screen->pixels, screen->pixels + static_cast<std::size_t>(screen->width) * screen->height);
  DrawCursor(pixels->data(), screen->width, screen->height, CurrentCursorState());
}

}  // namespace win16
