// The destination prompt of a product's installer, shown in our environment
// and reported the way the Wine tests' probe reports it under Wine: one line
// per control, its rectangle in the dialog's client coordinates. The
// comparison test runs both and compares the layouts.
#include <cstdio>
#include <cstring>

#include "app/install.h"
#include "app/setupstr.h"
#include "base/alloc.h"
#include "win16/hostmain.h"
#include "win16/module.h"
#include "win16/windows.h"

static HOOKPROC NextFilter = nullptr;
static bool Reported = false;

// Prints each control of the dialog as the probe does.
static void Report(HWND dialog) {
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char className[64] = "";
    char text[256] = "";
    GetClassName(c, className, sizeof className);
    GetWindowText(c, text, sizeof text);
    RECT r;
    GetWindowRect(c, &r);
    POINT topLeft = {r.left, r.top};
    POINT bottomRight = {r.right, r.bottom};
    ScreenToClient(dialog, &topLeft);
    ScreenToClient(dialog, &bottomRight);
    std::printf("child\t%04X\t%s\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n", c, className, text,
                IsWindowVisible(c) ? 1 : 0, IsWindowEnabled(c) ? 1 : 0, GetDlgCtrlID(c),
                topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
  }
  std::fflush(stdout);
}

// Once the prompt's modal loop runs, reports it and cancels it.
static LRESULT CALLBACK LayoutFilter(int code, WPARAM wParam, LPARAM lParam) {
  if (code == MSGF_DIALOGBOX && !Reported) {
    HWND dialog = FindWindow(nullptr, InstallSettings.title);
    if (dialog) {
      Reported = true;
      Report(dialog);
      PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    }
  }
  return DefHookProc(code, wParam, lParam, &NextFilter);
}

static int PASCAL LayoutMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  for (INT16 i = 0; i < SetupStringTable.count; ++i)
    DescrambleString(SetupStringTable.text[i], SetupStringTable.length[i], SetupStringTable.key[i]);
  InitSettings(&InstallSettings);
  NextFilter = SetWindowsHook(WH_MSGFILTER, LayoutFilter);
  char buffer[80];
  std::strcpy(buffer, InstallSettings.destination);
  AskDestination(instance, 0, buffer);
  UnhookWindowsHook(WH_MSGFILTER, LayoutFilter);
  return Reported ? 0 : 1;
}

static const Win16ModuleDef LayoutModule = {
    "LAYOUT", "Windows Application", 2048, 8192, LayoutMain, nullptr, 0, nullptr,
};

int main(int argc, char** argv) {
  AllocExitProc = Win16ExitTask;
  Win16RegisterModule(LayoutModule);
  return Win16HostMain(argc, argv, "LAYOUT");
}
