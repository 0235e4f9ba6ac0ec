// The host program of the installer: module INS and Program Manager's, run
// in the environment with the settings of the host's environment variables.
#include "app/mainwnd.h"
#include "base/alloc.h"
#include "win16/hostmain.h"
#include "win16/shell.h"

int main(int argc, char** argv) {
  AllocExitProc = Win16ExitTask;
  RegisterInstallerModule();
  Win16RegisterProgman();
  return Win16HostMain(argc, argv, "INS");
}
