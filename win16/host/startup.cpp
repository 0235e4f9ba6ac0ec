// The environment's start-up: each layer joins the kernel's task ends and
// resets, the lowest layer first, so that a task's end frees its GDI objects
// before USER destroys its windows.
#include "gdi/startup.h"
#include "kernel/task.h"
#include "user/startup.h"
#include "win16/run.h"

void Win16Startup() {
  static bool started = false;
  if (started) return;
  started = true;
  win16::gdi::GdiStartup();
  win16::UserStartup();
  win16::MarkStarted();
}
