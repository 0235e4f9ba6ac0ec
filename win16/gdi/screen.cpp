// The screen framebuffer, its size and its record of changed pixels.
#include "gdi/screen.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "win16/screenstate.h"

namespace win16 {

namespace {

// Whether transparent huge pages are given to a mapping that asks for them
// (the system's setting is "always" or "madvise", not "never").
bool HugePagesOffered() {
  std::FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
  if (!f) return false;
  char line[128] = {};
  bool offered = std::fgets(line, sizeof line, f) && (std::strstr(line, "[always]") || std::strstr(line, "[madvise]"));
  std::fclose(f);
  return offered;
}

// The pixels are pages of their own, mapped in (and zeroed, black, by the
// system) at once: the first paint covers the whole screen, and taking its
// pages one fault at a time, after clearing them a second time, costs more.
// Where the system gives huge pages to those who ask, the pixels lie in
// 2 MiB pages (a 640 by 480 screen in one), which map in several times
// faster than the same bytes in 4 KiB pages; elsewhere in small ones.
struct Pixels {
  ~Pixels() { Free(); }
  void Free() {
    if (map) munmap(map, mapped);
    map = nullptr;
    mapped = 0;
  }
  std::uint32_t* Take(std::size_t count) {
    Free();
    std::size_t bytes = count * sizeof(std::uint32_t);
    if (TakeHuge(bytes)) return static_cast<std::uint32_t*>(map);
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    map = p;
    mapped = bytes;
    return static_cast<std::uint32_t*>(map);
  }
  // Whole huge pages on a huge page's boundary, mapped in; false (nothing
  // kept) when the system gives none or cannot map them in.
  bool TakeHuge(std::size_t bytes) {
    static const bool offered = HugePagesOffered();
    if (!offered) return false;
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    std::size_t span = (bytes + kHuge - 1) / kHuge * kHuge;
    void* p = mmap(nullptr, span + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    char* start = static_cast<char*>(p);
    char* aligned = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + kHuge - 1) & ~(kHuge - 1));
    if (aligned > start) munmap(start, std::size_t(aligned - start));
    if (std::size_t after = std::size_t(start + span + kHuge - (aligned + span))) munmap(aligned + span, after);
    map = aligned;
    mapped = span;
    if (madvise(aligned, span, MADV_HUGEPAGE) == 0 && madvise(aligned, span, MADV_POPULATE_WRITE) == 0) return true;
    Free();
    return false;
  }
  void* map = nullptr;
  std::size_t mapped = 0;
};

struct Screen {
  Pixels pixels;
  Surface surface{nullptr, 0, 0};
  bool made = false;
  bool damaged = false;
  RECT damage{0, 0, 0, 0};
};

Screen& S() {
  static Screen screen;
  return screen;
}

int gWidth = 640;
int gHeight = 480;

void Make(int width, int height) {
  Screen& s = S();
  s.surface = Surface{nullptr, 0, 0};
  s.surface = Surface{s.pixels.Take(static_cast<std::size_t>(width) * height), width, height};
  s.made = true;
  s.damaged = true;
  s.damage = RECT{0, 0, static_cast<INT16>(width), static_cast<INT16>(height)};
}

}  // namespace

void ScreenRemake() {
  int w = 640, h = 480;
  Win16GetScreenSize(&w, &h);
  Make(w, h);
}

void ScreenResetSize() {
  gWidth = 640;
  gHeight = 480;
}

Surface* ScreenSurface() {
  Screen& s = S();
  int w = 640, h = 480;
  Win16GetScreenSize(&w, &h);
  if (!s.made || w != s.surface.width || h != s.surface.height) Make(w, h);
  return &s.surface;
}

bool IsScreen(const Surface* surface) { return surface == &S().surface; }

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

bool ScreenTakeDamage(RECT* changed) {
  Screen& s = S();
  if (!s.damaged) return false;
  if (changed) *changed = s.damage;
  s.damaged = false;
  return true;
}

}  // namespace win16

using namespace win16;

void Win16SetScreenSize(int width, int height) {
  if (width < 320 || height < 200 || width > 4096 || height > 4096) {
    std::fprintf(stderr, "win16: screen size %dx%d is out of range (320x200 to 4096x4096)\n", width, height);
    return;
  }
  gWidth = width;
  gHeight = height;
}

void Win16GetScreenSize(int* width, int* height) {
  if (width) *width = gWidth;
  if (height) *height = gHeight;
}
