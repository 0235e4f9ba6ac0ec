// The keyboard filter of filtered dialog runs: a WH_MSGFILTER hook that
// opens help on F1 when the dialog has a help context and posts a
// notification to the focus window for every other key pressed in the
// dialog. A hook receives no user value, so the running dialog's data is
// reached through CurrentFilterFrame.
#pragma once

#include "base/instance.h"
#include "win16/windows.h"

// The message the filter posts for key presses: WM_USER + 100.
#define FILTER_NOTIFY_MESSAGE (WM_USER + 100)
// Help context of a dialog without help.
#define NO_HELP_CONTEXT (-1)

// One filtered run, kept in the runner's call frame while the dialog runs.
struct FILTERFRAME {
  INT16 helpContext;        // F1 help context; NO_HELP_CONTEXT for none
  HWND owner;               // the dialog's owner; help is shown for it
  FARPROC filterProc;       // ZWINHLPDEFFILTER; the hook instance is made from it
  HOOKPROC previousHook;    // the hook that was first before this run's
  UINT notifyMessage;       // FILTER_NOTIFY_MESSAGE; below WM_USER: no notification
  FILTERFRAME FAR* previous;  // the enclosing filtered run, or null
};

// The innermost filtered run; null while none runs.
extern INSTANCE_DATA FILTERFRAME FAR* CurrentFilterFrame;

// The help file WinHelp is called with; empty unless set.
#define HELP_FILE_NAME_SIZE 80
extern INSTANCE_DATA char HelpFileName[HELP_FILE_NAME_SIZE];
// Sets the help file name (cut to 79 characters).
void SetHelpFileName(LPCSTR name);

// The exported hook procedure. code is the hook code, lParam the address of
// the MSG being filtered. Non-zero when the message has been handled and
// must go no further.
// C linkage: the module exports it under this very name.
extern "C" LRESULT CALLBACK ZWINHLPDEFFILTER(int code, WPARAM wParam, LPARAM lParam);

// Help commands of ShowHelp: 1 the index, 2 help on help, any other value
// the topic of that context number.
#define SHOWHELP_INDEX 1
#define SHOWHELP_HELPONHELP 2
// Calls WinHelp for the window with HelpFileName; returns its result.
BOOL ShowHelp(HWND hwnd, INT16 command);
