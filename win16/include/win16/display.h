// The display: the screen's size, the backend that shows it (a desktop
// window or none), the mouse cursor drawn over it, screenshots, and the
// input events that backends and scripts hand to the environment.
#pragma once

#include <string>

#include <cstdint>
#include <vector>

#include "win16/types.h"

namespace win16 {

// ---------------------------------------------------------------------------
// Screen size.
constexpr int kScreenMinWidth = 320;
constexpr int kScreenMinHeight = 200;
constexpr int kScreenMaxWidth = 4096;
constexpr int kScreenMaxHeight = 4096;

// Parses a WIN16_SCREEN value such as "800x600"; false when it is not a
// size in the limits above.
bool ParseScreenSize(const char* text, int* width, int* height);
// Sets the screen size (USER's and the framebuffer's) to what the setting
// names (640 x 480 for null or empty) and makes the framebuffer anew,
// black. -1 with a message on stderr for a bad setting.
int ConfigureScreen(const char* setting);

// ---------------------------------------------------------------------------
// Backends.

// Whether this build has the window backend.
bool HaveWindowDisplay();
// Opens a backend by name; 0, or -1 with a message on stderr.
int OpenDisplay(const char* name);
// The folder where the headless backend writes every frame it presents as
// a numbered PNG file (frame00001.png, ...); null or "" for none.
void SetHeadlessFrames(const char* folder);
// The open backend's name, or nullptr.
const char* DisplayName();
// Shows what changed on the screen. Without force, at most about 60 times
// a second: a call that comes too soon leaves the change pending, and a
// later call (or PresentPending) shows it.
void PresentDisplay(bool force);
// Whether a change waits to be shown.
bool DisplayPending();
// Reads the backend's pending host input and delivers it as InputEvents.
void PollDisplay();
// Whether the display wants the host thread's turn now while the tasks
// work: the window's input has not been read for a while, or a frame that
// is shown somewhere is due. Asked between the tasks' polls; reads the
// clock and the screen's changes, calls nothing of the backend.
bool DisplayWantsTurn();
void CloseDisplay();
// The title of the desktop window (the window backend's host window): the
// caption of the topmost visible main window (a top-level window that is
// neither a pop-up nor owned), or, while there is none, the program's name
// as set here ("win16" until it is set).
void SetDisplayProgramName(const char* name);
std::string DisplayTitle();

// ---------------------------------------------------------------------------
// Input from backends and scripts, in screen coordinates and Windows
// virtual-key codes.
enum class InputKind { MouseMove, MouseDown, MouseUp, KeyDown, KeyUp, Quit };
enum MouseButton { kLeftButton = 0, kRightButton = 1, kMiddleButton = 2 };

struct InputEvent {
  InputKind kind;
  int x, y;     // mouse events
  int button;   // MouseDown / MouseUp
  UINT vk;      // KeyDown / KeyUp
  UINT scan;    // hardware scan code (0 when unknown)
  bool extended;
  bool repeat;  // a key held down
};

// Where delivered input goes: by default into USER's system input queue
// (mouse buttons and moves, key presses); tests may install their own
// sink. Returns the previous one.
typedef void (*InputSink)(const InputEvent& event);
InputSink SetInputSink(InputSink sink);
// Hands one event to the sink.
void DeliverInput(const InputEvent& event);
// Whether the host asked to close the window (InputKind::Quit was
// delivered): no input will come any more.
bool DisplayClosed();

// ---------------------------------------------------------------------------
// The screen as it is shown: the framebuffer with USER's current cursor
// drawn over it at the cursor position (unless the cursor is hidden). The
// cursor is never part of the framebuffer itself.
void ComposeScreen(std::vector<std::uint32_t>* pixels);

// ---------------------------------------------------------------------------
// Screenshots.

// Writes the composed screen as a PNG file (8-bit RGB). 0, or -1 with the
// reason in error (when given).
int SaveScreenshot(const char* path, char* error, int errorSize);

}  // namespace win16
