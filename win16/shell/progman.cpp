// The Program Manager stand-in's task: its main window, which holds a group
// window for each group and takes the DDE initiates, and its module.
#include "shell/progman.h"

#include "win16/module.h"
#include "win16/shell.h"

namespace win16::shell {

Store TheStore;

namespace {

// Whether a task other than this one shows a top-level window.
bool OthersShowWindows() {
  for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (IsWindowVisible(w) && GetWindowTask(w) != GetCurrentTask()) return true;
  }
  return false;
}

// Shows the window as asked, except that an ordinary start while other
// programs show their windows opens it behind them, without taking the
// activation: the shell comes up under what already runs.
void ShowProgman(HWND hwnd, int nCmdShow) {
  if ((nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_SHOW) && OthersShowWindows()) {
    SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return;
  }
  ShowWindow(hwnd, nCmdShow);
}

int PASCAL ProgmanWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int nCmdShow) {
  if (previous) {
    // One Program Manager: a second start brings the first one forward.
    HWND running = FindWindow(PROGMAN_CLASS, nullptr);
    if (running) {
      ShowWindow(running, SW_RESTORE);
      BringWindowToTop(running);
    }
    return 0;
  }
  TheStore = Store();
  if (!LoadStore(&TheStore)) OutputDebugString("PROGMAN: cannot read C:\\WINDOWS\\PROGMAN.INI");

  WNDCLASS wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ProgmanWndProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIcon(0, IDI_APPLICATION);
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = PROGMAN_CLASS;
  if (!RegisterClass(&wc)) return 1;
  if (!RegisterConversationClass(instance)) {
    UnregisterClass(PROGMAN_CLASS, instance);
    return 1;
  }
  if (!RegisterGroupClass(instance)) {
    UnregisterConversationClass(instance);
    UnregisterClass(PROGMAN_CLASS, instance);
    return 1;
  }
  HWND hwnd = CreateWindow(PROGMAN_CLASS, PROGMAN_TITLE, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, instance, nullptr);
  int result = 1;
  if (hwnd) {
    SyncGroupWindows(hwnd);
    ShowProgman(hwnd, nCmdShow);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    result = int(msg.wParam);
  }
  UnregisterGroupClass(instance);
  UnregisterConversationClass(instance);
  UnregisterClass(PROGMAN_CLASS, instance);
  TheStore = Store();
  return result;
}

const Win16ModuleDef kProgmanModule = {
    "PROGMAN", "Program Manager", 4096, 8192, ProgmanWinMain, nullptr, 0, "C:\\WINDOWS\\PROGMAN.EXE",
};

}  // namespace

LRESULT CALLBACK ProgmanWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DDE_INITIATE:
      AnswerInitiate(hwnd, HWND(wParam), lParam);
      return 0;
    case WM_NCACTIVATE:
      // The active group's caption follows the main window's.
      if (HWND group = ActiveGroupWindow(hwnd)) ShowGroupCaption(group, wParam != 0);
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_DESTROY:
      EndConversations(hwnd);
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace win16::shell

bool Win16RegisterProgman() { return Win16RegisterModule(win16::shell::kProgmanModule); }
