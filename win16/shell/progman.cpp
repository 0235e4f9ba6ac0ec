// The Program Manager stand-in's task: its main window, which shows the
// groups and their items and takes the DDE initiates, and its module.
#include "shell/progman.h"

#include "win16/module.h"
#include "win16/shell.h"

namespace win16::shell {

Store TheStore;

namespace {

constexpr COLORREF kCaptionColour = RGB(0, 0, 128);
constexpr COLORREF kCaptionText = RGB(255, 255, 255);
constexpr COLORREF kItemText = RGB(0, 0, 0);

// Paints one group as a box: a caption bar with its name, its items below.
// Returns the box's bottom.
int PaintGroup(HDC hdc, const Group& g, int x, int y, int width, int lineHeight) {
  int height = lineHeight * (int(g.items.size()) + 1) + 8;
  HBRUSH frame = CreateSolidBrush(RGB(0, 0, 0));
  RECT box = {INT16(x), INT16(y), INT16(x + width), INT16(y + height)};
  FrameRect(hdc, &box, frame);
  DeleteObject(frame);

  RECT caption = {INT16(x + 1), INT16(y + 1), INT16(x + width - 1), INT16(y + 1 + lineHeight)};
  SetBkColor(hdc, kCaptionColour);
  SetTextColor(hdc, kCaptionText);
  ExtTextOut(hdc, x + 4, y + 1, ETO_OPAQUE | ETO_CLIPPED, &caption, g.name.c_str(), UINT(g.name.size()),
             nullptr);

  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, kItemText);
  int ty = y + 4 + lineHeight;
  for (const Item& item : g.items) {
    RECT line = {INT16(x + 1), INT16(ty), INT16(x + width - 1), INT16(ty + lineHeight)};
    ExtTextOut(hdc, x + 12, ty, ETO_CLIPPED, &line, item.title.c_str(), UINT(item.title.size()), nullptr);
    ty += lineHeight;
  }
  SetBkMode(hdc, OPAQUE);
  return y + height;
}

// The groups one below the other, each as wide as the window allows.
void PaintGroups(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  TEXTMETRIC tm;
  GetTextMetrics(hdc, &tm);
  int lineHeight = tm.tmHeight + tm.tmExternalLeading;
  int y = 8;
  for (const Group& g : TheStore.groups) {
    y = PaintGroup(hdc, g, 8, y, client.right - 16, lineHeight) + 8;
    if (y >= client.bottom) break;
  }
  EndPaint(hwnd, &ps);
}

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
  wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = PROGMAN_CLASS;
  if (!RegisterClass(&wc)) return 1;
  if (!RegisterConversationClass(instance)) {
    UnregisterClass(PROGMAN_CLASS, instance);
    return 1;
  }
  HWND hwnd = CreateWindow(PROGMAN_CLASS, PROGMAN_TITLE, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, instance, nullptr);
  int result = 1;
  if (hwnd) {
    ShowProgman(hwnd, nCmdShow);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    result = int(msg.wParam);
  }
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
    case WM_PAINT:
      PaintGroups(hwnd);
      return 0;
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
