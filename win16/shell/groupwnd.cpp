// Program Manager's group windows: one child window of the main window per
// group, as Windows 3.1 shows its groups: a caption bar with the group's
// name, and inside, the group's items as program icons laid out in rows,
// each with its title centred below it. The selected item's title is
// highlighted while its group is the active one.
#include <algorithm>
#include <vector>

#include "shell/progman.h"

namespace win16::shell {

namespace {

constexpr int kSelectedOffset = 0;  // window word: the selected item
constexpr int kIconSize = 32;
constexpr int kTitleLines = 2;      // a long title wraps to a second line

// The group a window shows, found by its caption (the group's name).
const Group* GroupOf(HWND hwnd) {
  char name[256];
  GetWindowText(hwnd, name, sizeof name);
  int found = FindGroup(TheStore, name);
  return found < 0 ? nullptr : &TheStore.groups[std::size_t(found)];
}

HFONT TitleFont() {
  LOGFONT lf{};
  lf.lfHeight = -11;  // 8 points
  lstrcpy(lf.lfFaceName, "MS Sans Serif");
  return CreateFontIndirect(&lf);
}

int TitleLineHeight(HDC hdc) {
  TEXTMETRIC tm;
  GetTextMetrics(hdc, &tm);
  return tm.tmHeight;
}

// The item cell at an index, in client coordinates.
RECT CellOf(int index, int columns, int rowHeight) {
  int x = (index % columns) * kProgmanIconSpacing, y = (index / columns) * rowHeight;
  return RECT{INT16(x), INT16(y), INT16(x + kProgmanIconSpacing), INT16(y + rowHeight)};
}

int Columns(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  return std::max(1, (client.right - client.left) / kProgmanIconSpacing);
}

int RowHeight(int lineHeight) { return kProgmanIconTop + kIconSize + 3 + kTitleLines * lineHeight + 4; }

void PaintItems(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (!hdc) return;
  const Group* group = GroupOf(hwnd);
  if (group) {
    HFONT font = TitleFont();
    HGDIOBJ oldFont = SelectObject(hdc, font);
    int lineHeight = TitleLineHeight(hdc);
    int columns = Columns(hwnd), rowHeight = RowHeight(lineHeight);
    int selected = INT16(GetWindowWord(hwnd, kSelectedOffset));
    bool active = hwnd == ActiveGroupWindow(GetParent(hwnd)) && GetActiveWindow() == GetParent(hwnd);
    HICON icon = LoadIcon(0, IDI_APPLICATION);
    for (std::size_t i = 0; i < group->items.size(); ++i) {
      const std::string& title = group->items[i].title;
      RECT cell = CellOf(int(i), columns, rowHeight);
      DrawIcon(hdc, cell.left + (kProgmanIconSpacing - kIconSize) / 2, cell.top + kProgmanIconTop, icon);
      // The title: as wide as it needs, at most the cell, centred below.
      int top = cell.top + kProgmanIconTop + kIconSize + 3;
      RECT text{0, 0, INT16(kProgmanIconSpacing - 4), 0};
      DrawText(hdc, title.c_str(), int(title.size()), &text, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
      int width = std::min<int>(text.right, kProgmanIconSpacing - 4);
      int height = std::min<int>(text.bottom, kTitleLines * lineHeight);
      RECT box{INT16(cell.left + (kProgmanIconSpacing - width) / 2 - 1), INT16(top),
               INT16(cell.left + (kProgmanIconSpacing + width) / 2 + 1), INT16(top + height)};
      bool highlight = active && int(i) == selected;
      HBRUSH back = CreateSolidBrush(GetSysColor(highlight ? COLOR_HIGHLIGHT : COLOR_WINDOW));
      FillRect(hdc, &box, back);
      DeleteObject(back);
      SetBkMode(hdc, TRANSPARENT);
      SetTextColor(hdc, GetSysColor(highlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      RECT draw{INT16(box.left + 1), box.top, INT16(box.right - 1), box.bottom};
      DrawText(hdc, title.c_str(), int(title.size()), &draw, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
    }
    SelectObject(hdc, oldFont);
    DeleteObject(font);
  }
  EndPaint(hwnd, &ps);
}

// The item under a client point, or -1.
int ItemAt(HWND hwnd, int x, int y) {
  const Group* group = GroupOf(hwnd);
  if (!group) return -1;
  HDC hdc = GetDC(hwnd);
  HFONT font = TitleFont();
  HGDIOBJ old = SelectObject(hdc, font);
  int rowHeight = RowHeight(TitleLineHeight(hdc));
  SelectObject(hdc, old);
  DeleteObject(font);
  ReleaseDC(hwnd, hdc);
  int columns = Columns(hwnd);
  if (x < 0 || x >= columns * kProgmanIconSpacing || y < 0) return -1;
  int index = (y / rowHeight) * columns + x / kProgmanIconSpacing;
  return index < int(group->items.size()) ? index : -1;
}

// The group window whose caption the shell last drew active or inactive,
// and which.
HWND gCaptionGroup = 0;
bool gCaptionActive = false;

// A window going away takes what was drawn on it along (its handle may
// come back as another window's).
void ForgetGroupCaption(HWND hwnd) {
  if (hwnd == gCaptionGroup) gCaptionGroup = 0;
}

LRESULT CALLBACK GroupWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintItems(hwnd);
      return 0;
    case WM_LBUTTONDOWN: {
      int item = ItemAt(hwnd, INT16(LOWORD(lParam)), INT16(HIWORD(lParam)));
      if (item >= 0) SetWindowWord(hwnd, kSelectedOffset, WORD(item));
      ActivateGroupWindow(GetParent(hwnd), hwnd);
      return 0;
    }
    case WM_NCLBUTTONDOWN:
      ActivateGroupWindow(GetParent(hwnd), hwnd);
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CLOSE:
      return 0;  // a group window stays as long as its group (its system-menu box does not close it)
    case WM_DESTROY:
      ForgetGroupCaption(hwnd);
      return DefWindowProc(hwnd, message, wParam, lParam);
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

std::vector<HWND> GroupWindows(HWND mainWindow) {
  std::vector<HWND> windows;
  for (HWND w = GetWindow(mainWindow, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    char cls[32];
    GetClassName(w, cls, sizeof cls);
    if (lstrcmpi(cls, PROGMAN_GROUP_CLASS) == 0) windows.push_back(w);
  }
  return windows;
}

HWND gActiveGroup = 0;
}  // namespace

void ShowGroupCaption(HWND group, bool active) {
  gCaptionGroup = group;
  gCaptionActive = active;
  SendMessage(group, WM_NCACTIVATE, active, 0);
}

ATOM RegisterGroupClass(HINSTANCE instance) {
  WNDCLASS wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = GroupWndProc;
  wc.cbWndExtra = 2;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  wc.lpszClassName = PROGMAN_GROUP_CLASS;
  return RegisterClass(&wc);
}

void UnregisterGroupClass(HINSTANCE instance) { UnregisterClass(PROGMAN_GROUP_CLASS, instance); }

HWND ActiveGroupWindow(HWND mainWindow) {
  return gActiveGroup && IsWindow(gActiveGroup) && GetParent(gActiveGroup) == mainWindow ? gActiveGroup : 0;
}

void ActivateGroupWindow(HWND mainWindow, HWND group) {
  HWND old = ActiveGroupWindow(mainWindow);
  gActiveGroup = group;
  if (!group) return;
  SetWindowPos(group, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  bool frameActive = GetActiveWindow() == mainWindow;
  if (old && old != group) {
    ShowGroupCaption(old, false);
    InvalidateRect(old, nullptr, TRUE);
  }
  // A caption already drawn so is not drawn again (every command of a
  // conversation makes its group the active one anew).
  if (old != group || gCaptionGroup != group || gCaptionActive != frameActive) ShowGroupCaption(group, frameActive);
  InvalidateRect(group, nullptr, TRUE);
}

void SyncGroupWindows(HWND mainWindow) {
  std::vector<HWND> windows = GroupWindows(mainWindow);
  // A window whose group is gone goes too.
  for (HWND w : windows) {
    if (!GroupOf(w)) DestroyWindow(w);
  }
  windows = GroupWindows(mainWindow);
  RECT client;
  GetClientRect(mainWindow, &client);
  int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  HINSTANCE instance = HINSTANCE(GetWindowWord(mainWindow, GWW_HINSTANCE));
  for (std::size_t i = 0; i < TheStore.groups.size(); ++i) {
    const Group& g = TheStore.groups[i];
    bool shown = false;
    for (HWND w : windows) {
      if (GroupOf(w) == &g) {
        InvalidateRect(w, nullptr, TRUE);
        shown = true;
      }
    }
    if (shown) continue;
    // A new group window cascades from the top left, four icons wide and
    // two rows high where the main window has the room.
    int k = int(i % 8);
    int x = 8 + k * step, y = 8 + k * step;
    int width = std::min(4 * kProgmanIconSpacing + 2 * GetSystemMetrics(SM_CXFRAME) + 8,
                         std::max(100, int(client.right) - x - 8));
    int height = std::min(2 * 74 + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME),
                          std::max(60, int(client.bottom) - y - 8));
    HWND w = CreateWindow(PROGMAN_GROUP_CLASS, g.name.c_str(),
                          WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                              WS_MAXIMIZEBOX | WS_VISIBLE,
                          x, y, width, height, mainWindow, 0, instance, nullptr);
    windows.push_back(w);
  }
  // The group commands last worked on is the active one, else the last.
  HWND active = 0;
  int current = TheStore.current >= 0 ? TheStore.current : int(TheStore.groups.size()) - 1;
  for (HWND w : windows) {
    if (current >= 0 && IsWindow(w) && GroupOf(w) == &TheStore.groups[std::size_t(current)]) active = w;
  }
  if (active) ActivateGroupWindow(mainWindow, active);
}

}  // namespace win16::shell
