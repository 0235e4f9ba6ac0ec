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

// The box's measures in pixels, from its text, caption, icon and buttons.
struct BoxLayout {
  const char* icon;   // the icon static's text, or null
  const char* title;
  std::vector<ButtonDef> buttons;
  int margin;
  int lineHeight;     // the dialog font's
  int textX, textW, textH;
  int contentH;       // the text or the icon, whichever is taller
  int buttonW, buttonH, gap;
  int row;            // the width of the row of buttons
  int buttonsTop;
  int cw, ch;         // the client area
};

BoxLayout Measure(LPCSTR text, LPCSTR caption, UINT style) {
  BoxLayout b;
  int bx, by;
  DialogFontUnits(0, &bx, &by);
  b.lineHeight = by;
  b.icon = IconName(style & MB_ICONMASK);
  b.margin = bx * 3 / 2;
  RECT trc = MeasureText(text, ScreenWidth() * 5 / 8 - (b.icon ? kIconSize + b.margin : 0));
  b.textW = std::max<int>(trc.right, 1);
  b.textH = std::max<int>(trc.bottom, by);

  b.buttons = ButtonsOf(style & MB_TYPEMASK);
  b.buttonW = 10 * bx;  // 40 dialog units
  for (const ButtonDef& d : b.buttons) b.buttonW = std::max(b.buttonW, LabelWidth(d.label) + 2 * bx);
  b.buttonH = by * 14 / 8;  // 14 dialog units
  b.gap = bx;
  int n = int(b.buttons.size());
  b.row = n * b.buttonW + (n - 1) * b.gap;

  b.textX = b.margin + (b.icon ? kIconSize + b.margin : 0);
  b.contentH = std::max(b.textH, b.icon ? kIconSize : 0);
  // The caption is centred between the system-menu box and a box's width
  // on the right, with a margin on either side.
  b.title = caption ? caption : "Error";
  int captionW = LabelWidth(b.title) + 2 * (GetSystemMetrics(SM_CXSIZE) + 1 + b.margin);
  b.cw = std::max({b.textX + b.textW + b.margin, b.row + 2 * b.margin, captionW});
  b.buttonsTop = b.margin + b.contentH + b.margin;
  b.ch = b.buttonsTop + b.buttonH + b.margin;
  return b;
}

// Centres the box on the screen; a box wider than the screen (a long
// caption) is narrowed to it, and its caption is cut.
void PlaceOnScreen(DlgTemplate* tpl, BoxLayout* b) {
  int sw = ScreenWidth(), sh = ScreenHeight();
  RECT frame{0, 0, INT16(b->cw), INT16(b->ch)};
  AdjustWindowRectEx(&frame, tpl->style, FALSE, WS_EX_DLGMODALFRAME);
  int frameW = (frame.right - frame.left) - b->cw;
  if (b->cw > sw - frameW) {
    b->cw = sw - frameW;
    frame.right = INT16(frame.left + b->cw + frameW);
  }
  int ww = frame.right - frame.left, wh = frame.bottom - frame.top;
  tpl->x = INT16(std::max(0, (sw - ww) / 2) - frame.left);
  tpl->y = INT16(std::max(0, (sh - wh) / 2) - frame.top);
  tpl->cx = INT16(b->cw);
  tpl->cy = INT16(b->ch);
}

// A static control of the box.
DlgItemTemplate StaticItem(int x, int y, int cx, int cy, WORD id, DWORD style, const char* text) {
  DlgItemTemplate it;
  it.x = INT16(x);
  it.y = INT16(y);
  it.cx = INT16(cx);
  it.cy = INT16(cy);
  it.id = id;
  it.style = WS_CHILD | WS_VISIBLE | style;
  it.className = kStaticClassName;
  it.text = text;
  return it;
}

// The text beside the icon, or, one line without an icon, centred across
// the box; more lines keep a left edge.
DlgItemTemplate TextItem(const BoxLayout& b, LPCSTR text) {
  bool centred = b.textH <= b.lineHeight && !b.icon;
  int x = centred ? b.margin : b.textX;
  int cx = centred ? b.cw - 2 * b.margin : b.textW;
  return StaticItem(x, b.margin + (b.contentH - b.textH) / 2, cx, b.textH, kTextId,
                    SS_NOPREFIX | SS_EDITCONTROL | (centred ? SS_CENTER : SS_LEFT), text);
}

// The row of buttons, centred under the text; the default one as the style
// asks (the first when it names none there is).
void AddButtons(DlgTemplate* tpl, const BoxLayout& b, UINT style) {
  std::size_t def = std::min<std::size_t>((style & MB_DEFMASK) >> 8, b.buttons.size() - 1);
  int x = (b.cw - b.row) / 2;
  for (std::size_t i = 0; i < b.buttons.size(); ++i) {
    DlgItemTemplate it;
    it.x = INT16(x);
    it.y = INT16(b.buttonsTop);
    it.cx = INT16(b.buttonW);
    it.cy = INT16(b.buttonH);
    it.id = b.buttons[i].id;
    it.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
               (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    it.className = kButtonClassName;
    it.text = b.buttons[i].label;
    tpl->items.push_back(it);
    x += b.buttonW + b.gap;
  }
}

// Lays the box out in pixels.
DlgTemplate Layout(LPCSTR text, LPCSTR caption, UINT style) {
  BoxLayout b = Measure(text, caption, style);
  DlgTemplate tpl;
  tpl.pixels = true;
  tpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN | WS_VISIBLE;
  tpl.caption = b.title;
  PlaceOnScreen(&tpl, &b);
  if (b.icon)
    tpl.items.push_back(StaticItem(b.margin, b.margin, kIconSize, kIconSize, kIconId, SS_ICON, b.icon));
  tpl.items.push_back(TextItem(b, text));
  AddButtons(&tpl, b, style);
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
