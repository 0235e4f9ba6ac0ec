// The display's part of the host entry: the screen at the chosen size with
// the desktop painted, the backend opened, and the script (WIN16_SCRIPT)
// run between the tasks' turns.
#include "display/session.h"

#include <cstdio>
#include <string>

#include "win16/display.h"
#include "win16/user.h"
#include "win16/script.h"

namespace win16 {

namespace {
bool gScripted = false;  // the run's input comes from a script
}  // namespace

bool StartHostDisplay(const Win16DisplaySettings& settings) {
  char size[32];
  std::snprintf(size, sizeof size, "%dx%d", settings.width, settings.height);
  if (ConfigureScreen(size) != 0) return false;
  InvalidateRect(0, nullptr, TRUE);  // the desktop shows its colour
  // The window is the default where a desktop is there; without the window
  // backend (a build without SDL2, or a desktop that does not answer) a
  // default run goes on headless. One that asked for the window stops.
  bool asked = settings.displayAsked;
  SetHeadlessFrames(settings.frames.c_str());
  std::string name = settings.display;
  if (name == "window" && !HaveWindowDisplay()) {
    if (asked) {
      std::fprintf(stderr, "win16: WIN16_DISPLAY=window, but this program was built without the window backend (SDL2)\n");
      return false;
    }
    std::fprintf(stderr, "win16: this program was built without the window backend (SDL2); running headless\n");
    name = "headless";
  }
  if (OpenDisplay(name.c_str()) != 0) {
    if (name == "headless") return false;
    if (asked) {
      // A window was asked for by name and none can be seen: the run stops
      // rather than wait for input nobody can give.
      std::fprintf(stderr,
                   "win16: WIN16_DISPLAY=window, but no window could be opened; to run without one, "
                   "set WIN16_DISPLAY=headless (and WIN16_SCRIPT to a script that gives the input)\n");
      return false;
    }
    std::fprintf(stderr, "win16: no window could be opened; running headless instead\n");
    name = "headless";
    if (OpenDisplay(name.c_str()) != 0) return false;
  }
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
  gScripted = !settings.script.empty();
  RunScript(script, name == "headless");
  PresentDisplay(true);
  return true;
}

bool HostSessionStays() {
  const char* name = DisplayName();
  if (!name || std::string(name) != "window" || DisplayClosed()) return false;
  return !gScripted || GetScriptStatus() == ScriptStatus::Running;
}

void StopHostDisplay() {
  PresentDisplay(true);
  CloseDisplay();
}

}  // namespace win16
