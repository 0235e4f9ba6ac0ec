// The host entry: what a program's main calls to run the program's module
// in the environment.
#pragma once

// The host entry of a program: reads WIN16_DISPLAY, WIN16_SCREEN,
// WIN16_DRIVE_x, WIN16_SCRIPT and WIN16_SHELL, mounts the drives (A: is the
// program's folder), starts the shell and the application module with the
// program's arguments as command line, and returns the exit code for main
// (the low 8 bits of WinMain's result or of the code the run was stopped
// with, such as a failed script's, or WIN16_EXIT_STALLED; 1, after a message
// that says what ran out, when memory or a thread for a task cannot be had:
// never an abort). The DOS layer is
// reset after the run, so every handle left open is closed and what was
// written to it is on the disk.
int Win16HostMain(int argc, char** argv, const char* appModule);
