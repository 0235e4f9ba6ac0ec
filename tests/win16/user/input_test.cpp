// Input: the system queue hands keys to the focus window at the time they
// are retrieved, TranslateMessage makes characters, clicks go to the window
// under the cursor and activate it; focus and activation messages.
#include "win16/win16test.h"

using namespace w16test;

namespace {

class InputTest : public Win16Test {};

// TranslateMessage posts the WM_CHAR while the loop is running, so a later turn picks it up.
// Dispatching through MessageLog is what records the rows as POSTED.
void Pump() {
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    MessageLog::Get().Dispatch(&m);
  }
}

// The class "Logged" must be registered first. Windows are 100 pixels wide, so those at x 0 and
// 200 do not overlap.
HWND MakeWindow(HINSTANCE hinst, const char* name, int x) {
  HWND h = CreateWindow("Logged", name, WS_POPUP | WS_VISIBLE, x, 0, 100, 100, 0, 0, hinst, nullptr);
  MessageLog::Get().Name(h, name);
  return h;
}

TEST_F(InputTest, TypedKeysGoToTheFocusWhenRetrieved) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ResetLog();
    auto& log = MessageLog::Get();
    RegisterLogged(hinst, "Logged");
    HWND a = MakeWindow(hinst, "a", 0);
    HWND b = MakeWindow(hinst, "b", 200);
    SetFocus(a);
    Win16InjectChar('x');
    SetFocus(b);  // before the key is retrieved
    // Starts the log afresh so that rows from creation and focus changes stay out; the names are
    // given again after it because the expected rows refer to windows by name.
    log.Clear();
    log.Name(a, "a");
    log.Name(b, "b");
    Pump();
    // The key messages carry the virtual key, 'X' for either case; only WM_CHAR carries the typed
    // 'x'.
    EXPECT_TRUE(LogIs(log.Only({WM_KEYDOWN, WM_CHAR, WM_KEYUP}), {
        {"b", WM_KEYDOWN, POSTED, 'X', ANY},
        {"b", WM_CHAR, POSTED, 'x', ANY},
        {"b", WM_KEYUP, POSTED, 'X', ANY},
    }));
    DestroyWindow(a);
    DestroyWindow(b);
    return 0;
  });
}

// Each character typed arrives as the one WM_CHAR it stands for: plain and
// shifted keys, control keys, and the characters outside the US keyboard
// (Alt and the numeric-pad code).
TEST_F(InputTest, TypedCharactersArriveAsTheirCharacterMessages) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ResetLog();
    RegisterLogged(hinst, "Logged");
    HWND a = MakeWindow(hinst, "a", 0);
    SetFocus(a);
    const std::string text = std::string("aZ9:\\ \r\t") + char(0xE9) + char(0x80) + "~";
    // The cast keeps characters above 0x7F from being sign-extended where char is signed: 0xE9
    // goes in as 233, not -23.
    for (char c : text) Win16InjectChar(BYTE(c));
    MessageLog::Get().Clear();
    Pump();
    std::string got;
    for (const Row& r : MessageLog::Get().Only({WM_CHAR})) got += char(r.wParam);
    EXPECT_EQ(text, got);
    EXPECT_EQ(0, Win16PendingInput());
    // Shift is up again afterwards.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    DestroyWindow(a);
    return 0;
  });
}

TEST_F(InputTest, ActivationMovesTheFocusWithItsMessagesInOrder) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ResetLog();
    auto& log = MessageLog::Get();
    RegisterLogged(hinst, "Logged");
    HWND a = MakeWindow(hinst, "a", 0);
    // Created without WS_VISIBLE, so it does not take the activation from a, as the next checks
    // confirm.
    HWND b = CreateWindow("Logged", "b", WS_POPUP, 200, 0, 100, 100, 0, 0, hinst, nullptr);
    log.Name(b, "b");
    EXPECT_EQ(a, GetActiveWindow());
    EXPECT_EQ(a, GetFocus());
    log.Clear();
    log.Name(a, "a");
    log.Name(b, "b");
    EXPECT_EQ(a, SetActiveWindow(b));
    // The old window is deactivated before the new one is activated, and the focus moves last.
    // WM_ACTIVATEAPP is in the filter but has no row, since both windows belong to the same task.
    EXPECT_TRUE(LogIs(log.Only({WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_SETFOCUS, WM_KILLFOCUS}), {
        {"a", WM_NCACTIVATE, SENT, FALSE, 0},
        {"a", WM_ACTIVATE, SENT, WA_INACTIVE, MAKELONG(b, 0)},
        {"b", WM_NCACTIVATE, SENT, TRUE, 0},
        {"b", WM_ACTIVATE, SENT, WA_ACTIVE, MAKELONG(a, 0)},
        {"a", WM_KILLFOCUS, SENT, b, 0},
        {"b", WM_SETFOCUS, SENT, a, 0},
    }));
    EXPECT_EQ(b, GetFocus());
    // Destroying the active window activates the next one.
    DestroyWindow(b);
    EXPECT_EQ(a, GetActiveWindow());
    DestroyWindow(a);
    EXPECT_EQ(0, GetActiveWindow());
    EXPECT_EQ(0, GetFocus());
    return 0;
  });
}

TEST_F(InputTest, ClicksGoToTheWindowUnderTheCursor) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ResetLog();
    auto& log = MessageLog::Get();
    RegisterLogged(hinst, "Logged");
    HWND a = MakeWindow(hinst, "a", 0);
    HWND b = MakeWindow(hinst, "b", 200);
    // The child covers screen points 210 to 229 across and 10 to 29 down, so a click at (215, 15)
    // is its (5, 5), while (250, 50) misses it and lands on b.
    HWND child = CreateWindow("Logged", "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, b, HMENU(1), hinst, nullptr);
    log.Name(child, "child");
    // With a active, the first click on b's child has to bring about an activation.
    SetActiveWindow(a);
    Win16InjectMouse(WM_LBUTTONDOWN, 215, 15);
    Win16InjectMouse(WM_LBUTTONUP, 215, 15);
    Win16InjectMouse(WM_LBUTTONDOWN, 250, 50);
    Win16InjectMouse(WM_LBUTTONUP, 250, 50);
    log.Clear();
    log.Name(a, "a");
    log.Name(b, "b");
    log.Name(child, "child");
    Pump();
    // WM_MOUSEACTIVATE goes to the child and then to its parent, both naming b as the top-level
    // window. The second click sends none because b is active by then.
    EXPECT_TRUE(LogIs(log.Only({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEACTIVATE}), {
        {"child", WM_MOUSEACTIVATE, SENT, b, MAKELONG(HTCLIENT, WM_LBUTTONDOWN)},
        {"b", WM_MOUSEACTIVATE, SENT, b, MAKELONG(HTCLIENT, WM_LBUTTONDOWN)},
        {"child", WM_LBUTTONDOWN, POSTED, MK_LBUTTON, MAKELONG(5, 5)},
        {"child", WM_LBUTTONUP, POSTED, 0, MAKELONG(5, 5)},
        {"b", WM_LBUTTONDOWN, POSTED, MK_LBUTTON, MAKELONG(50, 50)},
        {"b", WM_LBUTTONUP, POSTED, 0, MAKELONG(50, 50)},
    }));
    EXPECT_EQ(b, GetActiveWindow());
    // A disabled window takes no clicks; the capture takes all of them.
    log.Clear();
    log.Name(child, "child");
    log.Name(a, "a");
    log.Name(b, "b");
    EnableWindow(a, FALSE);
    Win16InjectMouse(WM_LBUTTONDOWN, 10, 10);
    Pump();
    // The point (5, 5) lies over a, but the capture sends it to the child, relative to its origin
    // at (210, 10): 5 - 210 = -205 and 5 - 10 = -5.
    SetCapture(child);
    Win16InjectMouse(WM_LBUTTONUP, 5, 5);
    Pump();
    EXPECT_TRUE(LogIs(log.Only({WM_LBUTTONDOWN, WM_LBUTTONUP}), {
        {"child", WM_LBUTTONUP, POSTED, 0, MAKELONG(-205, -5)},
    }));
    // Released while the child still exists, so the check sees the effect of this call and not of
    // the window's destruction.
    ReleaseCapture();
    EXPECT_EQ(0, GetCapture());
    DestroyWindow(a);
    DestroyWindow(b);
    return 0;
  });
}

}  // namespace
