// Running a finished dialog template modally, bound to the task's data
// through a procedure instance, with or without the keyboard filter.
#pragma once

#include "win16/windows.h"

// Runs the template with the filter hooked in for the run. Returns the
// dialog's EndDialog value, or -1 when the dialog cannot be created. The
// template stays the caller's.
INT16 RunDialogWithFilter(HINSTANCE instance, HGLOBAL hTemplate, HWND owner, FARPROC dialogProc,
                          INT16 helpContext);

// Runs the template without a filter; results as above.
INT16 RunDialog(HINSTANCE instance, HGLOBAL hTemplate, HWND owner, FARPROC dialogProc);
