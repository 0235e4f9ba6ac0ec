// The host entry of a program of this environment: reads the settings from
// the host's environment variables, mounts the drives, hands the display
// settings to the display code, starts the shell and the application module
// and runs until the application ends.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/session.h"
#include "win16/display.h"
#include "win16/clock.h"
#include "win16/dosmount.h"
#include "win16/hostmain.h"
#include "win16/module.h"
#include "win16/run.h"
#include "win16/screenstate.h"

namespace {

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

// Creates a folder and its missing parents; true when it exists afterwards.
bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  std::string cur;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!cur.empty() && cur != "/") {
        if (mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
      }
    }
    if (i < path.size()) cur += path[i];
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The program's own file: the executable the host runs.
std::string ProgramPath(const char* argv0) {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) {
    buf[n] = '\0';
    return buf;
  }
  char* real = argv0 ? realpath(argv0, nullptr) : nullptr;
  std::string s = real ? real : (argv0 ? argv0 : "");
  std::free(real);
  return s;
}

bool ParseScreen(const char* text, int* w, int* h) {
  char x = 0;
  char extra = 0;
  return std::sscanf(text, "%d%c%d%c", w, &x, h, &extra) == 3 && (x == 'x' || x == 'X');
}

}  // namespace

int Win16HostMain(int argc, char** argv, const char* appModule) {
  Win16Startup();
  if (!Win16IsModuleRegistered(appModule)) {
    std::fprintf(stderr, "win16: the program's module %s is not registered\n", appModule ? appModule : "(null)");
    return 2;
  }

  Win16DisplaySettings settings;
  settings.width = 640;
  settings.height = 480;
  if (const char* screen = Env("WIN16_SCREEN")) {
    if (!ParseScreen(screen, &settings.width, &settings.height) || settings.width < 320 ||
        settings.height < 200 || settings.width > 4096 || settings.height > 4096) {
      std::fprintf(stderr, "win16: WIN16_SCREEN=%s is not a screen size such as 800x600 (320x200 to 4096x4096)\n",
                   screen);
      return 2;
    }
  }
  if (const char* display = Env("WIN16_DISPLAY")) {
    settings.display = display;
    if (settings.display != "window" && settings.display != "headless") {
      std::fprintf(stderr, "win16: WIN16_DISPLAY=%s is neither window nor headless\n", display);
      return 2;
    }
  } else {
    settings.display = (Env("DISPLAY") || Env("WAYLAND_DISPLAY")) ? "window" : "headless";
  }
  if (const char* script = Env("WIN16_SCRIPT")) settings.script = script;
  std::string shell = Env("WIN16_SHELL") ? Env("WIN16_SHELL") : "progman";
  if (shell != "progman" && shell != "none") {
    std::fprintf(stderr, "win16: WIN16_SHELL=%s is neither progman nor none\n", shell.c_str());
    return 2;
  }

  // Drives: A: is the program's folder, C: the given folder or the default
  // one (created when missing), the other letters as given.
  std::string program = ProgramPath(argc > 0 ? argv[0] : nullptr);
  std::string folder = program.substr(0, program.find_last_of('/'));
  if (folder.empty()) folder = "/";
  DosReset();
  if (!DosMount('A', folder)) {
    std::fprintf(stderr, "win16: cannot mount drive A: on %s\n", folder.c_str());
    return 2;
  }
  std::string driveC;
  if (const char* c = Env("WIN16_DRIVE_C")) {
    driveC = c;
    if (!IsFolder(driveC)) {
      std::fprintf(stderr, "win16: WIN16_DRIVE_C=%s is not a folder\n", c);
      return 2;
    }
  } else {
    const char* home = Env("HOME");
    if (!home) {
      std::fprintf(stderr, "win16: HOME is not set, so drive C: has no default folder; set WIN16_DRIVE_C\n");
      return 2;
    }
    driveC = std::string(home) + "/.local/share/win16/drive_c";
    if (!MakeFolders(driveC)) {
      std::fprintf(stderr, "win16: cannot create %s for drive C:\n", driveC.c_str());
      return 2;
    }
  }
  if (!DosMount('C', driveC)) {
    std::fprintf(stderr, "win16: cannot mount drive C: on %s\n", driveC.c_str());
    return 2;
  }
  for (char letter = 'B'; letter <= 'Z'; ++letter) {
    if (letter == 'C') continue;
    char name[] = "WIN16_DRIVE_x";
    name[12] = letter;
    const char* path = Env(name);
    if (!path) continue;
    if (letter == 'A') continue;
    if (!IsFolder(path) || !DosMount(letter, path)) {
      std::fprintf(stderr, "win16: %s=%s is not a folder\n", name, path);
      return 2;
    }
  }

  std::string dosPath = DosPathOfHost(program);
  if (dosPath.empty()) {
    std::string base = program.substr(program.find_last_of('/') + 1);
    for (char& ch : base) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    dosPath = "A:\\" + base;
  }
  Win16SetModulePath(appModule, dosPath);
  // Until the program shows its main window, the desktop window bears the
  // program's file name.
  win16::SetDisplayProgramName(dosPath.substr(dosPath.find_last_of('\\') + 1).c_str());

  Win16SetScreenSize(settings.width, settings.height);
  if (settings.display == "window") {
    Win16ClockSetReal();
  } else {
    Win16ClockSetVirtual(0);
  }
  if (!win16::StartHostDisplay(settings)) return 2;

  if (shell == "progman") {
    if (Win16IsModuleRegistered("PROGMAN")) {
      Win16StartModule("PROGMAN", "", SW_SHOWNORMAL);
    } else {
      std::fprintf(stderr, "win16: no Program Manager is linked into this program; it runs without one\n");
    }
  }

  std::string cmdLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) cmdLine += ' ';
    cmdLine += argv[i];
  }
  int rc = Win16Run(appModule, cmdLine.c_str(), SW_SHOWNORMAL);
  win16::StopHostDisplay();
  DosReset();
  if (rc == -1) return 2;
  if (rc == WIN16_EXIT_STALLED) return rc;
  return rc & 0xFF;
}
