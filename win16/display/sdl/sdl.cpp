// The window backend: the screen in an SDL2 desktop window, host mouse and
// keyboard events turned into Windows input. The host's own pointer is
// hidden over the window, since the environment draws its cursor itself.
#include "display/sdl/sdl.h"

#include <SDL.h>
#include <dlfcn.h>

#include <strings.h>

#include <cstdio>

#include "display/backend.h"
#include "display/keys.h"

namespace win16 {

namespace {

// SDL2 and the libraries it brings are loaded when a window is first asked
// for, so that a headless run neither maps nor starts them.
#define WIN16_SDL_CALLS(X)                                                                      \
  X(CreateRenderer) X(CreateTexture) X(CreateWindow) X(DestroyRenderer) X(DestroyTexture)       \
  X(DestroyWindow) X(GetCurrentVideoDriver) X(GetError) X(GetRendererOutputSize) X(InitSubSystem) \
  X(PollEvent) X(Quit) X(QuitSubSystem)                                                          \
  X(RenderClear) X(RenderCopy) X(RenderPresent) X(RenderReadPixels) X(RenderSetLogicalSize)     \
  X(SetWindowTitle) X(ShowCursor) X(UpdateTexture)

// Each entry of the name list becomes a null pointer whose type decltype takes from SDL's own
// header, so the program needs no link against SDL. A new SDL call has to be added to that list
// first. LoadSdl then resolves it, and the code reaches it through gSdl.
struct SdlCalls {
#define WIN16_SDL_POINTER(name) decltype(&SDL_##name) name = nullptr;
  WIN16_SDL_CALLS(WIN16_SDL_POINTER)
#undef WIN16_SDL_POINTER
  bool loaded = false;
};

SdlCalls gSdl;

// The library's run-time name first, then the development link.
constexpr const char* kSdlLibraries[] = {"libSDL2-2.0.so.0", "libSDL2.so"};

// Loads the library once per process; later calls return at the first line. On failure the reason
// is written to error and gSdl stays as it was, so a later call tries again from the start.
bool LoadSdl(char* error, int errorSize) {
  if (gSdl.loaded) return true;
  void* lib = nullptr;
  for (const char* name : kSdlLibraries)
    if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
  if (!lib) {
    // dlerror may return null, and passing that to %s would be undefined, hence the fallback text.
    const char* why = dlerror();
    std::snprintf(error, static_cast<std::size_t>(errorSize), "the SDL2 library %s cannot be loaded: %s",
                  kSdlLibraries[0], why ? why : "not found");
    return false;
  }
  // The pointers are gathered in a local copy and reach gSdl only when every one has resolved.
  // That way loaded is never true beside a null pointer.
  SdlCalls calls;
#define WIN16_SDL_RESOLVE(name)                                                                          \
  calls.name = reinterpret_cast<decltype(calls.name)>(dlsym(lib, "SDL_" #name));                         \
  if (!calls.name) {                                                                                     \
    std::snprintf(error, static_cast<std::size_t>(errorSize), "the SDL2 library has no SDL_%s", #name); \
    return false;                                                                                        \
  }
  WIN16_SDL_CALLS(WIN16_SDL_RESOLVE)
#undef WIN16_SDL_RESOLVE
  // The library stays loaded: SDL keeps state (and exit handlers) for the
  // life of the process.
  calls.loaded = true;
  gSdl = calls;
  return true;
}

// The one window's state. Null pointers mean closed, and the other functions test them before
// calling SDL. The width and height are those of the emulated screen and its texture, not of the
// desktop window, which the user can resize.
struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
};

Window& W() {
  static Window w;
  return w;
}

// The virtual key of an SDL scan code (the key's position on a US
// keyboard), or 0 for keys Windows 3.x programs never see.
UINT VirtualKey(SDL_Scancode sc) {
  // The range tests rely on SDL numbering these keys in sequence: C lies two past A, so it gives
  // 'A' + 2 = 'C'.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
  // SDL places 0 after 9, both in the top row and on the keypad, so the two zeros are handled in
  // the switch instead.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
  // Keypad 5 lies four past keypad 1, which gives VK_NUMPAD0 + 1 + 4, the key of numpad 5. Num
  // Lock is not consulted here.
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return VK_NUMPAD0 + 1 + (sc - SDL_SCANCODE_KP_1);
  switch (sc) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
    // Left and right modifiers give the same virtual key, so the side is lost from here on.
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return VK_MENU;
    default: return 0;
  }
}

// Maps an SDL button to the backend's number. Others, such as the side buttons, give -1, which
// SdlPoll drops.
int Button(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return kLeftButton;
    case SDL_BUTTON_RIGHT: return kRightButton;
    case SDL_BUTTON_MIDDLE: return kMiddleButton;
    default: return -1;
  }
}

// Composes the frame without showing it: callers present it themselves, which lets SdlReadBack
// read the pixels in between. The clear also covers the borders left when the window's shape
// differs from the screen's.
void Redraw() {
  Window& w = W();
  gSdl.RenderClear(w.renderer);
  gSdl.RenderCopy(w.renderer, w.texture, nullptr, nullptr);
}

// Releases in reverse order of creation, since the texture belongs to the renderer and the
// renderer to the window. The final reset makes a second call harmless, and it also works on a
// half-opened window.
void SdlClose() {
  Window& w = W();
  if (w.texture) gSdl.DestroyTexture(w.texture);
  if (w.renderer) gSdl.DestroyRenderer(w.renderer);
  if (w.window) gSdl.DestroyWindow(w.window);
  if (w.window || w.renderer || w.texture) gSdl.Quit();
  w = Window{};
}

bool SdlOpen(int width, int height, char* error, int errorSize) {
  Window& w = W();
  if (!LoadSdl(error, errorSize)) return false;
  if (gSdl.InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::snprintf(error, static_cast<std::size_t>(errorSize), "%s", gSdl.GetError());
    return false;
  }
  // Without a desktop SDL falls back to a driver that draws into memory
  // only: a window nobody can see, that no input reaches. That is no window.
  const char* driver = gSdl.GetCurrentVideoDriver();
  if (!driver || SdlDriverShowsNoWindow(driver)) {
    std::snprintf(error, static_cast<std::size_t>(errorSize),
                  "no desktop answers (SDL's video driver is \"%s\", which shows nothing)",
                  driver ? driver : "none");
    gSdl.QuitSubSystem(SDL_INIT_VIDEO);
    gSdl.Quit();
    return false;
  }
  w.window = gSdl.CreateWindow("win16", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  // The software renderer is enough for a 16-colour-era screen and needs no
  // graphics driver; an accelerated one is the fallback.
  if (w.window) w.renderer = gSdl.CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
  if (w.window && !w.renderer) w.renderer = gSdl.CreateRenderer(w.window, -1, 0);
  if (w.renderer) {
    // SDL scales the screen to whatever size the window has, and converts mouse positions back to
    // screen coordinates.
    gSdl.RenderSetLogicalSize(w.renderer, width, height);
    w.texture = gSdl.CreateTexture(w.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
  }
  if (!w.texture) {
    // The message is copied before the shutdown below, which could replace SDL's error text.
    std::snprintf(error, static_cast<std::size_t>(errorSize), "%s", gSdl.GetError());
    // SdlClose shuts SDL down only if it finds something to release, so a failed window creation
    // needs its own call.
    if (!w.window) gSdl.Quit();
    SdlClose();
    return false;
  }
  w.width = width;
  w.height = height;
  gSdl.ShowCursor(SDL_DISABLE);
  return true;
}

void SdlSetTitle(const char* title) {
  if (W().window) gSdl.SetWindowTitle(W().window, title);
}

// Uploads the changed part of the screen and shows the result. A frame whose size differs from the
// opened one is ignored, because the texture has a fixed size.
void SdlPresent(const std::uint32_t* pixels, int width, int height, const RECT& changed) {
  Window& w = W();
  if (!w.texture || width != w.width || height != w.height) return;
  SDL_Rect r{changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top};
  // An empty or inverted rectangle means the whole frame.
  if (r.w <= 0 || r.h <= 0) r = SDL_Rect{0, 0, width, height};
  // The source pointer starts at the rectangle's first pixel while the pitch stays that of a full
  // row. With width 640 and a corner at x 8, y 2, it starts 2 * 640 + 8 = 1288 pixels in, and each
  // row is 2560 bytes.
  gSdl.UpdateTexture(w.texture, &r, pixels + static_cast<std::size_t>(r.y) * width + r.x,
                    width * static_cast<int>(sizeof(std::uint32_t)));
  Redraw();
  gSdl.RenderPresent(w.renderer);
}

// Drains SDL's queue without waiting, calling deliver once for each event it can translate. The
// event is zeroed on every round, so no field carries over from the one before.
void SdlPoll(void (*deliver)(const InputEvent&)) {
  Window& w = W();
  if (!w.window) return;
  SDL_Event e;
  while (gSdl.PollEvent(&e)) {
    InputEvent in{};
    switch (e.type) {
      case SDL_MOUSEMOTION:
        in.kind = InputKind::MouseMove;
        in.x = e.motion.x;
        in.y = e.motion.y;
        deliver(in);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        in.button = Button(e.button.button);
        if (in.button < 0) break;
        in.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputKind::MouseDown : InputKind::MouseUp;
        in.x = e.button.x;
        in.y = e.button.y;
        deliver(in);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // The scan code is used rather than the key symbol, so the result follows the key's
        // position and not the host's keyboard layout. Keys without a virtual key are dropped.
        in.vk = VirtualKey(e.key.keysym.scancode);
        if (!in.vk) break;
        in.kind = e.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
        in.scan = ScanCodeOf(in.vk, &in.extended);
        in.repeat = e.key.repeat != 0;
        deliver(in);
        break;
      case SDL_WINDOWEVENT:
        // The texture still holds the last frame, so an uncovered or resized window is repainted
        // without new pixels from the program.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          Redraw();
          gSdl.RenderPresent(w.renderer);
        }
        break;
      case SDL_QUIT:
        in.kind = InputKind::Quit;
        deliver(in);
        break;
      default: break;
    }
  }
}

}  // namespace

// Compares whole names, ignoring case. The name must not be null; SdlOpen tests for that first.
bool SdlDriverShowsNoWindow(const char* driver) {
  static const char* const kInvisible[] = {"offscreen", "dummy", "evdev"};
  for (const char* name : kInvisible)
    if (strcasecmp(driver, name) == 0) return true;
  return false;
}

// The size returned is the renderer's output in real pixels, so a 640x480 screen in a window
// enlarged to 1280x960 reads back as 1280x960. When the window is not open, the outputs are left
// untouched.
bool SdlReadBack(std::vector<std::uint32_t>* pixels, int* width, int* height) {
  Window& w = W();
  if (!w.renderer) return false;
  int ow = 0, oh = 0;
  gSdl.GetRendererOutputSize(w.renderer, &ow, &oh);
  // The frame is composed again because SDL does not keep the back buffer's contents after a
  // present; for the same reason the read comes before the present below.
  Redraw();
  pixels->assign(static_cast<std::size_t>(ow) * oh, 0);
  bool ok = gSdl.RenderReadPixels(w.renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels->data(),
                                 ow * static_cast<int>(sizeof(std::uint32_t))) == 0;
  gSdl.RenderPresent(w.renderer);
  *width = ow;
  *height = oh;
  return ok;
}

// The functions above have internal linkage, so other files reach them through this table. The
// values are positional and must follow the field order of DisplayBackend.
const DisplayBackend kSdlBackend = {
    "window",
    SdlOpen, SdlClose,
    SdlPresent,
    SdlPoll,
    true,
    [] { return true; },
    SdlSetTitle,
};

}  // namespace win16
