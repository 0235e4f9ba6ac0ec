// The display: chooses and drives the backend, limits how often frames are
// presented, and routes input events to the installed sink.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/backend.h"
#include "display/cursor.h"
#include "gdi/screen.h"
#include "user/window.h"
#include "win16/inject.h"

namespace win16 {

namespace {

// Frames are presented at most this often (about 60 a second).
constexpr auto kFrameInterval = std::chrono::microseconds(16667);
// A backend with host input is asked for it at least this often while the
// tasks work.
constexpr auto kInputInterval = std::chrono::milliseconds(8);

struct Display {
  const DisplayBackend* backend = nullptr;
  std::chrono::steady_clock::time_point lastPresent{};
  std::chrono::steady_clock::time_point lastPoll{};
  bool pending = false;
  RECT pendingRect{0, 0, 0, 0};
  std::vector<std::uint32_t> composed;
  CursorState shownCursor{};  // the cursor as last presented
  InputSink sink = nullptr;
  bool sinkSet = false;
  bool closed = false;
  std::string programName = "win16";
  std::string shownTitle;  // as the backend was last told
};

// The environment's own sink: input goes to USER's system queue, as a
// keyboard and mouse driver would put it there.
void QueueInput(const InputEvent& e) {
  switch (e.kind) {
    case InputKind::MouseMove: Win16InjectMouse(WM_MOUSEMOVE, e.x, e.y); break;
    case InputKind::MouseDown:
    case InputKind::MouseUp: {
      bool down = e.kind == InputKind::MouseDown;
      if (e.button == kLeftButton) Win16InjectMouse(down ? WM_LBUTTONDOWN : WM_LBUTTONUP, e.x, e.y);
      else if (e.button == kRightButton) Win16InjectMouse(down ? WM_RBUTTONDOWN : WM_RBUTTONUP, e.x, e.y);
      else Win16InjectMouse(WM_MOUSEMOVE, e.x, e.y);  // a middle button only moves the mouse
      break;
    }
    case InputKind::KeyDown: Win16InjectKey(e.vk, true); break;
    case InputKind::KeyUp: Win16InjectKey(e.vk, false); break;
    case InputKind::Quit: break;
  }
}

Display gDisplay;
Display& D() { return gDisplay; }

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
  d.shownTitle.clear();
  d.lastPresent = {};
  d.closed = false;
  ScreenDamage(0, 0, s->width, s->height);
  return 0;
}

const char* DisplayName() { return D().backend ? D().backend->name : nullptr; }

// A cursor that moved, changed or was hidden since the last frame makes the
// places it covered and covers now part of the change.
void NoteCursor(Display& d) {
  CursorState now = CurrentCursorState();
  if (now == d.shownCursor) return;
  RECT a = CursorArea(d.shownCursor), b = CursorArea(now);
  ScreenDamage(a.left, a.top, a.right, a.bottom);
  ScreenDamage(b.left, b.top, b.right, b.bottom);
  d.shownCursor = now;
}

void SetDisplayProgramName(const char* name) { D().programName = name && *name ? name : "win16"; }

std::string DisplayTitle() {
  for (HWND h : WinChildren(WinDesktop())) {
    const Window* w = WinGet(h);
    if (!w || w->owner || (w->style & WS_POPUP) || !WinHasCaption(w->style)) continue;
    if (WinIsReallyVisible(w) && !w->text.empty()) return w->text;
  }
  return D().programName;
}

// The desktop window is named after what runs in it.
void NoteTitle(Display& d) {
  if (!d.backend || !d.backend->setTitle) return;
  std::string title = DisplayTitle();
  if (title == d.shownTitle) return;
  d.backend->setTitle(title.c_str());
  d.shownTitle = title;
}

void PresentDisplay(bool force) {
  Display& d = D();
  NoteCursor(d);
  NoteTitle(d);
  RECT changed;
  if (ScreenTakeDamage(&changed)) {
    Unite(&d.pendingRect, changed);
    d.pending = true;
  }
  if (!d.pending || !d.backend) return;
  auto now = std::chrono::steady_clock::now();
  if (!force && now - d.lastPresent < kFrameInterval) return;
  if (!d.backend->showsFrames()) {
    // Nothing would show the frame: it is not composed.
    d.pending = false;
    d.pendingRect = RECT{0, 0, 0, 0};
    return;
  }
  ComposeScreen(&d.composed);
  Surface* screen = ScreenSurface();
  d.backend->present(d.composed.data(), screen->width, screen->height, d.pendingRect);
  d.lastPresent = now;
  d.pending = false;
  d.pendingRect = RECT{0, 0, 0, 0};
}

bool DisplayPending() {
  RECT changed;
  Display& d = D();
  NoteCursor(d);
  if (ScreenTakeDamage(&changed)) {
    Unite(&d.pendingRect, changed);
    d.pending = true;
  }
  return d.pending;
}

void PollDisplay() {
  Display& d = D();
  if (!d.backend) return;
  d.lastPoll = std::chrono::steady_clock::now();
  d.backend->poll(DeliverInput);
}

// Asked on every poll while a task works: a backend that neither takes
// input nor shows frames (headless) never wants a turn, and the clock is
// read only when its answer can depend on it.
bool DisplayWantsTurn() {
  Display& d = D();
  if (!d.backend) return false;
  bool input = d.backend->takesInput;
  if (!input && !d.backend->showsFrames()) return false;
  auto now = std::chrono::steady_clock::now();
  if (input && now - d.lastPoll >= kInputInterval) return true;
  return now - d.lastPresent >= kFrameInterval && d.backend->showsFrames() && DisplayPending();
}

void CloseDisplay() {
  Display& d = D();
  if (!d.backend) return;
  d.backend->close();
  d.backend = nullptr;
  d.pending = false;
}

InputSink SetInputSink(InputSink sink) {
  Display& d = D();
  InputSink old = d.sinkSet ? d.sink : QueueInput;
  d.sink = sink;
  d.sinkSet = true;
  return old;
}

void DeliverInput(const InputEvent& event) {
  Display& d = D();
  if (event.kind == InputKind::Quit) d.closed = true;
  InputSink sink = d.sinkSet ? d.sink : QueueInput;
  if (sink) sink(event);
}

bool DisplayClosed() { return D().closed; }

}  // namespace win16
