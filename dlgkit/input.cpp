/*
 * Asks for one line of text in a modal dialog whose template is built in memory for each call. The
 * default goes from the caller's buffer into the descriptor and on to the edit field, and an
 * accepted text comes back the same way. The dialog procedure reaches the descriptor through
 * CurrentInputDialog, which therefore must be set before the dialog runs.
 */
#include "dlgkit/input.h"

#include "base/alloc.h"
#include "dlgkit/helpers.h"
#include "dlgkit/runner.h"
#include "dlgkit/template.h"

INSTANCE_DATA INPUTDIALOGPARAMS FAR* CurrentInputDialog = nullptr;

#define INPUT_DIALOG_STYLE \
  (WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT)

void PickLine(LPSTR dst, LPCSTR lines, INT16 index, INT16 max) {
  LPCSTR p = lines;
  // Index 0 skips the loop, so p stays at the start. For "Yes\nNo" and index 1, the newline makes
  // n 1, p steps to the N, and the break keeps the loop's own ++p from skipping that letter.
  for (INT16 n = 0; n < index && *p; ++p) {
    if (*p == '\n') ++n;
    if (n == index) {
      ++p;
      break;
    }
  }
  // For a line the string does not have, p has stopped at the NUL.
  INT16 length = 0;
  while (length < max && p[length] != '\0' && p[length] != '\n') {
    dst[length] = p[length];
    ++length;
  }
  dst[length] = '\0';
}

// Builds the dialog's template: the prompt, the edit field and the two
// buttons. 0 when memory runs out (nothing stays allocated).
static HGLOBAL BuildInputTemplate(const INPUTDIALOGPARAMS FAR* params) {
  char okLabel[INPUT_LABEL_SIZE];
  char cancelLabel[INPUT_LABEL_SIZE];
  PickLine(okLabel, params->labels, 0, INPUT_LABEL_SIZE - 1);
  PickLine(cancelLabel, params->labels, 1, INPUT_LABEL_SIZE - 1);

  HGLOBAL h = DlgTemplateCreate(INPUT_DIALOG_STYLE, 20, 39, 206, 61, "", "", params->caption, 8,
                                "MS Sans Serif");
  if (!h) return 0;
  const DLGITEMSPEC items[] = {
      {10, 6, 187, 12, IDC_INPUT_PROMPT, WS_GROUP | SS_LEFT, "STATIC", params->prompt},
      {10, 20, 187, 12, IDC_INPUT_EDIT, DWORD(params->editStyle | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL),
       "EDIT", ""},
      {40, 40, 50, 14, IDOK, WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, "BUTTON", okLabel},
      {111, 40, 50, 14, IDCANCEL, WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON, "BUTTON", cancelLabel},
  };
  // A failed add has already freed the block, so nothing is released here.
  h = DlgTemplateAddItems(h, items, INT16(sizeof(items) / sizeof(items[0])));
  if (!h) return 0;
  DlgTemplateFinish(h);
  return h;
}

INT16 InputDialog(HINSTANCE instance, HWND owner, INPUTDIALOGPARAMS FAR* params, LPSTR buffer) {
  HGLOBAL hTemplate = BuildInputTemplate(params);
  if (!hTemplate) return -1;
  // Kept so that an input dialog opened during another, say by its validate procedure, gives the
  // outer one its descriptor back.
  INPUTDIALOGPARAMS FAR* saved = CurrentInputDialog;
  CurrentInputDialog = params;
  BoundedCopy(params->text, buffer, INPUT_TEXT_SIZE - 1);
  INT16 result = RunDialogWithFilter(instance, hTemplate, owner,
                                     reinterpret_cast<FARPROC>(ZWININPUTDLGPROC),
                                     params->helpContext);
  // A result of -1 passes this test too; params->text then still holds the default copied above,
  // so buffer gets its own text back.
  if (result != 0) BoundedCopy(buffer, params->text, INPUT_TEXT_SIZE - 1);
  CurrentInputDialog = saved;
  GlobalFree(hTemplate);
  return result;
}

// OK: the edit field's text becomes the descriptor's text, unless the
// validate procedure refuses it; the dialog then stays open.
static void InputOk(HWND hwnd, INPUTDIALOGPARAMS FAR* params) {
  char entered[INPUT_TEXT_SIZE];
  GetDlgItemText(hwnd, IDC_INPUT_EDIT, entered, INPUT_TEXT_SIZE);
  // validate works on the local copy: changes it makes in place are taken over, and a refusal
  // leaves params->text as it was.
  if (params->validate && !params->validate(entered, params->user)) return;
  BoundedCopy(params->text, entered, INPUT_TEXT_SIZE - 1);
  EndDialog(hwnd, 1);
}

DLGRESULT CALLBACK ZWININPUTDLGPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  INPUTDIALOGPARAMS FAR* params = CurrentInputDialog;
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemText(hwnd, IDC_INPUT_EDIT, params->text);
      CenterOverParent(hwnd);
      // TRUE lets the dialog manager set the focus to the first tab stop, the edit field.
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK)
        InputOk(hwnd, params);
      else if (wParam == IDCANCEL)
        EndDialog(hwnd, 0);
      return TRUE;
    default:
      return DialogCtlColorAnswer(hwnd, message, wParam, lParam);
  }
}
