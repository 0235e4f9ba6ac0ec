// Helpers for the dialog tests: templates written byte by byte as a
// program lays them out in memory, a logging dialog procedure, input
// injected at a control, and what a task holds.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gdi/screen.h"
#include "user/controls.h"
#include "user/dialog.h"
#include "win16/display.h"
#include "win16/gdi.h"
#include "win16/win16test.h"

namespace dlgtest {

using namespace w16test;

// Writes a dialog template: the header, then one item per Item call.
class TemplateWriter {
 public:
  TemplateWriter(DWORD style, int x, int y, int cx, int cy, const std::string& caption,
                 int pointSize = 8, const std::string& face = "MS Sans Serif", const std::string& cls = "") {
    U32(style);
    countAt_ = bytes_.size();
    bytes_.push_back(0);
    I16(x), I16(y), I16(cx), I16(cy);
    Str("");
    Str(cls);
    Str(caption);
    if (style & DS_SETFONT) {
      I16(pointSize);
      Str(face);
    }
  }
  // A control; className may be "\x80" and the like for the one-byte codes.
  TemplateWriter& Item(int x, int y, int cx, int cy, WORD id, DWORD style, const std::string& className,
                       const std::string& text, const std::vector<BYTE>& data = {}) {
    I16(x), I16(y), I16(cx), I16(cy);
    U16(id);
    U32(style | WS_CHILD | WS_VISIBLE);
    if (className.size() == 1 && BYTE(className[0]) >= 0x80) {
      bytes_.push_back(BYTE(className[0]));
    } else {
      Str(className);
    }
    Str(text);
    bytes_.push_back(BYTE(data.size()));
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    ++bytes_[countAt_];
    return *this;
  }
  const std::vector<BYTE>& Bytes() const { return bytes_; }
  // A global block holding the template, the caller's to free.
  HGLOBAL Global(std::size_t size = 0) const {
    HGLOBAL h = GlobalAlloc(GHND, size ? size : bytes_.size());
    if (!h) return 0;
    BYTE* p = static_cast<BYTE*>(GlobalLock(h));
    std::copy(bytes_.begin(), bytes_.begin() + std::ptrdiff_t(std::min(bytes_.size(), size ? size : bytes_.size())), p);
    GlobalUnlock(h);
    return h;
  }

 private:
  void U16(WORD v) {
    bytes_.push_back(BYTE(v));
    bytes_.push_back(BYTE(v >> 8));
  }
  void I16(int v) { U16(WORD(INT16(v))); }
  void U32(DWORD v) {
    U16(WORD(v));
    U16(WORD(v >> 16));
  }
  void Str(const std::string& s) {
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    bytes_.push_back(0);
  }
  std::vector<BYTE> bytes_;
  std::size_t countAt_ = 0;
};

constexpr DWORD kDialogStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// What a dialog procedure does per message in a test; unhandled messages
// answer FALSE.
inline std::map<UINT, std::function<BOOL(HWND, WPARAM, LPARAM)>>& DlgHandlers() {
  static std::map<UINT, std::function<BOOL(HWND, WPARAM, LPARAM)>> h;
  return h;
}

// A dialog procedure that logs what it is given under the name "dlg".
inline BOOL CALLBACK LoggingDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  MessageLog::Get().Name(h, "dlg");
  MessageLog::Get().Record(h, m, w, l);
  auto it = DlgHandlers().find(m);
  if (it != DlgHandlers().end()) return it->second(h, w, l);
  return FALSE;
}

// The commands the dialog was sent (not the controls' other notifications),
// in order, and a dialog procedure that records them and ends the dialog on
// one of the ids in EndOn.
inline std::vector<WORD>& Commands() {
  static std::vector<WORD> c;
  return c;
}
inline std::vector<WORD>& EndOn() {
  static std::vector<WORD> e;
  return e;
}
inline BOOL CALLBACK CommandDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto it = DlgHandlers().find(m);
  if (it != DlgHandlers().end()) return it->second(h, w, l);
  if (m == WM_COMMAND) {
    if (HIWORD(l) != BN_CLICKED) return TRUE;
    Commands().push_back(WORD(w));
    for (WORD id : EndOn()) {
      if (id == WORD(w)) EndDialog(h, id);
    }
    return TRUE;
  }
  return FALSE;
}

inline void ResetDialogTest() {
  ResetLog();
  DlgHandlers().clear();
  Commands().clear();
  EndOn().clear();
}

// Keys: a virtual key pressed and let go, with Shift held when asked.
inline void Press(UINT vk, bool shift = false) {
  if (shift) Win16InjectKey(VK_SHIFT, true);
  Win16InjectKey(vk, true);
  Win16InjectKey(vk, false);
  if (shift) Win16InjectKey(VK_SHIFT, false);
}
inline void Type(const std::string& s) {
  for (char c : s) Win16InjectChar(BYTE(c));
}

// A click at a point of a window's client area (its middle by default).
inline void ClickAt(HWND h, int x = -1, int y = -1) {
  RECT rc;
  GetWindowRect(h, &rc);
  POINT pt{INT16(x < 0 ? (rc.right - rc.left) / 2 : x), INT16(y < 0 ? (rc.bottom - rc.top) / 2 : y)};
  ClientToScreen(h, &pt);
  Win16InjectMouse(WM_MOUSEMOVE, pt.x, pt.y);
  Win16InjectMouse(WM_LBUTTONDOWN, pt.x, pt.y);
  Win16InjectMouse(WM_LBUTTONUP, pt.x, pt.y);
}

inline Win16Usage Held() {
  Win16Usage u;
  Win16TaskUsage(GetCurrentTask(), &u);
  return u;
}

// Fails when a task leaves anything behind or the dialog manager keeps a
// record of a window that is gone.
inline ::testing::AssertionResult NothingLeft() {
  Win16Usage u = Held();
  if (u.Total() != 0) return ::testing::AssertionFailure() << "the task holds " << u.Describe();
  if (win16::DialogRecordCount() != 0)
    return ::testing::AssertionFailure() << win16::DialogRecordCount() << " dialog records left";
  if (win16::EditRecordCount() != 0)
    return ::testing::AssertionFailure() << win16::EditRecordCount() << " edit records left";
  return ::testing::AssertionSuccess();
}

inline COLORREF ScreenPixel(int x, int y) {
  win16::Surface* s = win16::ScreenSurface();
  return win16::ColorFromPixel(s->pixels[std::size_t(y) * std::size_t(s->width) + std::size_t(x)]);
}

// A pixel of a window's client area on the screen.
inline COLORREF ClientPixel(HWND h, int x, int y) {
  POINT pt{INT16(x), INT16(y)};
  ClientToScreen(h, &pt);
  return ScreenPixel(pt.x, pt.y);
}

class DialogTest : public Win16Test {
 protected:
  void SetUp() override {
    Win16Test::SetUp();
    ASSERT_EQ(win16::ConfigureScreen("640x480"), 0);
    ResetDialogTest();
  }
};

}  // namespace dlgtest
