// Small shared operations of the dialog kit: centring a dialog over its
// owner, the kit's answer to WM_CTLCOLOR, pumping one message, and message
// boxes with printf formatting. AllocOrExit and BoundedCopy are in base/alloc.h.
#pragma once

#include "base/instance.h"
#include "win16/portable.h"
#include "win16/windows.h"

// The control type the meter control asks its parent's colours with.
#define CTLCOLOR_METER 100

// The shared light grey brush the kit hands out for its dialogs' colours;
// start-up creates it before the first dialog and deletes it at the end.
#define DIALOG_BRUSH_COLOR RGB(192, 192, 192)
extern INSTANCE_DATA HBRUSH DialogBrush;

// Moves the window so that its middle lies over the middle of its parent's
// (for a dialog: its owner's) client area, never left of or above the
// screen's origin; to the screen's top-left corner when the parent is
// iconic, and over the screen when there is no parent.
void CenterOverParent(HWND hwnd);

// Black on grey for message boxes, buttons, dialogs and static texts, blue
// on white for the meter; the brush origin follows the dialog's client
// origin. Returns the brush to hand back for those, 0 (colours untouched)
// for every other control type.
HBRUSH DialogCtlColor(HWND dialog, HDC hdc, HWND control, INT16 type, HBRUSH brush);
// A dialog procedure's answer to a control colour request with DialogBrush
// (DialogCtlColor's brush); FALSE for any other message.
DLGRESULT DialogCtlColorAnswer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Takes one message from the queue and routes it (through the dialog's
// keyboard handling first when a dialog is given). Non-zero when a message
// was handled, 0 when the queue was empty. A WM_QUIT is put back for the
// task's main loop and counts as an empty queue.
BOOL PumpOneMessage(HWND dialog);

// Formats the text printf-style (at most 3999 characters; longer texts are
// cut) and shows it in a message box with the caption and an OK button,
// owned by the task's active window (so that it stays above it). Returns
// MessageBox's result.
int MessageBoxPrintf(LPCSTR caption, LPCSTR format, ...);
// The text buffer MessageBoxPrintf formats into, with its NUL: a longer
// message is cut.
#define MESSAGE_BUFFER_SIZE 4000
