#include "app/mainwnd.h"

#include "app/backdrop.h"
#include "app/install.h"
#include "app/setupstr.h"
#include "dlgkit/helpers.h"
#include "dlgkit/meter.h"
#include "progman/ddeclient.h"
#include "win16/portable.h"

INSTANCE_DATA HINSTANCE AppInstance = 0;
INSTANCE_DATA HWND MainWindow = 0;

// True while the install sequence runs inside the window procedure.
static INSTANCE_DATA BOOL Installing = FALSE;

ATOM RegisterClasses(HINSTANCE instance) {
  WNDCLASS wc = WNDCLASS();
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = MAINWNDPROC;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = instance;
  wc.hIcon = ProgramIcon(instance);
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = 0;  // the backdrop covers every pixel itself
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = MAIN_CLASS;
  ATOM result = RegisterClass(&wc);
  RegisterMeterClass(instance);
  RegisterDdeClientClass(instance);
  return result;
}

BOOL UnregisterClasses(HINSTANCE instance) {
  UnregisterClass(MAIN_CLASS, instance);
  UnregisterMeterClass(instance);
  UnregisterDdeClientClass(instance);
  return TRUE;
}

BOOL CreateMainWindow(HINSTANCE instance, int) {
  AppInstance = instance;
  HWND hwnd = CreateWindow(MAIN_CLASS, InstallSettings.title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, AppInstance, nullptr);
  if (!hwnd) return FALSE;
  MainWindow = hwnd;
  ShowWindow(hwnd, SW_SHOWMAXIMIZED);
  UpdateWindow(hwnd);
  return TRUE;
}

void CreateDialogBrush() { DialogBrush = CreateSolidBrush(DIALOG_BRUSH_COLOR); }

void DestroyDialogBrush() {
  if (DialogBrush) {
    DeleteObject(DialogBrush);
    DialogBrush = 0;
  }
}

// Paints the backdrop over the whole update area.
static void MainPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  PaintBackdrop(hwnd, hdc);
  EndPaint(hwnd, &ps);
}

// Runs the whole installation, then closes the installer once this call
// has returned to the message loop.
static void MainInstall(HWND hwnd) {
  if (Installing) return;
  Installing = TRUE;
  InstallSequence(hwnd);
  Installing = FALSE;
  PostMessage(hwnd, WM_COMMAND, IDM_CLOSE, 0);
}

LRESULT CALLBACK MAINWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_PAINT:
      MainPaint(hwnd);
      return 0;
    case WM_CLOSE:
      // The sequence runs on this window's stack: it closes the window
      // itself once it is over.
      if (!Installing) DestroyWindow(hwnd);
      return 0;
    case WM_QUERYENDSESSION:
      return 1;
    case WM_COMMAND:
      if (wParam == IDM_CLOSE)
        SendMessage(hwnd, WM_CLOSE, 0, 0);
      else if (wParam == IDM_INSTALL)
        MainInstall(hwnd);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}
