// The screen size a setting names.
#include <cstdio>

#include "gdi/screen.h"
#include "win16/display.h"
#include "win16/screenstate.h"
#include "win16/user.h"

namespace win16 {

// Turns a WIDTHxHEIGHT setting into the screen: the parser writes its results only when the whole
// text fits the form and the limits, and the caller keeps 640x480 for a null or empty setting.
bool ParseScreenSize(const char* text, int* width, int* height) {
  if (!text) return false;
  int w = 0, h = 0;
  char x = 0, extra = 0;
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
  // The size is set before the screen is remade, and the cursor is centred last: 800x600 puts it
  // at 400, 300.
  Win16SetScreenSize(w, h);
  ScreenRemake();
  SetCursorPos(w / 2, h / 2);  // a new screen has the cursor at its centre
  return 0;
}

}  // namespace win16
