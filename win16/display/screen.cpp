// The screen framebuffer and its record of changed pixels.
#include "display/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "win16/display.h"
#include "win16/screenstate.h"

namespace win16 {

namespace {

// surface.pixels points into the pixels vector, so the two must be replaced together, as Make
// does. damage has a meaning only while damaged is true.
struct Screen {
  std::vector<std::uint32_t> pixels;
  Surface surface{nullptr, 0, 0};
  bool made = false;
  bool damaged = false;
  RECT damage{0, 0, 0, 0};
};

// Built on first use, so it is ready even if called while other static objects are being set up.
Screen& S() {
  static Screen screen;
  return screen;
}

// Starts a black screen and marks all of it as changed. The surface is rebuilt because assign may
// move the storage.
void Make(int width, int height) {
  Screen& s = S();
  s.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  s.surface = Surface{s.pixels.data(), width, height};
  s.made = true;
  s.damaged = true;
  s.damage = RECT{0, 0, static_cast<INT16>(width), static_cast<INT16>(height)};
}

}  // namespace

// width and height are written only on success, so a caller's defaults survive a bad text.
bool ParseScreenSize(const char* text, int* width, int* height) {
  if (!text) return false;
  int w = 0, h = 0;
  char x = 0, extra = 0;
  // Exactly three conversions must succeed. The fourth catches trailing text: "800x600" gives 3,
  // "800x600a" gives 4 and "800x" gives 2.
  if (std::sscanf(text, "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return false;
  if (w < kScreenMinWidth || h < kScreenMinHeight || w > kScreenMaxWidth || h > kScreenMaxHeight)
    return false;
  *width = w;
  *height = h;
  return true;
}

int ConfigureScreen(const char* setting) {
  int w = 640, h = 480;
  if (setting && *setting && !ParseScreenSize(setting, &w, &h)) {
    std::fprintf(stderr,
                 "win16: WIN16_SCREEN=\"%s\" is not a size such as 800x600 (from %dx%d to %dx%d)\n",
                 setting, kScreenMinWidth, kScreenMinHeight, kScreenMaxWidth, kScreenMaxHeight);
    return -1;
  }
  // The size is set before the framebuffer is made, so the next ScreenSurface finds them equal and
  // keeps this one.
  Win16SetScreenSize(w, h);
  Make(w, h);
  return 0;
}

// Remakes the framebuffer when USER's screen size no longer matches it, which clears the picture.
// The returned address stays the same, and IsScreen relies on that, but the pixels pointer inside
// may change.
Surface* ScreenSurface() {
  Screen& s = S();
  int w = 640, h = 480;
  Win16GetScreenSize(&w, &h);
  if (!s.made || w != s.surface.width || h != s.surface.height) Make(w, h);
  return &s.surface;
}

bool IsScreen(const Surface* surface) { return surface == &S().surface; }

// Keeps one rectangle around all changes: (10, 10, 20, 20) and then (50, 5, 60, 15) become (10, 5,
// 60, 20). Clipping comes first, so empty or off-screen areas are dropped.
void ScreenDamage(int left, int top, int right, int bottom) {
  Screen& s = S();
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, s.surface.width);
  bottom = std::min(bottom, s.surface.height);
  if (left >= right || top >= bottom) return;
  if (!s.damaged) {
    s.damage = RECT{static_cast<INT16>(left), static_cast<INT16>(top), static_cast<INT16>(right),
                    static_cast<INT16>(bottom)};
    s.damaged = true;
    return;
  }
  s.damage.left = static_cast<INT16>(std::min<int>(s.damage.left, left));
  s.damage.top = static_cast<INT16>(std::min<int>(s.damage.top, top));
  s.damage.right = static_cast<INT16>(std::max<int>(s.damage.right, right));
  s.damage.bottom = static_cast<INT16>(std::max<int>(s.damage.bottom, bottom));
}

// Hands the change over once: a second call returns false until new damage arrives, so the caller
// must keep what it took. changed may be null to discard it.
bool ScreenTakeDamage(RECT* changed) {
  Screen& s = S();
  if (!s.damaged) return false;
  if (changed) *changed = s.damage;
  s.damaged = false;
  return true;
}

}  // namespace win16
