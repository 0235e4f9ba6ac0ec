// Window classes: per module and global lookup, two copies of one module,
// and unregistration that fails while a class is in use or belongs to
// another instance.
#include "win16/win16test.h"

using namespace w16test;

namespace {

class ClassTest : public Win16Test {};

LRESULT CALLBACK ProcOne(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER) return 1;
  return DefWindowProc(h, m, w, l);
}
LRESULT CALLBACK ProcTwo(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER) return 2;
  return DefWindowProc(h, m, w, l);
}

ATOM Register(HINSTANCE hinst, const char* name, WNDPROC proc, UINT style) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = hinst;
  wc.lpszClassName = name;
  return RegisterClass(&wc);
}

// What each copy saw, for the checks after the run.
struct CopyResult {
  HINSTANCE instance = 0;
  HINSTANCE prev = 0;
  bool registered = false;
  bool created = false;
  BOOL unregisterWhileOtherOwns = TRUE;
};
std::vector<CopyResult> gCopies;

// Two copies of module COPY: the first registers the class; the second uses
// it, and its attempt to unregister it fails without harm.
TEST_F(ClassTest, SecondCopyGetsPrevInstanceAndTheClass) {
  gCopies.clear();
  Win16RegisterModuleFn("COPY", [](HINSTANCE hinst, HINSTANCE hPrev, LPSTR, int) {
    CopyResult r;
    r.instance = hinst;
    r.prev = hPrev;
    if (!hPrev) r.registered = Register(hinst, "CopyClass", ProcOne, 0) != 0;
    HWND h = CreateWindow("CopyClass", "", WS_POPUP, 0, 0, 1, 1, 0, 0, hinst, nullptr);
    r.created = h != 0;
    std::size_t me = gCopies.size();
    gCopies.push_back(r);
    if (!hPrev) {
      WinExec("COPY", SW_SHOWNORMAL);
      while (GetModuleUsage(hinst) > 1) Yield();
      EXPECT_FALSE(UnregisterClass("CopyClass", hinst));  // its window still exists
      DestroyWindow(h);
      EXPECT_TRUE(UnregisterClass("CopyClass", hinst));
    } else {
      Yield();
      gCopies[me].unregisterWhileOtherOwns = UnregisterClass("CopyClass", hinst);
      DestroyWindow(h);
    }
    return 0;
  });
  EXPECT_EQ(0, Win16Run("COPY", "", SW_SHOWNORMAL));
  ASSERT_EQ(2u, gCopies.size());
  EXPECT_EQ(0, gCopies[0].prev);
  EXPECT_TRUE(gCopies[0].registered);
  EXPECT_EQ(gCopies[0].instance, gCopies[1].prev);
  EXPECT_FALSE(gCopies[1].registered);
  EXPECT_TRUE(gCopies[1].created);
  EXPECT_FALSE(gCopies[1].unregisterWhileOtherOwns);
  for (const Win16TaskReport& r : Win16EndedTasks()) EXPECT_EQ(0, r.leftovers.Total()) << r.leftovers.Describe();
}

// When the copy that registered a class ends while another copy still uses
// it, the class passes to that copy, which can unregister it.
TEST_F(ClassTest, AnEndingCopysClassPassesToTheNextCopy) {
  static BOOL lateUnregister = FALSE;
  lateUnregister = FALSE;
  Win16RegisterModuleFn("COPY", [](HINSTANCE hinst, HINSTANCE hPrev, LPSTR, int) {
    if (!hPrev) {
      Register(hinst, "CopyClass", ProcOne, 0);
      WinExec("COPY", SW_SHOWNORMAL);
      EXPECT_FALSE(UnregisterClass("CopyClass", hinst));  // the second copy's window uses it
      return 0;
    }
    HWND h = CreateWindow("CopyClass", "", WS_POPUP, 0, 0, 1, 1, 0, 0, hinst, nullptr);
    EXPECT_NE(0, h);
    while (GetModuleUsage(hinst) > 1) Yield();
    DestroyWindow(h);
    lateUnregister = UnregisterClass("CopyClass", hinst);
    return 0;
  });
  RunTask([](HINSTANCE, HINSTANCE, LPSTR, int) {
    WinExec("COPY", SW_SHOWNORMAL);
    while (GetModuleHandle("COPY")) Yield();
    return 0;
  });
  EXPECT_TRUE(lateUnregister);
  for (const Win16TaskReport& r : Win16EndedTasks()) EXPECT_EQ(0, r.leftovers.Total()) << r.module << ": " << r.leftovers.Describe();
}

TEST_F(ClassTest, PrivateClassIsFoundBeforeAGlobalOne) {
  static HTASK globalTask = 0;
  Win16RegisterModuleFn("GLOBAL", [](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    globalTask = GetCurrentTask();
    EXPECT_NE(0, Register(hinst, "Shared", ProcOne, CS_GLOBALCLASS));
    // A second global class of the same name is refused, also for another
    // spelling of it.
    EXPECT_EQ(0, Register(hinst, "SHARED", ProcTwo, CS_GLOBALCLASS));
    MSG m;
    GetMessage(&m, 0, 0, 0);  // until the test task lets it go
    EXPECT_TRUE(UnregisterClass("Shared", hinst));
    return 0;
  });
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    WinExec("GLOBAL", SW_SHOWNORMAL);
    HWND g = CreateWindow("shared", "", WS_POPUP, 0, 0, 1, 1, 0, 0, hinst, nullptr);
    EXPECT_EQ(1, SendMessage(g, WM_USER, 0, 0));
    // Another module's instance cannot unregister the global class.
    EXPECT_FALSE(UnregisterClass("Shared", hinst));
    EXPECT_NE(0, Register(hinst, "Shared", ProcTwo, 0));
    HWND p = CreateWindow("Shared", "", WS_POPUP, 0, 0, 1, 1, 0, 0, hinst, nullptr);
    EXPECT_EQ(2, SendMessage(p, WM_USER, 0, 0));
    DestroyWindow(g);
    DestroyWindow(p);
    EXPECT_TRUE(UnregisterClass("Shared", hinst));  // the private one
    PostAppMessage(globalTask, WM_USER, 0, 0);
    while (GetModuleHandle("GLOBAL")) Yield();
    return 0;
  });
  for (const Win16TaskReport& r : Win16EndedTasks()) EXPECT_EQ(0, r.leftovers.Total()) << r.module;
}

TEST_F(ClassTest, UnregisterFailsWhileInUseAndForUnknownClasses) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    EXPECT_NE(0, Register(hinst, "Used", ProcOne, 0));
    EXPECT_EQ(0, Register(hinst, "used", ProcOne, 0));  // the same name once per module
    HWND h = CreateWindow("Used", "", WS_POPUP, 0, 0, 1, 1, 0, 0, hinst, nullptr);
    EXPECT_FALSE(UnregisterClass("Used", hinst));
    DestroyWindow(h);
    EXPECT_TRUE(UnregisterClass("Used", hinst));
    EXPECT_FALSE(UnregisterClass("Used", hinst));
    EXPECT_FALSE(UnregisterClass("Never", hinst));
    EXPECT_EQ(0, CreateWindow("Used", "", WS_POPUP, 0, 0, 1, 1, 0, 0, hinst, nullptr));
    WNDCLASS bad{};
    bad.hInstance = hinst;
    bad.lpszClassName = "NoProc";
    EXPECT_EQ(0, RegisterClass(&bad));
    return 0;
  });
}

}  // namespace
