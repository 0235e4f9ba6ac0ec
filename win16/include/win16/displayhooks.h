// How the host entry hands the display settings to the display and script
// code, which registers its start and stop here.
#pragma once

#include <string>

// What the host entry hands to the display and script code.
struct Win16DisplaySettings {
  std::string display;  // "window" or "headless"
  int width;
  int height;
  std::string script;   // script file, or ""
};
// Set by the display code (before Win16HostMain): start is called once the
// screen size is set and before any task runs; returning false ends the
// program with exit code 2 (the message is the display code's). stop is
// called after the run.
struct Win16DisplayHooks {
  bool (*start)(const Win16DisplaySettings& settings);
  void (*stop)();
};
void Win16SetDisplayHooks(const Win16DisplayHooks& hooks);
