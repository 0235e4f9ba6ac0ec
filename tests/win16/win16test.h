// Helpers for tests of the environment: run code as a task, and log the
// messages windows receive so a test can compare them with a table.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <map>
#include <string>
#include <vector>

#include "win16/accounting.h"
#include "win16/allocfail.h"
#include "win16/clock.h"
#include "win16/dde.h"
#include "win16/inject.h"
#include "win16/module.h"
#include "win16/run.h"
#include "win16/screenstate.h"
#include "win16/windows.h"

namespace w16test {

// Every test starts and ends with a fresh environment.
class Win16Test : public ::testing::Test {
 protected:
  void SetUp() override { Win16Reset(); }
  void TearDown() override {
    Win16Reset();
    Win16UnregisterModules();
  }
};

// Runs body as the WinMain of a module (default "TEST") and returns the run's
// result. The body takes WinMain's arguments or none, and may return
// nothing (then WinMain returns 0).
template <class F>
int RunTask(F body, const char* module = "TEST", const char* cmdLine = "") {
  Win16RegisterModuleFn(module, [body](HINSTANCE a, HINSTANCE b, LPSTR c, int d) mutable -> int {
    if constexpr (std::is_invocable_v<F, HINSTANCE, HINSTANCE, LPSTR, int>) {
      using R = std::invoke_result_t<F, HINSTANCE, HINSTANCE, LPSTR, int>;
      if constexpr (std::is_void_v<R>) {
        body(a, b, c, d);
        return 0;
      } else {
        return int(body(a, b, c, d));
      }
    } else {
      (void)a, (void)b, (void)c, (void)d;
      using R = std::invoke_result_t<F>;
      if constexpr (std::is_void_v<R>) {
        body();
        return 0;
      } else {
        return int(body());
      }
    }
  });
  return Win16Run(module, cmdLine, SW_SHOWNORMAL);
}

inline bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

enum Kind { SENT, POSTED };
constexpr LPARAM ANY = LPARAM(0x7EADBEEF);

struct Row {
  std::string window;
  UINT message;
  Kind kind;
  LPARAM wParam;  // ANY matches every value
  LPARAM lParam;
};

inline std::string MessageName(UINT m) {
  static const std::map<UINT, const char*> names = {
      {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_MOVE, "WM_MOVE"},
      {WM_SIZE, "WM_SIZE"}, {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"}, {WM_ENABLE, "WM_ENABLE"}, {WM_SETTEXT, "WM_SETTEXT"},
      {WM_GETTEXT, "WM_GETTEXT"}, {WM_PAINT, "WM_PAINT"}, {WM_CLOSE, "WM_CLOSE"},
      {WM_QUIT, "WM_QUIT"}, {WM_SHOWWINDOW, "WM_SHOWWINDOW"}, {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
      {WM_SETCURSOR, "WM_SETCURSOR"}, {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
      {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"}, {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
      {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"}, {WM_NCCREATE, "WM_NCCREATE"},
      {WM_NCDESTROY, "WM_NCDESTROY"}, {WM_NCCALCSIZE, "WM_NCCALCSIZE"}, {WM_NCHITTEST, "WM_NCHITTEST"},
      {WM_NCACTIVATE, "WM_NCACTIVATE"}, {WM_KEYDOWN, "WM_KEYDOWN"}, {WM_KEYUP, "WM_KEYUP"},
      {WM_CHAR, "WM_CHAR"}, {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"}, {WM_SYSKEYUP, "WM_SYSKEYUP"},
      {WM_COMMAND, "WM_COMMAND"}, {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
      {WM_LBUTTONUP, "WM_LBUTTONUP"}, {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
      {WM_DDE_INITIATE, "WM_DDE_INITIATE"}, {WM_DDE_ACK, "WM_DDE_ACK"},
      {WM_DDE_TERMINATE, "WM_DDE_TERMINATE"}, {WM_DDE_EXECUTE, "WM_DDE_EXECUTE"},
      {WM_USER, "WM_USER"}, {WM_USER + 1, "WM_USER+1"}, {WM_USER + 2, "WM_USER+2"},
      {WM_USER + 3, "WM_USER+3"},
  };
  auto it = names.find(m);
  if (it != names.end()) return it->second;
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%04X", m);
  return buf;
}

// The log of what logged windows received. Windows are named when created
// (Name) so rows can say which one.
class MessageLog {
 public:
  static MessageLog& Get() {
    static MessageLog log;
    return log;
  }
  void Clear() {
    rows_.clear();
    names_.clear();
    dispatching_ = MSG{};
    ignored_.clear();
  }
  void Name(HWND h, const std::string& name) { names_[h] = name; }
  std::string NameOf(HWND h) const {
    auto it = names_.find(h);
    return it == names_.end() ? "?" : it->second;
  }
  // Messages a test does not want in its tables.
  void Ignore(std::initializer_list<UINT> msgs) { ignored_.insert(ignored_.end(), msgs); }
  // Call instead of DispatchMessage: the message is logged as posted.
  LONG Dispatch(const MSG* m) {
    dispatching_ = *m;
    LONG r = DispatchMessage(m);
    dispatching_ = MSG{};
    return r;
  }
  void Record(HWND h, UINT m, WPARAM w, LPARAM l) {
    for (UINT i : ignored_) {
      if (i == m) return;
    }
    Kind k = SENT;
    if (dispatching_.hwnd == h && dispatching_.message == m && dispatching_.wParam == w &&
        dispatching_.lParam == l) {
      k = POSTED;
      dispatching_ = MSG{};
    }
    rows_.push_back(Row{NameOf(h), m, k, LPARAM(w), l});
  }
  // Only the rows of one message number, or of some windows.
  std::vector<Row> Only(std::initializer_list<UINT> msgs) const {
    std::vector<Row> out;
    for (const Row& r : rows_) {
      for (UINT m : msgs) {
        if (r.message == m) out.push_back(r);
      }
    }
    return out;
  }
  const std::vector<Row>& Rows() const { return rows_; }

 private:
  std::vector<Row> rows_;
  std::map<HWND, std::string> names_;
  MSG dispatching_{};
  std::vector<UINT> ignored_;
};

inline std::string Describe(const std::vector<Row>& rows) {
  std::string s;
  for (const Row& r : rows) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "  {%s, %s, %s, %ld, %ld}\n", r.window.c_str(), MessageName(r.message).c_str(),
                  r.kind == SENT ? "sent" : "posted", long(r.wParam), long(r.lParam));
    s += buf;
  }
  return s;
}

// Compares a log with the expected table, row by row.
inline ::testing::AssertionResult LogIs(const std::vector<Row>& actual, const std::vector<Row>& expected) {
  bool same = actual.size() == expected.size();
  for (std::size_t i = 0; same && i < actual.size(); ++i) {
    const Row& a = actual[i];
    const Row& e = expected[i];
    same = a.window == e.window && a.message == e.message && a.kind == e.kind &&
           (e.wParam == ANY || a.wParam == e.wParam) && (e.lParam == ANY || a.lParam == e.lParam);
  }
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected:\n" << Describe(expected) << "actual:\n" << Describe(actual);
}

// A window procedure that logs and answers with DefWindowProc, unless a test
// gives a handler for the message.
inline std::map<UINT, std::function<LRESULT(HWND, WPARAM, LPARAM)>>& Handlers() {
  static std::map<UINT, std::function<LRESULT(HWND, WPARAM, LPARAM)>> h;
  return h;
}

inline LRESULT CALLBACK LoggingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  MessageLog::Get().Record(h, m, w, l);
  auto it = Handlers().find(m);
  if (it != Handlers().end()) return it->second(h, w, l);
  return DefWindowProc(h, m, w, l);
}

inline ATOM RegisterLogged(HINSTANCE hinst, const char* name, UINT style = 0, int wndExtra = 0) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = LoggingProc;
  wc.cbWndExtra = wndExtra;
  wc.hInstance = hinst;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = name;
  return RegisterClass(&wc);
}

// A fresh log and no handlers; tests call it at the start of their body.
inline void ResetLog() {
  MessageLog::Get().Clear();
  Handlers().clear();
}

}  // namespace w16test
