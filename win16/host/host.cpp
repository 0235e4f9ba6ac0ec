// The host entry of a program of this environment: reads the settings,
// mounts the drives, hands the display settings to the display code, starts
// the shell and the application module and runs until the application ends.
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
#include "gdi/startup.h"
#include "win16/display.h"
#include "win16/clock.h"
#include "win16/dosmount.h"
#include "win16/exhausted.h"
#include "win16/hostmain.h"
#include "win16/hostsettings.h"
#include "win16/module.h"
#include "win16/run.h"
#include "win16/screenstate.h"

namespace {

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

// Why a drive could not be mounted, from errno right after the failure.
std::string MountFailure(int err) {
  if (err == EMFILE || err == ENFILE) return ": too many files are open";
  if (err == 0) return "";
  return std::string(": ") + std::strerror(err);
}

// A: is the program's folder, C: and the other letters as the settings say
// (the default C: made when missing).
bool MountDrives(const std::string& program, const Win16Settings& settings) {
  std::string folder = program.substr(0, program.find_last_of('/'));
  if (folder.empty()) folder = "/";
  DosReset();
  errno = 0;
  if (!DosMount('A', folder)) {
    std::fprintf(stderr, "win16: cannot mount drive A: on %s%s\n", folder.c_str(),
                 MountFailure(errno).c_str());
    return false;
  }
  const std::string& driveC = settings.drives['C' - 'A'];
  if (settings.createDriveC && !MakeFolders(driveC)) {
    std::fprintf(stderr, "win16: cannot create %s for drive C:\n", driveC.c_str());
    return false;
  }
  for (char letter = 'B'; letter <= 'Z'; ++letter) {
    const std::string& path = settings.drives[letter - 'A'];
    errno = 0;
    if (path.empty() || DosMount(letter, path)) continue;
    std::fprintf(stderr, "win16: cannot mount drive %c: on %s%s\n", letter, path.c_str(),
                 MountFailure(errno).c_str());
    return false;
  }
  return true;
}

// The DOS path the program's module reports: its file on a mounted drive, or
// A:\ and its name in capitals.
std::string ProgramDosPath(const std::string& program) {
  std::string dosPath = DosPathOfHost(program);
  if (!dosPath.empty()) return dosPath;
  dosPath = "A:\\";
  for (char ch : program.substr(program.find_last_of('/') + 1))
    dosPath += char(std::toupper(static_cast<unsigned char>(ch)));
  return dosPath;
}

// False when Program Manager is to run and cannot be started (no thread
// or no memory for its task; the kernel said which).
bool StartShell(const std::string& shell) {
  // Program Manager, started now or later by the program, outlives the
  // program as the shell of the session.
  Win16SetSessionShell("PROGMAN", win16::HostSessionStays);
  if (shell != "progman") return true;
  if (Win16IsModuleRegistered("PROGMAN")) {
    return Win16StartModule("PROGMAN", "", SW_SHOWNORMAL) != 0;
  }
  std::fprintf(stderr, "win16: no Program Manager is linked into this program; it runs without one\n");
  return true;
}

// The program's arguments, joined by spaces.
std::string CommandLine(int argc, char** argv) {
  std::string cmdLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) cmdLine += ' ';
    cmdLine += argv[i];
  }
  return cmdLine;
}

}  // namespace

namespace {

int HostMain(int argc, char** argv, const char* appModule) {
  Win16Startup();
  if (!Win16IsModuleRegistered(appModule)) {
    std::fprintf(stderr, "win16: the program's module %s is not registered\n", appModule ? appModule : "(null)");
    return 2;
  }
  Win16Settings settings;
  if (!Win16ReadSettings(&settings)) return 2;
  win16::gdi::SetBitmapFontFolder(settings.bitmapFonts.c_str());
  std::string program = ProgramPath(argc > 0 ? argv[0] : nullptr);
  if (!MountDrives(program, settings)) return 2;
  std::string dosPath = ProgramDosPath(program);
  Win16SetModulePath(appModule, dosPath);

  // Until the program shows its main window, the desktop window bears the
  // program's file name.
  win16::SetDisplayProgramName(dosPath.substr(dosPath.find_last_of('\\') + 1).c_str());

  const Win16DisplaySettings& display = settings.display;
  Win16SetScreenSize(display.width, display.height);
  if (display.display == "window") {
    Win16ClockSetReal();
  } else {
    Win16ClockSetVirtual(0);
  }
  if (!win16::StartHostDisplay(display)) return 2;
  if (!StartShell(settings.shell)) {
    win16::StopHostDisplay();
    DosReset();
    return 1;
  }

  int rc = Win16Run(appModule, CommandLine(argc, argv).c_str(), SW_SHOWNORMAL);
  win16::StopHostDisplay();
  DosReset();
  if (rc == -1) return 2;
  if (rc == WIN16_EXIT_STALLED) return rc;
  return rc & 0xFF;
}

}  // namespace

int Win16HostMain(int argc, char** argv, const char* appModule) {
  try {
    return HostMain(argc, argv, appModule);
  } catch (...) {
    // Memory ran out on the host thread (the screen, the settings, the
    // fonts), before the tasks ran or between their turns: the program ends
    // as one whose memory runs out, with a message and code 1. Tasks that
    // may be waiting for the baton are left where they wait.
    char text[WIN16_FAILURE_TEXT];
    std::fprintf(stderr, "win16: %s\n", Win16DescribeFailure(text, sizeof text));
    Win16EndProcess(1);
  }
}
