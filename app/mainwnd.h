// The installer's start-up and its one top-level window: a maximized
// backdrop whose window procedure runs the install sequence when told to
// and closes the installer afterwards.
#pragma once

#include "base/instance.h"
#include "win16/windows.h"

#define MAIN_CLASS "zelInsw10WCClass"

// Private commands of the main window (WM_COMMAND's wParam).
#define IDM_CLOSE 100    // close the installer
#define IDM_INSTALL 102  // run the install sequence, then close

// The running installer's instance and its main window.
extern INSTANCE_DATA HINSTANCE AppInstance;
extern INSTANCE_DATA HWND MainWindow;

// The Windows entry point. The command line and show state are not used.
int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

// Registers the installer's module, INS, with the environment.
bool RegisterInstallerModule();

// Registers the main class, then the meter and DDE client classes. Returns
// the result of registering the main class.
ATOM RegisterClasses(HINSTANCE instance);
// Unregisters the three classes in the same order; a class another copy of
// the installer still uses stays. Returns 1.
BOOL UnregisterClasses(HINSTANCE instance);
// Creates the main window, shows it maximized whatever nCmdShow says and
// paints it. 1, or 0 when the window cannot be created.
BOOL CreateMainWindow(HINSTANCE instance, int nCmdShow);

// The shared dialog brush: made after the main window is shown, deleted
// after the message loop.
void CreateDialogBrush();
void DestroyDialogBrush();

// The exported window procedure of the main class.
// C linkage: the module exports it under this very name.
extern "C" LRESULT CALLBACK MAINWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
