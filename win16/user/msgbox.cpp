// MessageBox: a modal dialog of the environment's own, in the system font:
// the caption, an optional icon, the text broken between words to fit a
// width of five eighths of the screen (a word wider than that broken where
// it reaches it), and a row of buttons, centred on the screen. The box is
// as wide as its text, its buttons and its caption need, and never wider
// than the screen. Its modal loop calls the WH_MSGFILTER hooks with MSGF_MESSAGEBOX.
#include <algorithm>
#include <vector>

#include "user/controls.h"
#include "user/dialog.h"
#include "user/queue.h"
#include "win16/gdi.h"

namespace win16 {

namespace {

constexpr WORD kTextId = 0xFFFF;
constexpr WORD kIconId = 0xFFFE;
constexpr int kTypeOffset = 0;  // the box's fuStyle, in the dialog's extra bytes
constexpr int kIconSize = 32;

struct ButtonDef {
  WORD id;
  const char* label;
};

// The buttons of each MB_ type, left to right.
std::vector<ButtonDef> ButtonsOf(UINT type) {
  switch (type) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
  }
}

// The icon's name for the icon static: the IDI_ number after "#".
const char* IconName(UINT icon) {
  switch (icon) {
    case MB_ICONHAND: return "#32513";
    case MB_ICONQUESTION: return "#32514";
    case MB_ICONEXCLAMATION: return "#32515";
    case MB_ICONASTERISK: return "#32516";
    default: return nullptr;
  }
}

BOOL CALLBACK MessageBoxProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      UINT style = UINT(lParam);
      SetWindowWord(h, kTypeOffset, WORD(style));
      if (!(style & MB_NOFOCUS)) {
        std::vector<ButtonDef> buttons = ButtonsOf(style & MB_TYPEMASK);
        std::size_t def = std::min<std::size_t>((style & MB_DEFMASK) >> 8, buttons.size() - 1);
        HWND button = GetDlgItem(h, buttons[def].id);
        if (button) DialogSetFocus(h, button);
      }
      return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
      WORD id = WORD(wParam);
      UINT type = GetWindowWord(h, kTypeOffset) & MB_TYPEMASK;
      if (id == IDCANCEL && !GetDlgItem(h, IDCANCEL)) {
        // Escape (or closing) a box with only OK is OK; other boxes without
        // a Cancel button must be answered with one of theirs.
        if (type == MB_OK) EndDialog(h, IDOK);
        return TRUE;
      }
      for (const ButtonDef& b : ButtonsOf(type)) {
        if (b.id == id) EndDialog(h, id);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// The size of a text broken to a width in the system font.
RECT MeasureText(LPCSTR text, int maxWidth) {
  HDC hdc = GetDC(0);
  HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  RECT rc{0, 0, INT16(maxWidth), 0};
  DrawText(hdc, text, -1, &rc, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS);
  if (old) SelectObject(hdc, old);
  ReleaseDC(0, hdc);
  return rc;
}

int LabelWidth(const char* label) {
  HDC hdc = GetDC(0);
  HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  int w = LOWORD(GetTextExtent(hdc, label, lstrlen(label)));
  if (old) SelectObject(hdc, old);
  ReleaseDC(0, hdc);
  return w;
}

// Lays the box out in pixels.
DlgTemplate Layout(LPCSTR text, LPCSTR caption, UINT style) {
  int bx, by;
  DialogFontUnits(0, &bx, &by);
  int sw = ScreenWidth(), sh = ScreenHeight();
  const char* icon = IconName(style & MB_ICONMASK);
  int margin = bx * 3 / 2;
  RECT trc = MeasureText(text, sw * 5 / 8 - (icon ? kIconSize + margin : 0));
  int textW = std::max<int>(trc.right, 1), textH = std::max<int>(trc.bottom, by);

  std::vector<ButtonDef> buttons = ButtonsOf(style & MB_TYPEMASK);
  int bw = 10 * bx;  // 40 dialog units
  for (const ButtonDef& b : buttons) bw = std::max(bw, LabelWidth(b.label) + 2 * bx);
  int bh = by * 14 / 8;  // 14 dialog units
  int gap = bx;
  int row = int(buttons.size()) * bw + (int(buttons.size()) - 1) * gap;

  int textX = margin + (icon ? kIconSize + margin : 0);
  int contentH = std::max(textH, icon ? kIconSize : 0);
  // The caption is centred between the system-menu box and a box's width
  // on the right, with a margin on either side.
  const char* title = caption ? caption : "Error";
  int captionW = LabelWidth(title) + 2 * (GetSystemMetrics(SM_CXSIZE) + 1 + margin);
  int cw = std::max({textX + textW + margin, row + 2 * margin, captionW});
  int buttonsTop = margin + contentH + margin;
  int ch = buttonsTop + bh + margin;

  DlgTemplate tpl;
  tpl.pixels = true;
  tpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN | WS_VISIBLE;
  tpl.caption = title;
  RECT frame{0, 0, INT16(cw), INT16(ch)};
  AdjustWindowRectEx(&frame, tpl.style, FALSE, WS_EX_DLGMODALFRAME);
  int frameW = (frame.right - frame.left) - cw;
  if (cw > sw - frameW) {  // a long caption is cut, the box stays on the screen
    cw = sw - frameW;
    frame.right = INT16(frame.left + cw + frameW);
  }
  int ww = frame.right - frame.left, wh = frame.bottom - frame.top;
  tpl.x = INT16(std::max(0, (sw - ww) / 2) - frame.left);
  tpl.y = INT16(std::max(0, (sh - wh) / 2) - frame.top);
  tpl.cx = INT16(cw);
  tpl.cy = INT16(ch);

  if (icon) {
    DlgItemTemplate it;
    it.x = INT16(margin);
    it.y = INT16(margin);
    it.cx = it.cy = kIconSize;
    it.id = kIconId;
    it.style = WS_CHILD | WS_VISIBLE | SS_ICON;
    it.className = kStaticClassName;
    it.text = icon;
    tpl.items.push_back(it);
  }
  DlgItemTemplate t;
  t.x = INT16(textX);
  t.y = INT16(margin + (contentH - textH) / 2);
  t.cx = INT16(textW);
  t.cy = INT16(textH);
  t.id = kTextId;
  // One line is centred, more lines keep a left edge.
  bool oneLine = textH <= by;
  t.style = WS_CHILD | WS_VISIBLE | SS_NOPREFIX | SS_EDITCONTROL |
            ((oneLine && !icon) ? SS_CENTER : SS_LEFT);
  if (oneLine && !icon) {
    t.x = INT16(margin);
    t.cx = INT16(cw - 2 * margin);
  }
  t.className = kStaticClassName;
  t.text = text;
  tpl.items.push_back(t);

  std::size_t def = std::min<std::size_t>((style & MB_DEFMASK) >> 8, buttons.size() - 1);
  int x = (cw - row) / 2;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    DlgItemTemplate b;
    b.x = INT16(x);
    b.y = INT16(buttonsTop);
    b.cx = INT16(bw);
    b.cy = INT16(bh);
    b.id = buttons[i].id;
    b.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
              (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    b.className = kButtonClassName;
    b.text = buttons[i].label;
    tpl.items.push_back(b);
    x += bw + gap;
  }
  return tpl;
}

}  // namespace

}  // namespace win16

using namespace win16;

int WINAPI MessageBox(HWND hwndParent, LPCSTR lpszText, LPCSTR lpszTitle, UINT fuStyle) {
  if (!CurrentTask()) return 0;
  if (hwndParent && !IsWindow(hwndParent)) return 0;
  DlgTemplate tpl = Layout(lpszText ? lpszText : "", lpszTitle, fuStyle);
  // A task-modal box without an owner holds off every window of the task.
  std::vector<HWND> held;
  if (!hwndParent && (fuStyle & MB_MODEMASK) == MB_TASKMODAL) {
    HTASK self = GetCurrentTask();
    for (HWND top : std::vector<HWND>(WinChildren(WinDesktop()))) {
      if (GetWindowTask(top) == self && IsWindowEnabled(top)) held.push_back(top);
    }
    for (HWND top : held) EnableWindow(top, FALSE);
  }
  HWND box = DialogCreate(0, tpl, hwndParent, MessageBoxProc, LPARAM(fuStyle), true, MSGF_MESSAGEBOX);
  int result = box ? DialogRunModal(box, hwndParent, MSGF_MESSAGEBOX) : 0;
  for (HWND top : held) {
    if (IsWindow(top)) EnableWindow(top, TRUE);
  }
  return result;
}
