// A Windows console program that the Wine tests run beside an installer:
// it reports the top-level windows of the desktop with a caption, and the
// controls of each, one line per window, for the tests to wait on and
// compare. Line format (tab-separated):
//   top   HWND  class  caption  visible  enabled  left top right bottom  clientx clienty
//   child HWND  class  text     visible  enabled  id  left top right bottom
//   front HWND FOCUS                          the foreground window and the
//                                             window with the keyboard focus, first
// Top-level windows come in z-order, the topmost first. Child rectangles are
// in the client coordinates of their dialog.
//   probe close CAPTION   asks every top-level window with this caption to
//                         close (WM_CLOSE), for windows a test leaves open
//   probe answer HWND TEXT  puts TEXT into the edit control of the dialog
//                         (as listed) and presses its OK button, for a
//                         dialog that another one keeps from the keyboard
//   probe press HWND      presses the OK button of the dialog (as listed)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Clean(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p == '\t') out += "\\t";
    else if (*p == '\n') out += "\\n";
    else if (*p == '\r') out += "\\r";
    else out += *p;
  }
  return out;
}

BOOL CALLBACK EachChild(HWND child, LPARAM lParam) {
  HWND top = reinterpret_cast<HWND>(lParam);
  if (GetParent(child) != top) return TRUE;
  char className[64] = "";
  char text[512] = "";
  GetClassNameA(child, className, sizeof className);
  // Another process's control answers WM_GETTEXT; GetWindowText would only
  // read the window's stored title.
  DWORD_PTR copied = 0;
  SendMessageTimeoutA(child, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, 2000, &copied);
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&r), 2);
  std::printf("child\t%p\t%s\t%s\t%d\t%d\t%d\t%ld\t%ld\t%ld\t%ld\n", static_cast<void*>(child),
              className, Clean(text).c_str(), IsWindowVisible(child) ? 1 : 0,
              IsWindowEnabled(child) ? 1 : 0, GetDlgCtrlID(child), r.left, r.top, r.right,
              r.bottom);
  return TRUE;
}

BOOL CALLBACK EachTop(HWND hwnd, LPARAM) {
  char caption[256] = "";
  GetWindowTextA(hwnd, caption, sizeof caption);
  if (!caption[0]) return TRUE;
  char className[64] = "";
  GetClassNameA(hwnd, className, sizeof className);
  RECT r;
  GetWindowRect(hwnd, &r);
  POINT client = {0, 0};
  ClientToScreen(hwnd, &client);
  std::printf("top\t%p\t%s\t%s\t%d\t%d\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\n",
              static_cast<void*>(hwnd), className, Clean(caption).c_str(),
              IsWindowVisible(hwnd) ? 1 : 0, IsWindowEnabled(hwnd) ? 1 : 0, r.left, r.top, r.right,
              r.bottom, client.x, client.y);
  EnumChildWindows(hwnd, EachChild, reinterpret_cast<LPARAM>(hwnd));
  return TRUE;
}

BOOL CALLBACK CloseMatching(HWND hwnd, LPARAM lParam) {
  char caption[256] = "";
  GetWindowTextA(hwnd, caption, sizeof caption);
  if (std::string(caption) == reinterpret_cast<const char*>(lParam))
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  // Holds the desktop for the whole run: Wine ends its virtual desktop soon
  // after the last program that uses it, and a program started while it
  // goes down fails to make its windows.
  if (argc == 2 && std::string(argv[1]) == "hold") {
    GetDesktopWindow();
    for (;;) Sleep(INFINITE);
  }
  if (argc == 3 && std::string(argv[1]) == "close") {
    EnumWindows(CloseMatching, reinterpret_cast<LPARAM>(argv[2]));
    return 0;
  }
  bool answer = argc == 4 && std::string(argv[1]) == "answer";
  if (answer || (argc == 3 && std::string(argv[1]) == "press")) {
    HWND dialog = reinterpret_cast<HWND>(static_cast<INT_PTR>(std::strtoll(argv[2], nullptr, 16)));
    HWND ok = GetDlgItem(dialog, IDOK);
    if (!ok) return 1;
    if (answer) {
      HWND edit = FindWindowExA(dialog, nullptr, "Edit", nullptr);
      if (!edit) return 1;
      SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[3]));
    }
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    return 0;
  }
  GUITHREADINFO input = {};
  input.cbSize = sizeof input;
  GetGUIThreadInfo(0, &input);
  std::printf("front\t%p\t%p\n", static_cast<void*>(GetForegroundWindow()),
              static_cast<void*>(input.hwndFocus));
  EnumWindows(EachTop, 0);
  return 0;
}
