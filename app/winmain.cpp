// The installer's entry point.
#include "app/mainwnd.h"
#include "app/setupstr.h"
#include "dlgkit/filter.h"
#include "dlgkit/gauge.h"
#include "dlgkit/input.h"
#include "dlgkit/meter.h"
#include "progman/ddeclient.h"

// The setup strings belong to the program, not to an instance: every copy
// that runs reads the same table, so only the first one descrambles it.
static bool SetupStringsPlain = false;

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR, int nCmdShow) {
  if (!SetupStringsPlain) {
    for (INT16 i = 0; i < SetupStringTable.count; ++i)
      DescrambleString(SetupStringTable.text[i], SetupStringTable.length[i], SetupStringTable.key[i]);
    SetupStringsPlain = true;
  }
  InitSettings(&InstallSettings);
  AppInstance = hInstance;

  if (!hPrevInstance && !RegisterClasses(hInstance)) return 0;
  if (!CreateMainWindow(hInstance, nCmdShow)) return 0;
  CreateDialogBrush();
  PostMessage(MainWindow, WM_COMMAND, IDM_INSTALL, 0);

  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  DestroyDialogBrush();
  UnregisterClasses(hInstance);
  return int(msg.wParam);
}
