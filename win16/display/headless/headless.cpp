// The headless backend: no window and no host input. When
// WIN16_HEADLESS_FRAMES names a folder, every presented frame is also
// written there as a numbered PNG file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/backend.h"

namespace win16 {

namespace {

int frameNumber = 0;

bool HeadlessOpen(int, int, char*, int) {
  frameNumber = 0;
  return true;
}

void HeadlessClose() {}

void HeadlessPresent(const std::uint32_t*, int, int, const RECT&) {
  const char* dir = std::getenv("WIN16_HEADLESS_FRAMES");
  if (!dir || !*dir) return;
  char name[32];
  std::snprintf(name, sizeof name, "/frame%05d.png", ++frameNumber);
  char error[256];
  if (SaveScreenshot((std::string(dir) + name).c_str(), error, sizeof error) != 0)
    std::fprintf(stderr, "win16: %s\n", error);
}

void HeadlessPoll(void (*)(const InputEvent&)) {}

bool HeadlessShowsFrames() {
  const char* dir = std::getenv("WIN16_HEADLESS_FRAMES");
  return dir && *dir;
}

}  // namespace

const DisplayBackend kHeadlessBackend = {
    "headless",
    HeadlessOpen, HeadlessClose,
    HeadlessPresent,
    HeadlessPoll,
    false,
    HeadlessShowsFrames,
    nullptr,
};

}  // namespace win16
