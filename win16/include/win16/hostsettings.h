// The environment's settings: read from the host's environment variables in
// one place, the host entry, which hands the display's part to the display
// and script code.
#pragma once

#include <string>

// What the host entry hands to the display and script code: the display
// starts once the screen size is set and before any task runs (a failure
// ends the program with exit code 2, the message being the display's), and
// stops after the run.
struct Win16DisplaySettings {
  std::string display;        // "window" or "headless"
  int width;
  int height;
  std::string script;         // script file, or ""
  bool displayAsked = false;  // WIN16_DISPLAY named the display: a window
                              // that cannot open stops the program instead
                              // of falling back to headless
  std::string frames;         // folder for the headless display's frames, or ""
};

// Every setting of the environment.
struct Win16Settings {
  Win16DisplaySettings display;
  std::string shell;         // "progman" or "none"
  std::string drives[26];    // host folder per letter, "" when not set (A: is
                             // always the program's folder and not read)
  bool createDriveC = false; // C: is the default folder, made when missing
  std::string bitmapFonts;   // folder of the Windows bitmap fonts, "" for the default
};

// Reads WIN16_SCREEN, WIN16_DISPLAY (by default the window when $DISPLAY or
// $WAYLAND_DISPLAY is set), WIN16_SCRIPT, WIN16_HEADLESS_FRAMES,
// WIN16_SHELL, WIN16_DRIVE_B to WIN16_DRIVE_Z, HOME (for the default C:)
// and WIN16_BITMAP_FONT_DIR. False, with a message on stderr naming the setting, when one is bad:
// a value out of its choices, a folder that does not exist, a script that is
// missing or a folder.
bool Win16ReadSettings(Win16Settings* settings);
