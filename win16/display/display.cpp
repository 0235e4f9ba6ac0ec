// The display: chooses and drives the backend, limits how often frames are
// presented, and routes input events to the installed sink.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/backend.h"
#include "display/screen.h"

namespace win16 {

namespace {

// Frames are presented at most this often (about 60 a second).
constexpr auto kFrameInterval = std::chrono::microseconds(16667);

struct Display {
  const DisplayBackend* backend = nullptr;
  std::chrono::steady_clock::time_point lastPresent{};
  bool pending = false;
  RECT pendingRect{0, 0, 0, 0};
  std::vector<std::uint32_t> composed;
  InputSink sink = nullptr;
};

Display& D() {
  static Display display;
  return display;
}

const DisplayBackend* const kBackends[] = {
#ifdef WIN16_HAVE_SDL
    &kSdlBackend,
#endif
    &kHeadlessBackend,
};

const DisplayBackend* FindBackend(const char* name) {
  for (const DisplayBackend* b : kBackends)
    if (std::strcmp(b->name, name) == 0) return b;
  return nullptr;
}

bool HostHasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

void Unite(RECT* a, const RECT& b) {
  if (a->left >= a->right || a->top >= a->bottom) {
    *a = b;
    return;
  }
  if (b.left < a->left) a->left = b.left;
  if (b.top < a->top) a->top = b.top;
  if (b.right > a->right) a->right = b.right;
  if (b.bottom > a->bottom) a->bottom = b.bottom;
}

}  // namespace

bool HaveWindowDisplay() { return FindBackend("window") != nullptr; }

const char* ChooseDisplay(const char* setting) {
  if (!setting || !*setting) return HostHasDisplay() && HaveWindowDisplay() ? "window" : "headless";
  if (std::strcmp(setting, "headless") == 0) return "headless";
  if (std::strcmp(setting, "window") == 0) {
    if (HaveWindowDisplay()) return "window";
    std::fprintf(stderr, "win16: WIN16_DISPLAY=window, but this build has no window backend (SDL2)\n");
    return nullptr;
  }
  std::fprintf(stderr, "win16: WIN16_DISPLAY=\"%s\" is neither \"window\" nor \"headless\"\n", setting);
  return nullptr;
}

int OpenDisplay(const char* name) {
  Display& d = D();
  if (d.backend) CloseDisplay();
  const DisplayBackend* b = name ? FindBackend(name) : nullptr;
  if (!b) {
    std::fprintf(stderr, "win16: no display backend named \"%s\"\n", name ? name : "");
    return -1;
  }
  Surface* s = ScreenSurface();
  char error[256] = "";
  if (!b->open(s->width, s->height, error, sizeof error)) {
    std::fprintf(stderr, "win16: the %s display could not open: %s\n", b->name, error);
    return -1;
  }
  d.backend = b;
  d.lastPresent = {};
  ScreenDamage(0, 0, s->width, s->height);
  return 0;
}

const char* DisplayName() { return D().backend ? D().backend->name : nullptr; }

void PresentDisplay(bool force) {
  Display& d = D();
  RECT changed;
  if (ScreenTakeDamage(&changed)) {
    Unite(&d.pendingRect, changed);
    d.pending = true;
  }
  if (!d.pending || !d.backend) return;
  auto now = std::chrono::steady_clock::now();
  if (!force && now - d.lastPresent < kFrameInterval) return;
  ComposeScreen(&d.composed);
  d.backend->present(d.composed.data(), ScreenWidth(), ScreenHeight(), d.pendingRect);
  d.lastPresent = now;
  d.pending = false;
  d.pendingRect = RECT{0, 0, 0, 0};
}

bool DisplayPending() {
  RECT changed;
  Display& d = D();
  if (ScreenTakeDamage(&changed)) {
    Unite(&d.pendingRect, changed);
    d.pending = true;
  }
  return d.pending;
}

void PollDisplay() {
  Display& d = D();
  if (d.backend) d.backend->poll(DeliverInput);
}

void CloseDisplay() {
  Display& d = D();
  if (!d.backend) return;
  d.backend->close();
  d.backend = nullptr;
  d.pending = false;
}

InputSink SetInputSink(InputSink sink) {
  InputSink old = D().sink;
  D().sink = sink;
  return old;
}

void DeliverInput(const InputEvent& event) {
  if (event.kind == InputKind::MouseMove || event.kind == InputKind::MouseDown ||
      event.kind == InputKind::MouseUp)
    SetCursorPosition(event.x, event.y);
  if (D().sink) D().sink(event);
}

}  // namespace win16
