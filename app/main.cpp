// The host program of the installer: module INS and Program Manager's, run
// in the environment with the settings of the host's environment variables.
#include <cstdio>

#include "app/mainwnd.h"
#include "base/alloc.h"
#include "win16/exhausted.h"
#include "win16/hostmain.h"
#include "win16/shell.h"

int main(int argc, char** argv) {
  AllocExitProc = Win16ExitTask;
  try {
    RegisterInstallerModule();
    Win16RegisterProgman();
  } catch (...) {
    char text[WIN16_FAILURE_TEXT];
    std::fprintf(stderr, "win16: %s\n", Win16DescribeFailure(text, sizeof text));
    return 1;
  }
  return Win16HostMain(argc, argv, "INS");
}
