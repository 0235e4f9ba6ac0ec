// The mouse cursor: its shapes (black outline, white fill), whether it is
// shown, where it is, and the composed screen with the cursor over it.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "display/screen.h"
#include "win16/display.h"

namespace win16 {

namespace {

struct Shape {
  int hotX, hotY;
  const char* const* rows;  // 'X' black, '.' white, anything else clear
  int height;
};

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

const Shape kShapes[] = {
    {0, 0, kArrow, static_cast<int>(std::size(kArrow))},
    {3, 8, kIBeam, static_cast<int>(std::size(kIBeam))},
    {5, 9, kWait, static_cast<int>(std::size(kWait))},
    {7, 7, kCross, static_cast<int>(std::size(kCross))},
    {4, 0, kUpArrow, static_cast<int>(std::size(kUpArrow))},
};

struct Cursor {
  CursorShape shape = CursorShape::Arrow;
  bool visible = true;
  bool placed = false;
  int x = 0, y = 0;
};

Cursor& C() {
  static Cursor cursor;
  return cursor;
}

// The cursor starts in the middle of the screen.
void Place() {
  Cursor& c = C();
  if (c.placed) return;
  c.placed = true;
  c.x = ScreenWidth() / 2;
  c.y = ScreenHeight() / 2;
}

// The screen rectangle the cursor covers at its position.
RECT CursorRect() {
  Cursor& c = C();
  const Shape& s = kShapes[static_cast<int>(c.shape)];
  int w = 0;
  for (int i = 0; i < s.height; ++i) w = std::max<int>(w, static_cast<int>(std::strlen(s.rows[i])));
  return RECT{static_cast<INT16>(c.x - s.hotX), static_cast<INT16>(c.y - s.hotY),
              static_cast<INT16>(c.x - s.hotX + w), static_cast<INT16>(c.y - s.hotY + s.height)};
}

// Marks the cursor's area changed, so that moving or changing it is shown.
void DamageCursor() {
  RECT r = CursorRect();
  ScreenDamage(r.left, r.top, r.right, r.bottom);
}

}  // namespace

void SetCursorShape(CursorShape shape) {
  Place();
  if (C().shape == shape) return;
  DamageCursor();
  C().shape = shape;
  DamageCursor();
}

CursorShape GetCursorShape() { return C().shape; }

void SetCursorVisible(bool visible) {
  Place();
  if (C().visible == visible) return;
  C().visible = visible;
  DamageCursor();
}

bool CursorVisible() { return C().visible; }

void SetCursorPosition(int x, int y) {
  Place();
  x = std::clamp(x, 0, ScreenWidth() - 1);
  y = std::clamp(y, 0, ScreenHeight() - 1);
  Cursor& c = C();
  if (c.x == x && c.y == y) return;
  if (c.visible) DamageCursor();
  c.x = x;
  c.y = y;
  if (c.visible) DamageCursor();
}

void GetCursorPosition(int* x, int* y) {
  Place();
  if (x) *x = C().x;
  if (y) *y = C().y;
}

void ComposeScreen(std::vector<std::uint32_t>* pixels) {
  Surface* screen = ScreenSurface();
  Place();
  pixels->assign(screen->pixels, screen->pixels + static_cast<std::size_t>(screen->width) * screen->height);
  Cursor& c = C();
  if (!c.visible) return;
  const Shape& s = kShapes[static_cast<int>(c.shape)];
  for (int row = 0; row < s.height; ++row) {
    int y = c.y - s.hotY + row;
    if (y < 0 || y >= screen->height) continue;
    for (int col = 0; s.rows[row][col]; ++col) {
      int x = c.x - s.hotX + col;
      if (x < 0 || x >= screen->width) continue;
      char k = s.rows[row][col];
      if (k == 'X') (*pixels)[static_cast<std::size_t>(y) * screen->width + x] = 0x000000;
      else if (k == '.') (*pixels)[static_cast<std::size_t>(y) * screen->width + x] = 0xFFFFFF;
    }
  }
}

}  // namespace win16
