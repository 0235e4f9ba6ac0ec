// A display backend: one table of functions, in groups, that the display
// calls. Each backend lives in a folder of its own and exports its table.
#pragma once

#include <cstdint>

#include "win16/display.h"

namespace win16 {

struct DisplayBackend {
  const char* name;

  // Opening and closing. open returns false and fills error on failure.
  bool (*open)(int width, int height, char* error, int errorSize);
  void (*close)();

  // Presentation: shows the composed screen (0x00RRGGBB pixels, width *
  // height of them). changed bounds what differs from the last frame.
  void (*present)(const std::uint32_t* pixels, int width, int height, const RECT& changed);

  // Input: turns pending host events into InputEvents and hands each to
  // deliver.
  void (*poll)(void (*deliver)(const InputEvent& event));
  // Whether poll can bring input (a window's user) at any time.
  bool takesInput;
  // Whether presented frames are shown or kept anywhere.
  bool (*showsFrames)();
  // Names the desktop window after what runs in it; null where there is no
  // such window.
  void (*setTitle)(const char* title);
};

extern const DisplayBackend kHeadlessBackend;
#ifdef WIN16_HAVE_SDL
extern const DisplayBackend kSdlBackend;
#endif

}  // namespace win16
