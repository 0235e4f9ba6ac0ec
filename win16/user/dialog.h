// The dialog manager's internal interfaces between its files: the template
// reader, the record each dialog window has, the focus and default-button
// work shared by IsDialogMessage and DefDlgProc, and the dialog font.
#pragma once

#include <string>
#include <vector>

#include "user/window.h"

namespace win16 {

// --- dlgtemplate.cpp

struct DlgItemTemplate {
  INT16 x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  WORD id = 0;
  DWORD style = 0;
  std::string className;               // a predefined class code is named ("BUTTON")
  std::string text;
  std::vector<BYTE> data;              // creation data
};

struct DlgTemplate {
  DWORD style = 0;
  INT16 x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::string menuName;
  std::string className;               // empty: the dialog class
  std::string caption;
  bool hasFont = false;                // DS_SETFONT
  INT16 pointSize = 0;
  std::string faceName;
  std::vector<DlgItemTemplate> items;
  // Set only by the environment's own dialogs (message boxes): every
  // position and size, the dialog's and the controls', is in pixels, and
  // the dialog's position is on the screen.
  bool pixels = false;
};

// Reads a template of at most size bytes. On a template that is cut short
// or holds a field this environment cannot take, returns false with the
// reason in *error.
bool ReadDlgTemplate(const BYTE* data, std::size_t size, DlgTemplate* out, std::string* error);

// --- dialog.cpp

// A modal run of a dialog: the modal loop ends once ended is set.
struct ModalRun {
  bool ended = false;
  int result = 0;
};

// What the dialog manager keeps for a dialog window, from its creation to
// WM_NCDESTROY.
struct DialogRecord {
  HWND hwnd = 0;
  DLGPROC proc = nullptr;
  HFONT font = 0;            // from DS_SETFONT, deleted with the dialog; 0: system font
  bool ownsFont = false;
  int baseX = 0, baseY = 0;  // dialog base units in pixels
  WORD defId = 0;            // id of the default push button, 0 for none
  HWND focusSave = 0;        // the control that had the focus when the dialog lost it
  HWND lastFocus = 0;        // the focus when the default button was last checked
  HWND shownDefault = 0;     // the push button drawn as the default now
  UINT msgFilter = 0;        // MSGF_DIALOGBOX, MSGF_MESSAGEBOX for message boxes
  bool isModal = false;      // made by DialogBoxIndirect or MessageBox
  bool ended = false;        // EndDialog called
  int result = 0;            // EndDialog's value
  ModalRun* modal = nullptr; // the modal run, while one runs
};

// The record of a dialog window, or nullptr.
DialogRecord* DialogGet(HWND hwnd);
// For DefDlgProc: the record, binding the record of the dialog being
// created to its window at the window's first message.
DialogRecord* DialogBind(HWND hwnd);
// The environment is reset: every record goes.
void DialogsReset();
// A task ends and GDI has freed its objects: its dialogs forget their fonts,
// so that none is deleted twice.
void DialogsTaskEnded(HTASK htask);
// Number of dialog records alive (for tests: each dialog's goes with it).
int DialogRecordCount();
// Frees the record of a dialog window (at WM_NCDESTROY): its font goes too.
void DialogRelease(HWND hwnd);

// The dialog creation common to the modal and modeless forms. msgFilter is
// the hook code of the modal loop that will run it.
HWND DialogCreate(HINSTANCE hinst, const DlgTemplate& tpl, HWND hwndOwner, DLGPROC proc,
                  LPARAM lParamInit, bool modal, UINT msgFilter);
// Runs the modal loop of a created dialog and destroys it; the owner is
// disabled while it runs. Returns the EndDialog value.
int DialogRunModal(HWND hwndDlg, HWND hwndOwner, UINT msgFilter);

// --- dlgnav.cpp

// The direct child of the dialog that holds hwnd (hwnd itself when it is a
// control of the dialog), or 0.
HWND DialogControlOf(HWND hwndDlg, HWND hwnd);
// Gives a control the focus as the keyboard interface does: an edit
// control's text is selected, and the default push button follows.
void DialogSetFocus(HWND hwndDlg, HWND hwndCtl);
// Draws the focused push button as the default, or the dialog's default
// button when the focus is elsewhere; only acts when the focus moved.
void DialogCheckDefault(HWND hwndDlg);
// Whether a control is a push button, by its WM_GETDLGCODE answer.
bool IsPushButton(HWND hwnd);

// --- dlgfont.cpp

// Creates the font a template names (DS_SETFONT), or returns 0 for the
// system font; fills the base units either way.
HFONT DialogFontCreate(const DlgTemplate& tpl, int* baseX, int* baseY);
// The base units of a font (0: the system font).
void DialogFontUnits(HFONT font, int* baseX, int* baseY);
void DialogFontDelete(HFONT font);

}  // namespace win16
