// The headless backend: no window and no host input. When asked to (the
// host's WIN16_HEADLESS_FRAMES), every presented frame is also written to a
// folder as a numbered PNG file.
#include <cstdio>
#include <string>

#include "display/backend.h"

namespace win16 {

namespace {

int frameNumber = 0;
std::string framesFolder;

bool HeadlessOpen(int, int, char*, int) {
  frameNumber = 0;
  return true;
}

void HeadlessClose() {}

void HeadlessPresent(const std::uint32_t*, int, int, const RECT&) {
  if (framesFolder.empty()) return;
  char name[32];
  std::snprintf(name, sizeof name, "/frame%05d.png", ++frameNumber);
  char error[256];
  if (SaveScreenshot((framesFolder + name).c_str(), error, sizeof error) != 0)
    std::fprintf(stderr, "win16: %s\n", error);
}

void HeadlessPoll(void (*)(const InputEvent&)) {}

bool HeadlessShowsFrames() { return !framesFolder.empty(); }

}  // namespace

void SetHeadlessFrames(const char* folder) { framesFolder = folder ? folder : ""; }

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
