// The installer's entry point and its module definition (module INS).
#include "app/mainwnd.h"
#include "app/setupstr.h"
#include "dlgkit/filter.h"
#include "dlgkit/gauge.h"
#include "dlgkit/input.h"
#include "dlgkit/meter.h"
#include "progman/ddeclient.h"
#include "win16/module.h"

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

// The exported procedures by ordinal.
static const Win16Export InsExports[] = {
    {1, "INSPMWNDPROC", reinterpret_cast<FARPROC>(INSPMWNDPROC)},
    {2, "MAINWNDPROC", reinterpret_cast<FARPROC>(MAINWNDPROC)},
    {3, "ZWINHLPDEFFILTER", reinterpret_cast<FARPROC>(ZWINHLPDEFFILTER)},
    {4, "ZWININPUTDLGPROC", reinterpret_cast<FARPROC>(ZWININPUTDLGPROC)},
    {5, "ZWINGAUGEDLGPROC", reinterpret_cast<FARPROC>(ZWINGAUGEDLGPROC)},
    {6, "METERWNDPROC", reinterpret_cast<FARPROC>(METERWNDPROC)},
};

const Win16ModuleDef InsModule = {
    "INS", "Windows Application", 2048, 8192, WinMain,
    InsExports, int(sizeof InsExports / sizeof InsExports[0]), nullptr,
};

bool RegisterInstallerModule() { return Win16RegisterModule(InsModule); }
