// What every standard control shares: the system classes of the dialog and
// the controls, registered again after each reset; colours asked of the
// parent; notifications to it; and the records that go with a window.
#include "user/controls.h"
#include "user/dialog.h"
#include "win16/gdi.h"

namespace win16 {

const char kDialogClassName[] = "#32770";
const char kButtonClassName[] = "BUTTON";
const char kEditClassName[] = "EDIT";
const char kStaticClassName[] = "STATIC";

namespace {

// Must be cleared whenever the class list is emptied, or the controls can no longer be created by
// name.
bool gRegistered = false;

// No background brush is set, because the controls fill their own background when they paint.
void Register(const char* name, WNDPROC proc, UINT style, int extra, LPCSTR cursor) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extra;
  wc.hCursor = LoadCursor(0, cursor);
  wc.lpszClassName = name;
  UserRegisterSystemClass(wc);
}

LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefDlgProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void EnsureSystemClasses() {
  if (gRegistered) return;
  // Set before the registering, so that a call coming back here meanwhile returns at once.
  gRegistered = true;
  Register(kDialogClassName, DialogClassProc, CS_SAVEBITS, DLGWINDOWEXTRA, IDC_ARROW);
  // The button is redrawn whole on any change of size, as its frame and centred caption both
  // depend on width and height.
  Register(kButtonClassName, ButtonWndProc, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS | CS_PARENTDC, kButtonExtra,
           IDC_ARROW);
  Register(kEditClassName, EditWndProc, CS_DBLCLKS, kEditExtra, IDC_IBEAM);
  Register(kStaticClassName, StaticWndProc, CS_PARENTDC, kStaticExtra, IDC_ARROW);
}

void ControlsReset() {
  gRegistered = false;
  DialogsReset();
  EditsReset();
}

void UserWindowFreed(HWND hwnd) {
  DialogRelease(hwnd);
  EditRelease(hwnd);
}

// The parent may also set the text colour in hdc while it answers, so the control should read that
// colour only after this call.
HBRUSH ControlColor(HWND hwnd, HDC hdc, int type) {
  HWND parent = GetParent(hwnd);
  LPARAM lp = MAKELONG(hwnd, type);
  HBRUSH brush = parent ? HBRUSH(SendMessage(parent, WM_CTLCOLOR, hdc, lp)) : 0;
  // Reached when there is no parent or it answers 0.
  if (!brush) brush = HBRUSH(DefWindowProc(hwnd, WM_CTLCOLOR, hdc, lp));
  return brush;
}

void RedrawNow(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
  Window* top = WinTopLevel(WinGet(hwnd));
  if (top) UpdateWindow(top->hwnd);
}

// The message is sent, not posted, so the parent may have destroyed the control by the time this
// returns; callers should check IsWindow before using it again.
void NotifyParent(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (parent) SendMessage(parent, WM_COMMAND, WPARAM(GetDlgCtrlID(hwnd)), MAKELONG(hwnd, code));
}

bool ControlCommonMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, int fontOffset, LRESULT* result) {
  switch (msg) {
    case WM_ERASEBKGND:
      *result = 1;  // the painting covers every pixel
      return true;
    case WM_SETTEXT: {
      // The same text again changes nothing that shows, so nothing is painted.
      const Window* w = WinGet(hwnd);
      // A null pointer counts as the empty text.
      const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      if (!w || w->text != text) {
        // The text has to be stored before the repaint, which reads it back from the window.
        DefWindowProc(hwnd, msg, wParam, lParam);
        RedrawNow(hwnd);
      }
      *result = TRUE;
      return true;
    }
    case WM_ENABLE:
      RedrawNow(hwnd);
      *result = 0;
      return true;
    case WM_SETFONT:
      SetWindowWord(hwnd, fontOffset, WORD(wParam));
      // For this message lParam is the redraw flag; a dialog can set fonts without painting each
      // control.
      if (lParam) RedrawNow(hwnd);
      *result = 0;
      return true;
    case WM_GETFONT:
      *result = GetWindowWord(hwnd, fontOffset);
      return true;
    default:
      // The control's own procedure goes on with the message.
      return false;
  }
}

}  // namespace win16
