// The settings the host entry reads and hands to the display and script
// code.
#pragma once

#include <string>

// What the host entry hands to the display and script code: the display
// starts once the screen size is set and before any task runs (a failure
// ends the program with exit code 2, the message being the display's), and
// stops after the run.
struct Win16DisplaySettings {
  std::string display;  // "window" or "headless"
  int width;
  int height;
  std::string script;   // script file, or ""
};
