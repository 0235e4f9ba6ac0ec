// The message pump of the dialog kit.
#include "dlgkit/helpers.h"

#include <gtest/gtest.h>

#include "win16/win16test.h"

namespace {

class Pump : public w16test::Win16Test {};

// The two posted messages come out before the quit, although all three are queued before the first
// pump. A pump that met the quit must leave it retrievable, so a nested loop can stop without
// hiding it from the outer one.
TEST_F(Pump, PumpOneMessageDispatchesOneMessageAndKeepsAQuit) {
  w16test::RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    w16test::ResetLog();
    w16test::RegisterLogged(hinst, "W");
    HWND w = CreateWindow("W", "w", WS_POPUP, 0, 0, 10, 10, 0, 0, hinst, nullptr);
    ASSERT_NE(w, 0);
    w16test::MessageLog::Get().Name(w, "w");
    PostMessage(w, WM_USER + 1, 1, 0);
    PostMessage(w, WM_USER + 2, 2, 0);
    PostQuitMessage(3);
    EXPECT_TRUE(PumpOneMessage(0));
    EXPECT_EQ(w16test::MessageLog::Get().Only({WM_USER + 1, WM_USER + 2}).size(), 1u);
    EXPECT_TRUE(PumpOneMessage(0));
    EXPECT_FALSE(PumpOneMessage(0)) << "a quit ends the pumping";
    EXPECT_FALSE(PumpOneMessage(0)) << "and stays for the main loop";
    // GetMessage returns FALSE for the quit and removes it, with the exit code 3 in wParam. The
    // last pump then finds nothing.
    MSG m;
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.wParam, 3);
    EXPECT_FALSE(PumpOneMessage(0)) << "an empty queue";
    DestroyWindow(w);
  });
}

}  // namespace
