#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "base/alloc.h"
#include "dlgkit/helpers.h"

// The task's active window, which the box then keeps above it and disabled
// while it shows: a box without an owner could be covered by the window it
// is about and be lost behind it.
static HWND MessageOwner() {
  HWND active = GetActiveWindow();
  if (active && GetWindowTask(active) != GetCurrentTask()) return 0;
  return active;
}

namespace {

// The box's text, freed when MessageBoxPrintf's frame goes: at its return,
// or when the environment ends the task from inside the box's modal loop (a
// run that stops while the box waits), which leaves the function otherwise.
struct MessageText {
  char* text;
  ~MessageText() { std::free(text); }
};

}  // namespace

int MessageBoxPrintf(LPCSTR caption, LPCSTR format, ...) {
  MessageText message = {static_cast<char*>(AllocOrExit(MESSAGE_BUFFER_SIZE))};
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(message.text, MESSAGE_BUFFER_SIZE, format, args);
  va_end(args);
  return MessageBox(MessageOwner(), message.text, caption, MB_OK);
}
