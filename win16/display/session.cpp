// The display's part of the host entry: the screen at the chosen size with
// the desktop painted, the backend opened, and the script (WIN16_SCRIPT)
// run between the tasks' turns.
#include <cstdio>

#include "win16/display.h"
#include "win16/script.h"

namespace win16 {

bool StartHostDisplay(const Win16DisplaySettings& settings) {
  char size[32];
  std::snprintf(size, sizeof size, "%dx%d", settings.width, settings.height);
  if (ConfigureScreen(size) != 0) return false;
  InvalidateRect(0, nullptr, TRUE);  // the desktop shows its colour
  if (OpenDisplay(settings.display.c_str()) != 0) return false;
  Script script;
  script.name = "(no script)";
  if (!settings.script.empty()) {
    std::string error;
    if (!LoadScriptFile(settings.script.c_str(), &script, &error)) {
      std::fprintf(stderr, "win16: %s\n", error.c_str());
      CloseDisplay();
      return false;
    }
  }
  SetScriptFailureExits(true);
  RunScript(script, settings.display == "headless");
  PresentDisplay(true);
  return true;
}

void StopHostDisplay() {
  PresentDisplay(true);
  CloseDisplay();
}

namespace {
// The host entry finds the display through its hooks.
const bool kHooked = (Win16SetDisplayHooks(Win16DisplayHooks{
                          [](const Win16DisplaySettings& s) { return StartHostDisplay(s); },
                          [] { StopHostDisplay(); }}),
                      true);
}  // namespace

}  // namespace win16

// Linked into every program of the environment (see display/CMakeLists.txt).
extern "C" {
int win16_display_session = 1;
}
