// The environment's settings, read and checked in one place before anything
// starts.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win16/display.h"
#include "win16/hostsettings.h"

namespace {

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

bool IsFolder(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadScreen(Win16DisplaySettings* d) {
  d->width = 640;
  d->height = 480;
  const char* screen = Env("WIN16_SCREEN");
  if (!screen || win16::ParseScreenSize(screen, &d->width, &d->height)) return true;
  std::fprintf(stderr, "win16: WIN16_SCREEN=%s is not a screen size such as 800x600 (320x200 to 4096x4096)\n",
               screen);
  return false;
}

// The window is the default where the host has a desktop.
bool ReadDisplay(Win16DisplaySettings* d) {
  const char* display = Env("WIN16_DISPLAY");
  d->displayAsked = display != nullptr;
  if (!display) {
    d->display = (Env("DISPLAY") || Env("WAYLAND_DISPLAY")) ? "window" : "headless";
    return true;
  }
  d->display = display;
  if (d->display == "window" || d->display == "headless") return true;
  std::fprintf(stderr, "win16: WIN16_DISPLAY=%s is neither window nor headless\n", display);
  return false;
}

// The script must be a file that is there; reading it is the script code's.
bool ReadScript(Win16DisplaySettings* d) {
  const char* script = Env("WIN16_SCRIPT");
  if (!script) return true;
  struct stat st;
  if (stat(script, &st) != 0) {
    std::fprintf(stderr, "win16: WIN16_SCRIPT=%s cannot be read: %s\n", script, std::strerror(errno));
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "win16: WIN16_SCRIPT=%s is a folder, not a script file\n", script);
    return false;
  }
  d->script = script;
  return true;
}

// A setting that, when given, names a folder that is there.
bool ReadFolder(const char* name, std::string* folder) {
  const char* path = Env(name);
  if (!path) return true;
  if (!IsFolder(path)) {
    std::fprintf(stderr, "win16: %s=%s is not a folder\n", name, path);
    return false;
  }
  *folder = path;
  return true;
}

bool ReadFrames(Win16DisplaySettings* d) { return ReadFolder("WIN16_HEADLESS_FRAMES", &d->frames); }

bool ReadShell(Win16Settings* s) {
  const char* shell = Env("WIN16_SHELL");
  s->shell = shell ? shell : "progman";
  if (s->shell == "progman" || s->shell == "none") return true;
  std::fprintf(stderr, "win16: WIN16_SHELL=%s is neither progman nor none\n", shell);
  return false;
}

// C: is the given folder or, by default, one under HOME; the other letters
// (but A:, the program's own) as given.
bool ReadDrives(Win16Settings* s) {
  for (char letter = 'B'; letter <= 'Z'; ++letter) {
    char name[] = "WIN16_DRIVE_x";
    name[12] = letter;
    if (!ReadFolder(name, &s->drives[letter - 'A'])) return false;
  }
  if (!s->drives['C' - 'A'].empty()) return true;
  const char* home = Env("HOME");
  if (!home) {
    std::fprintf(stderr, "win16: HOME is not set, so drive C: has no default folder; set WIN16_DRIVE_C\n");
    return false;
  }
  s->drives['C' - 'A'] = std::string(home) + "/.local/share/win16/drive_c";
  s->createDriveC = true;
  return true;
}

bool ReadFonts(Win16Settings* s) { return ReadFolder("WIN16_BITMAP_FONT_DIR", &s->bitmapFonts); }

}  // namespace

bool Win16ReadSettings(Win16Settings* settings) {
  *settings = Win16Settings{};
  Win16DisplaySettings* d = &settings->display;
  return ReadScreen(d) && ReadDisplay(d) && ReadScript(d) && ReadFrames(d) && ReadShell(settings) &&
         ReadDrives(settings) && ReadFonts(settings);
}
