// The installer's module definition (module INS) for the environment: its
// entry point and its exported procedures by ordinal.
#include "app/mainwnd.h"
#include "dlgkit/filter.h"
#include "dlgkit/gauge.h"
#include "dlgkit/input.h"
#include "dlgkit/meter.h"
#include "progman/ddeclient.h"
#include "win16/module.h"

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
