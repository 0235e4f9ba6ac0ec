// The standard controls (static.cpp, button.cpp, edit.cpp) and the system
// classes USER registers for them and for dialogs; what the controls share.
#pragma once

#include "user/window.h"

namespace win16 {

// Names of the system classes.
extern const char kDialogClassName[];   // "#32770", the dialog class
extern const char kButtonClassName[];   // "BUTTON"
extern const char kEditClassName[];     // "EDIT"
extern const char kStaticClassName[];   // "STATIC"

// Registers the dialog class and the control classes once after each reset
// (called by the class lookup, so a control can be created by name at any
// time).
void EnsureSystemClasses();

// Window procedures of the controls.
LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Window extra bytes of the controls.
constexpr int kStaticExtra = 26;  // font, what the text was last painted with
constexpr int kButtonExtra = 4;  // state, font
constexpr int kEditExtra = 2;    // font

// A window record goes (window.cpp calls this for every window it frees):
// what the dialog manager and the controls keep for it goes too.
void UserWindowFreed(HWND hwnd);
// The environment is reset: forget every dialog and control record.
void ControlsReset();
// Number of edit control records alive (tests: each goes with its window).
int EditRecordCount();
// edit.cpp's part of the two above.
void EditRelease(HWND hwnd);
void EditsReset();

// Asks the parent for a control's colours (WM_CTLCOLOR with the control
// type in the high word) and returns the brush to paint with: the parent's
// answer, or the system's when it gives none.
HBRUSH ControlColor(HWND hwnd, HDC hdc, int type);
// Repaints a control at once: it is invalidated, and its top-level window
// brings its painting up to date, so that a parent that still has to paint
// (and does not clip its children) paints first.
void RedrawNow(HWND hwnd);
// WM_COMMAND to the parent with the control's id and a notification code.
void NotifyParent(HWND hwnd, WORD code);
// The messages the button and the static control answer alike: erasing left
// to the painting, a new text or enabled state repainted at once, and the font
// kept in the window word at fontOffset. Returns false for any other message;
// otherwise true with the message's result in *result.
bool ControlCommonMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, int fontOffset, LRESULT* result);

}  // namespace win16
