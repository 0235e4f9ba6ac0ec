// The input dialog: a caption, a prompt line, an edit field preset with a
// default text, and two buttons labelled from one newline-separated string.
#pragma once

#include "base/instance.h"
#include "win16/windows.h"

#define INPUT_TEXT_SIZE 80   // the text field: 79 characters and a NUL
#define INPUT_LABEL_SIZE 30  // a button label: 29 characters and a NUL

// Control ids of the dialog.
#define IDC_INPUT_PROMPT 100
#define IDC_INPUT_EDIT 101

// Called when OK is pressed, with the text entered and the caller's value;
// 0 keeps the dialog open.
typedef BOOL (*INPUTVALIDATEPROC)(LPSTR text, DWORD user);

struct INPUTDIALOGPARAMS {
  LPCSTR caption;
  LPCSTR prompt;
  LPCSTR labels;        // OK label, newline, Cancel label
  DWORD editStyle;      // added to the edit control's style (ES_UPPERCASE, ...)
  INT16 helpContext;    // F1 help; NO_HELP_CONTEXT for none
  INPUTVALIDATEPROC validate;  // or null
  DWORD user;           // handed to validate
  char text[INPUT_TEXT_SIZE];  // the working copy of the text
};

// The running input dialog's descriptor; null while none runs.
extern INSTANCE_DATA INPUTDIALOGPARAMS FAR* CurrentInputDialog;

// Asks for one line of text. buffer (80 bytes) holds the default text on
// entry and the text entered on return. Returns 1 for OK, 0 for Cancel
// (buffer untouched), -1 when the dialog cannot be created (buffer keeps
// its text).
INT16 InputDialog(HINSTANCE instance, HWND owner, INPUTDIALOGPARAMS FAR* params, LPSTR buffer);

// The exported dialog procedure.
// C linkage: the module exports it under this very name.
extern "C" DLGRESULT CALLBACK ZWININPUTDLGPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Copies line number index (from 0) of a newline-separated string into dst,
// without its newline and cut to max characters, and NUL-terminates it
// (dst holds max + 1 bytes). A line the string does not have is empty.
void PickLine(LPSTR dst, LPCSTR lines, INT16 index, INT16 max);
