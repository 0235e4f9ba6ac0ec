// The EDIT class, single line: a caret, a selection made with Shift and the
// arrow, Home and End keys or by dragging the mouse, insertion and
// deletion, ES_UPPERCASE and ES_LOWERCASE, ES_PASSWORD, ES_READONLY, a text
// limit (30000 at creation), and ES_AUTOHSCROLL scrolling the text to keep
// the caret in view (without it, text that would not fit is refused). The
// parent hears EN_SETFOCUS, EN_KILLFOCUS, EN_UPDATE, EN_CHANGE and
// EN_MAXTEXT. The text itself is the window's text.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <unordered_map>

#include "user/controls.h"
#include "user/textchanges.h"
#include "win16/gdi.h"

namespace win16 {

namespace {

constexpr int kFontOffset = 0;
constexpr UINT kDefaultLimit = 30000;
constexpr UINT kLargestLimit = 32766;
constexpr int kMargin = 2;  // pixels between the client edge and the text

struct EditState {
  int caret = 0;      // the caret, and the moving end of the selection
  int anchor = 0;     // the fixed end of the selection
  int first = 0;      // the first character shown
  UINT limit = kDefaultLimit;
  bool modified = false;
  bool focused = false;
  bool dragging = false;
  char passwordChar = 0;
};

std::unordered_map<HWND, std::unique_ptr<EditState>> gEdits;

EditState* Get(HWND h) {
  auto it = gEdits.find(h);
  return it == gEdits.end() ? nullptr : it->second.get();
}

const std::string& Text(HWND h) { return WinGet(h)->text; }
// The text to change in place; whoever changes it notes the change at once.
std::string& TextToChange(HWND h) { return WinGet(h)->text; }
DWORD Style(HWND h) { return DWORD(GetWindowLong(h, GWL_STYLE)); }
int SelStart(const EditState* e) { return std::min(e->caret, e->anchor); }
int SelEnd(const EditState* e) { return std::max(e->caret, e->anchor); }

// The text as shown: the password character in place of each character.
std::string Shown(HWND h, const EditState* e) {
  const std::string& t = Text(h);
  if (e->passwordChar) return std::string(t.size(), e->passwordChar);
  return t;
}

// Measures text in the control's font.
class Measure {
 public:
  explicit Measure(HWND h) : h_(h), hdc_(GetDC(h)) {
    HFONT font = GetWindowWord(h, kFontOffset);
    old_ = font ? SelectObject(hdc_, font) : 0;
  }
  ~Measure() {
    if (old_) SelectObject(hdc_, old_);
    ReleaseDC(h_, hdc_);
  }
  int Width(const std::string& s, int from, int to) const {
    if (to <= from) return 0;
    return LOWORD(GetTextExtent(hdc_, s.data() + from, to - from));
  }
  int Height() const {
    TEXTMETRIC tm{};
    GetTextMetrics(hdc_, &tm);
    return tm.tmHeight;
  }

 private:
  HWND h_;
  HDC hdc_;
  HGDIOBJ old_;
};

int VisibleWidth(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return std::max(0, rc.right - 2 * kMargin);
}

// Scrolls so that the caret can be seen: a third of the width at a time.
void ShowCaret(HWND h, EditState* e) {
  std::string s = Shown(h, e);
  int n = int(s.size());
  e->first = std::clamp(e->first, 0, n);
  Measure m(h);
  int width = VisibleWidth(h);
  // The first character from which the text up to the caret fits in room.
  auto backFrom = [&](int room) {
    int f = e->caret, used = 0;
    while (f > 0) {
      int w = m.Width(s, f - 1, f);
      if (used + w > room) break;
      used += w;
      --f;
    }
    return f;
  };
  if (e->caret < e->first) {
    e->first = backFrom(width / 3);
  } else if (e->caret - e->first > 0 && backFrom(width) > e->first) {
    e->first = backFrom(width * 2 / 3);
  }
  // Nothing is left scrolled out when the whole text fits.
  if (m.Width(s, 0, n) <= width) e->first = 0;
}

// After a change of the text: EN_UPDATE before it is shown, EN_CHANGE after.
void Changed(HWND h, EditState* e) {
  e->modified = true;
  ShowCaret(h, e);
  NotifyParent(h, EN_UPDATE);
  if (!IsWindow(h)) return;
  RedrawNow(h);
  if (IsWindow(h)) NotifyParent(h, EN_CHANGE);
}

void MaxText(HWND h) {
  MessageBeep(0);
  NotifyParent(h, EN_MAXTEXT);
}

// Replaces the selection with s, within the limit and, without
// ES_AUTOHSCROLL, within the control's width; what does not fit is cut
// off (EN_MAXTEXT). Returns whether the text changed.
bool Replace(HWND h, EditState* e, std::string s) {
  std::string& text = TextToChange(h);
  int a = SelStart(e), b = SelEnd(e);
  std::size_t kept = text.size() - std::size_t(b - a);
  bool cut = false;
  if (kept + s.size() > e->limit) {
    s.resize(kept >= e->limit ? 0 : e->limit - kept);
    cut = true;
  }
  if (!(Style(h) & ES_AUTOHSCROLL) && !s.empty()) {
    // The longest start of s that keeps the whole text within the width.
    Measure m(h);
    int width = VisibleWidth(h);
    auto fits = [&](std::size_t k) {
      std::string trial = text;
      trial.replace(std::size_t(a), std::size_t(b - a), s.substr(0, k));
      if (e->passwordChar) trial.assign(trial.size(), e->passwordChar);
      return m.Width(trial, 0, int(trial.size())) <= width;
    };
    if (!fits(s.size())) {
      std::size_t lo = 0, hi = s.size();  // fits(lo) is taken as true
      while (hi - lo > 1) {
        std::size_t mid = (lo + hi) / 2;
        if (fits(mid)) lo = mid; else hi = mid;
      }
      s.resize(lo);
      cut = true;
    }
  }
  if (cut) MaxText(h);
  if (s.empty() && a == b) return false;
  text.replace(std::size_t(a), std::size_t(b - a), s);
  NoteTextChange(h);
  e->caret = e->anchor = a + int(s.size());
  Changed(h, e);
  return true;
}

// Moves the caret; with extend, the selection's fixed end stays.
void MoveCaret(HWND h, EditState* e, int to, bool extend) {
  int n = int(Text(h).size());
  to = std::clamp(to, 0, n);
  int oldCaret = e->caret, oldAnchor = e->anchor;
  e->caret = to;
  if (!extend) e->anchor = to;
  if (e->caret == oldCaret && e->anchor == oldAnchor) return;
  ShowCaret(h, e);
  RedrawNow(h);
}

// The character boundary nearest to a client x.
int HitChar(HWND h, EditState* e, int x) {
  std::string s = Shown(h, e);
  Measure m(h);
  int n = int(s.size());
  int pos = kMargin;
  for (int i = e->first; i < n; ++i) {
    int w = m.Width(s, i, i + 1);
    if (x < pos + w / 2) return i;
    pos += w;
  }
  return n;
}

void OnChar(HWND h, EditState* e, WPARAM ch) {
  DWORD style = Style(h);
  if (ch == VK_BACK) {
    if (style & ES_READONLY) return MessageBeep(0);
    if (SelStart(e) == SelEnd(e)) {
      if (e->caret == 0) return;
      e->anchor = e->caret - 1;
    }
    Replace(h, e, std::string());
    return;
  }
  BYTE c = BYTE(ch);
  if (c < 0x20 || c == 0x7F) return;  // control characters are not text
  if (style & ES_READONLY) return MessageBeep(0);
  char buf[2] = {char(c), 0};
  if (style & ES_UPPERCASE) AnsiUpper(buf);
  if (style & ES_LOWERCASE) AnsiLower(buf);
  Replace(h, e, std::string(buf, 1));
}

void OnKeyDown(HWND h, EditState* e, WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (vk) {
    case VK_LEFT:
      if (!shift && SelStart(e) != SelEnd(e)) return MoveCaret(h, e, SelStart(e), false);
      return MoveCaret(h, e, e->caret - 1, shift);
    case VK_RIGHT:
      if (!shift && SelStart(e) != SelEnd(e)) return MoveCaret(h, e, SelEnd(e), false);
      return MoveCaret(h, e, e->caret + 1, shift);
    case VK_HOME:
      return MoveCaret(h, e, 0, shift);
    case VK_END:
      return MoveCaret(h, e, int(Text(h).size()), shift);
    case VK_DELETE:
      if (Style(h) & ES_READONLY) return MessageBeep(0);
      if (SelStart(e) == SelEnd(e)) {
        if (e->caret >= int(Text(h).size())) return;
        e->anchor = e->caret + 1;
      }
      Replace(h, e, std::string());
      return;
    default:
      return;
  }
}

void Paint(HWND h, EditState* e) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(h, &ps);
  if (!hdc) return;
  RECT client;
  GetClientRect(h, &client);
  HBRUSH brush = ControlColor(h, hdc, CTLCOLOR_EDIT);
  if (brush) FillRect(hdc, &client, brush);
  HFONT font = GetWindowWord(h, kFontOffset);
  HGDIOBJ oldFont = font ? SelectObject(hdc, font) : 0;
  if (!IsWindowEnabled(h)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  int y = (client.bottom - tm.tmHeight) / 2;
  RECT area{INT16(kMargin), 0, INT16(std::max(int(kMargin), client.right - kMargin)), client.bottom};
  std::string s = Shown(h, e);
  int n = int(s.size());
  int a = std::max(SelStart(e), e->first), b = std::max(SelEnd(e), e->first);
  bool showSel = a < b && (e->focused || (Style(h) & ES_NOHIDESEL));
  SetBkMode(hdc, TRANSPARENT);
  int x = kMargin;
  auto run = [&](int from, int to) {
    if (to <= from) return;
    ExtTextOut(hdc, x, y, ETO_CLIPPED, &area, s.data() + from, UINT(to - from), nullptr);
    x += LOWORD(GetTextExtent(hdc, s.data() + from, to - from));
  };
  int caretX = kMargin;
  if (showSel) {
    run(e->first, a);
    COLORREF oldText = SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    COLORREF oldBk = SetBkColor(hdc, GetSysColor(COLOR_HIGHLIGHT));
    SetBkMode(hdc, OPAQUE);
    run(a, b);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, oldText);
    SetBkColor(hdc, oldBk);
    run(b, n);
  } else {
    run(e->first, n);
  }
  if (e->focused) {
    caretX = kMargin + (e->caret > e->first ? LOWORD(GetTextExtent(hdc, s.data() + e->first, e->caret - e->first)) : 0);
    RECT caret{INT16(caretX), INT16(y), INT16(caretX + 1), INT16(y + tm.tmHeight)};
    IntersectRect(&caret, &caret, &area);
    InvertRect(hdc, &caret);
  }
  if (oldFont) SelectObject(hdc, oldFont);
  EndPaint(h, &ps);
}

// EM_SETSEL: start and end in lParam; -1 as end means the end of the text,
// -1 as start takes the selection away. The caret goes to the end given.
void SetSel(HWND h, EditState* e, LPARAM lParam) {
  int n = int(Text(h).size());
  int start = INT16(LOWORD(lParam)), end = INT16(HIWORD(lParam));
  if (start == -1) {
    e->anchor = e->caret;
  } else {
    if (end == -1 || end > n) end = n;
    if (end < 0) end = 0;
    start = std::clamp(start, 0, n);
    e->anchor = start;
    e->caret = end;
  }
  ShowCaret(h, e);
  RedrawNow(h);
}

LRESULT GetLine(HWND h, LPARAM lParam) {
  char* buf = reinterpret_cast<char*>(lParam);
  if (!buf) return 0;
  WORD size = WORD(BYTE(buf[0]) | (BYTE(buf[1]) << 8));
  const std::string& t = Text(h);
  std::size_t n = std::min<std::size_t>(t.size(), size);
  std::copy(t.begin(), t.begin() + std::ptrdiff_t(n), buf);
  return LRESULT(n);
}

}  // namespace

int EditRecordCount() { return int(gEdits.size()); }
void EditRelease(HWND hwnd) { gEdits.erase(hwnd); }
void EditsReset() { gEdits.clear(); }

namespace {

// Makes the control's state; multi-line edit controls are refused.
LRESULT OnNcCreate(HWND h, WPARAM wParam, LPARAM lParam) {
  const CREATESTRUCT* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
  if (cs && (cs->style & ES_MULTILINE)) {
    std::fprintf(stderr, "win16: EDIT: multi-line edit controls are not provided\n");
    return FALSE;
  }
  auto e = std::make_unique<EditState>();
  if (cs && (cs->style & ES_PASSWORD)) e->passwordChar = '*';
  gEdits[h] = std::move(e);
  return DefWindowProc(h, WM_NCCREATE, wParam, lParam);
}

// New text: the caret goes to the start, the parent hears of the change, and
// the text counts as not modified.
LRESULT OnSetText(HWND h, EditState* e, LPARAM lParam) {
  TextToChange(h) = lParam ? reinterpret_cast<const char*>(lParam) : "";
  NoteTextChange(h);
  e->caret = e->anchor = e->first = 0;
  Changed(h, e);
  if ((e = Get(h))) e->modified = false;
  return TRUE;
}

void OnSetFont(HWND h, EditState* e, WPARAM wParam, LPARAM lParam) {
  SetWindowWord(h, kFontOffset, WORD(wParam));
  ShowCaret(h, e);
  if (lParam) RedrawNow(h);
}

// Gaining or losing the focus repaints (the selection shows only with the
// focus) and tells the parent; losing it ends a drag.
void OnFocus(HWND h, EditState* e, bool gained) {
  e->focused = gained;
  if (!gained) e->dragging = false;
  RedrawNow(h);
  if (IsWindow(h)) NotifyParent(h, gained ? EN_SETFOCUS : EN_KILLFOCUS);
}

// A press takes the focus, puts the caret under the mouse (Shift extends the
// selection) and starts a drag that selects.
void OnButtonDown(HWND h, EditState* e, WPARAM wParam, LPARAM lParam) {
  if (GetFocus() != h) SetFocus(h);
  if (!(e = Get(h)) || GetFocus() != h) return;
  int at = HitChar(h, e, INT16(LOWORD(lParam)));
  MoveCaret(h, e, at, (wParam & MK_SHIFT) != 0);
  e->dragging = true;
  SetCapture(h);
}

// While dragging, the selection follows the mouse; left of the control it
// scrolls back a character at a time.
void OnMouseMove(HWND h, EditState* e, LPARAM lParam) {
  if (!e->dragging || GetCapture() != h) return;
  int x = INT16(LOWORD(lParam));
  int at = HitChar(h, e, x);
  if (x < 0 && at > 0) at = std::min(at, e->first > 0 ? e->first - 1 : 0);
  MoveCaret(h, e, at, true);
}

void OnButtonUp(HWND h, EditState* e) {
  if (!e->dragging) return;
  e->dragging = false;
  if (GetCapture() == h) ReleaseCapture();
}

LRESULT SetReadOnly(HWND h, WPARAM wParam) {
  DWORD style = Style(h);
  SetWindowLong(h, GWL_STYLE, LONG(wParam ? (style | ES_READONLY) : (style & ~DWORD(ES_READONLY))));
  return TRUE;
}

void SetPasswordChar(HWND h, EditState* e, WPARAM wParam) {
  e->passwordChar = char(wParam);
  ShowCaret(h, e);
  RedrawNow(h);
}

}  // namespace

// The single-line edit control: one case per message, a helper for each
// that does more than a line or two.
LRESULT CALLBACK EditWndProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) return OnNcCreate(h, wParam, lParam);
  EditState* e = Get(h);
  if (!e) return DefWindowProc(h, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY:
      EditRelease(h);
      return DefWindowProc(h, msg, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_PAINT:
      Paint(h, e);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the painting covers every pixel
    case WM_SETTEXT:
      return OnSetText(h, e, lParam);
    case WM_SETFONT:
      OnSetFont(h, e, wParam, lParam);
      return 0;
    case WM_GETFONT:
      return GetWindowWord(h, kFontOffset);
    case WM_ENABLE:
    case WM_SIZE:
      RedrawNow(h);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      OnFocus(h, e, msg == WM_SETFOCUS);
      return 0;
    case WM_CHAR:
      OnChar(h, e, wParam);
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(h, e, wParam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnButtonDown(h, e, wParam, lParam);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(h, e, lParam);
      return 0;
    case WM_LBUTTONUP:
      OnButtonUp(h, e);
      return 0;
    case WM_CANCELMODE:
      if (e->dragging && GetCapture() == h) ReleaseCapture();
      e->dragging = false;
      return 0;
    case WM_CLEAR:
      if (!(Style(h) & ES_READONLY) && SelStart(e) != SelEnd(e)) Replace(h, e, std::string());
      return 0;
    case EM_GETSEL:
      return LRESULT(DWORD(MAKELONG(SelStart(e), SelEnd(e))));
    case EM_SETSEL:
      SetSel(h, e, lParam);
      return 0;
    case EM_REPLACESEL:
      Replace(h, e, lParam ? reinterpret_cast<const char*>(lParam) : "");
      return 0;
    case EM_LIMITTEXT:
      e->limit = wParam ? UINT(wParam) : kLargestLimit;
      return 0;
    case EM_GETMODIFY:
      return e->modified;
    case EM_SETMODIFY:
      e->modified = wParam != 0;
      return 0;
    case EM_GETLINECOUNT:
      return 1;
    case EM_LINEINDEX:
      return 0;
    case EM_LINELENGTH:
      return LRESULT(Text(h).size());
    case EM_GETLINE:
      return GetLine(h, lParam);
    case EM_SETREADONLY:
      return SetReadOnly(h, wParam);
    case EM_SETPASSWORDCHAR:
      SetPasswordChar(h, e, wParam);
      return 0;
    case EM_CANUNDO:
    case EM_UNDO:
      return FALSE;  // no undo is kept
    case EM_EMPTYUNDOBUFFER:
      return 0;
    default:
      return DefWindowProc(h, msg, wParam, lParam);
  }
}

}  // namespace win16
