// Creation and destruction of windows: the order of the messages, the
// failures of WM_NCCREATE and WM_CREATE, and the extra bytes.
#include "win16/win16test.h"

using namespace w16test;

namespace {

// Creates and destroys windows inside a test task and compares the messages they receive with
// exact lists. Most classes come from RegisterLogged, whose windows write to the shared
// MessageLog, and Handlers() lets a test choose the answer to a message. A test resets the log
// before it creates windows and gives the handles readable names afterwards, so that rows can be
// matched by name. Further tests cover refused creation, creation with a bad class or parent, and
// the limits of the extra bytes.
class CreateTest : public Win16Test {};

TEST_F(CreateTest, WindowsGetTheirCreationMessagesInOrder) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ResetLog();
    auto& log = MessageLog::Get();
    // Keeps requests for the window text out of the rows, so that the list holds the creation
    // sequence alone.
    log.Ignore({WM_GETTEXT});
    RegisterLogged(hinst, "Logged");
    HWND top = CreateWindow("Logged", "Top", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, 0, 0, hinst, nullptr);
    log.Name(top, "top");
    // For a child window the menu argument carries the control ID. The 7 comes back in the high
    // word of WM_PARENTNOTIFY and from GetDlgCtrlID.
    HWND child = CreateWindow("Logged", "", WS_CHILD, 5, 6, 50, 40, top, HMENU(7), hinst, nullptr);
    log.Name(child, "child");
    // Names are given after CreateWindow returns, so the rows of a window's
    // own creation show as "?" with the handle order telling them apart.
    EXPECT_TRUE(LogIs(log.Rows(), {
        {"?", WM_GETMINMAXINFO, SENT, 0, ANY},
        {"?", WM_NCCREATE, SENT, 0, ANY},
        {"?", WM_NCCALCSIZE, SENT, FALSE, ANY},
        {"?", WM_CREATE, SENT, 0, ANY},
        {"?", WM_SIZE, SENT, SIZE_RESTORED, ANY},
        {"?", WM_MOVE, SENT, 0, ANY},
        {"?", WM_NCCREATE, SENT, 0, ANY},
        {"?", WM_NCCALCSIZE, SENT, FALSE, ANY},
        {"?", WM_CREATE, SENT, 0, ANY},
        {"?", WM_SIZE, SENT, SIZE_RESTORED, MAKELONG(50, 40)},
        {"?", WM_MOVE, SENT, 0, MAKELONG(5, 6)},
        {"top", WM_PARENTNOTIFY, SENT, WM_CREATE, MAKELONG(child, 7)},
    }));
    char title[16];
    GetWindowText(top, title, sizeof title);
    EXPECT_STREQ("Top", title);
    EXPECT_EQ(top, GetParent(child));
    EXPECT_EQ(7, GetDlgCtrlID(child));
    EXPECT_EQ(child, GetDlgItem(top, 7));
    DestroyWindow(top);
    return 0;
  });
}

TEST_F(CreateTest, DestroyGoesParentFirstNcDestroyChildFirst) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ResetLog();
    auto& log = MessageLog::Get();
    RegisterLogged(hinst, "Logged");
    HWND parent = CreateWindow("Logged", "", WS_POPUP, 0, 0, 100, 100, 0, 0, hinst, nullptr);
    HWND first = CreateWindow("Logged", "", WS_CHILD, 0, 0, 10, 10, parent, HMENU(1), hinst, nullptr);
    HWND second = CreateWindow("Logged", "", WS_CHILD, 0, 0, 10, 10, parent, HMENU(2), hinst, nullptr);
    HWND grandchild = CreateWindow("Logged", "", WS_CHILD, 0, 0, 5, 5, first, HMENU(3), hinst, nullptr);
    log.Name(parent, "parent");
    log.Name(first, "first");
    log.Name(second, "second");
    log.Name(grandchild, "grandchild");
    // Drops the rows of the four creations, so the list below starts with the destruction. The
    // names are given again afterwards.
    log.Clear();
    log.Name(parent, "parent");
    log.Name(first, "first");
    log.Name(second, "second");
    log.Name(grandchild, "grandchild");
    // WM_DESTROY runs from the top down, so parents hear it while their children still exist.
    // WM_NCDESTROY runs from the bottom up: grandchild before first, and parent last of all.
    EXPECT_TRUE(DestroyWindow(parent));
    // Children in z-order: the one created last is on top.
    EXPECT_TRUE(LogIs(log.Rows(), {
        {"parent", WM_DESTROY, SENT, 0, 0},
        {"second", WM_DESTROY, SENT, 0, 0},
        {"first", WM_DESTROY, SENT, 0, 0},
        {"grandchild", WM_DESTROY, SENT, 0, 0},
        {"second", WM_NCDESTROY, SENT, 0, 0},
        {"grandchild", WM_NCDESTROY, SENT, 0, 0},
        {"first", WM_NCDESTROY, SENT, 0, 0},
        {"parent", WM_NCDESTROY, SENT, 0, 0},
    }));
    for (HWND h : {parent, first, second, grandchild}) EXPECT_FALSE(IsWindow(h));
    // The handle is no longer a window, so a second attempt must fail and do nothing more.
    EXPECT_FALSE(DestroyWindow(parent));
    UnregisterClass("Logged", hinst);
    return 0;
  });
  // The task unregistered its class as well, so nothing at all may be left over in its name.
  ASSERT_EQ(1u, Win16EndedTasks().size());
  EXPECT_EQ(0, Win16EndedTasks()[0].leftovers.Total());
}

TEST_F(CreateTest, DestroyingOneChildTellsTheParent) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ResetLog();
    auto& log = MessageLog::Get();
    RegisterLogged(hinst, "Logged");
    HWND parent = CreateWindow("Logged", "", WS_POPUP, 0, 0, 100, 100, 0, 0, hinst, nullptr);
    HWND child = CreateWindow("Logged", "", WS_CHILD, 0, 0, 10, 10, parent, HMENU(4), hinst, nullptr);
    log.Clear();
    log.Name(parent, "parent");
    log.Name(child, "child");
    // The parent is told before the child gets its own WM_DESTROY, with the child's handle in the
    // low word and its ID, 4, in the high word.
    DestroyWindow(child);
    EXPECT_TRUE(LogIs(log.Rows(), {
        {"parent", WM_PARENTNOTIFY, SENT, WM_DESTROY, MAKELONG(child, 4)},
        {"child", WM_DESTROY, SENT, 0, 0},
        {"child", WM_NCDESTROY, SENT, 0, 0},
    }));
    DestroyWindow(parent);
    return 0;
  });
}

// Refusals in creation: a 0 from WM_NCCREATE leaves nothing and sends no
// more; -1 from WM_CREATE destroys the window with its messages.
struct Refusal {
  const char* name;
  // The message that is answered with the refusal; the other messages keep their usual handling.
  UINT message;
  LRESULT answer;
  // The complete sequence of messages, so an extra one fails the test as well as a missing one.
  std::vector<UINT> expected;
};

// Googletest finds this function by the argument's type and prints the name in place of the raw
// bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class CreateRefusalTest : public CreateTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CreateRefusalTest, LeavesNothing) {
  const Refusal& p = GetParam();
  RunTask([&p](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ResetLog();
    auto& log = MessageLog::Get();
    LRESULT answer = p.answer;
    // Set before CreateWindow, because the message arrives while that call is still running. The
    // handler keeps its own copy of the answer.
    Handlers()[p.message] = [answer](HWND, WPARAM, LPARAM) { return answer; };
    RegisterLogged(hinst, "Refuses");
    HWND h = CreateWindow("Refuses", "x", WS_POPUP, 0, 0, 10, 10, 0, 0, hinst, nullptr);
    EXPECT_EQ(0, h);
    std::vector<UINT> got;
    // Compares message numbers alone; the window names and parameters in the rows play no part
    // here.
    for (const Row& r : log.Rows()) got.push_back(r.message);
    EXPECT_EQ(p.expected, got);
    Win16Usage u;
    // Asks for the task's own count of windows, which would reveal one that was left allocated
    // although CreateWindow returned 0.
    Win16TaskUsage(GetCurrentTask(), &u);
    EXPECT_EQ(0, u.count[WIN16_RES_WINDOWS]);
    EXPECT_EQ(0, GetTopWindow(0));
    // No window of the class is left, so it can go.
    EXPECT_TRUE(UnregisterClass("Refuses", hinst));
    return 0;
  });
}

// Refusal is 0 for WM_NCCREATE but -1 for WM_CREATE. In the second case the window already exists,
// so WM_DESTROY and WM_NCDESTROY follow. The last argument names the tests after the rows.
INSTANTIATE_TEST_SUITE_P(
    Refusals, CreateRefusalTest,
    ::testing::Values(Refusal{"NcCreateFails", WM_NCCREATE, 0, {WM_NCCREATE}},
                      Refusal{"CreateFails", WM_CREATE, -1,
                              {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(CreateTest, UnknownClassAndChildWithoutParentFail) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    RegisterLogged(hinst, "Logged");
    EXPECT_EQ(0, CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, 0, 0, hinst, nullptr));
    // The class is known here, so the failure comes from the parent handle, which belongs to no
    // window.
    EXPECT_EQ(0, CreateWindow("Logged", "", WS_CHILD, 0, 0, 1, 1, 0x1234, 0, hinst, nullptr));
    return 0;
  });
}

// Extra bytes: every access inside the window's bytes works, every access
// that reaches past them returns 0 and changes nothing.
TEST_F(CreateTest, ExtraBytesAreBoundsChecked) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    // The last argument asks for 6 extra bytes, at offsets 0 to 5.
    RegisterLogged(hinst, "Extra", 0, 6);
    HWND h = CreateWindow("Extra", "", WS_POPUP, 0, 0, 1, 1, 0, 0, hinst, nullptr);
    // An access fits if its last byte does. A word at 4 covers bytes 4 and 5 and fits, while one
    // at 5 would reach byte 6. A long at 2 covers 2 to 5 and fits, while one at 3 would not.
    struct Case {
      int offset;
      bool asLong;
      bool fits;
    } cases[] = {
        {0, false, true}, {4, false, true}, {5, false, false}, {6, false, false},
        {0, true, true},  {2, true, true},  {3, true, false},  {-2, false, false},
        {100, true, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.offset);
      if (c.asLong) {
        SetWindowLong(h, c.offset, 0x12345678);
        // After a refused write the read at the same offset is refused too, so 0 comes back and
        // not the value.
        EXPECT_EQ(c.fits ? 0x12345678 : 0, GetWindowLong(h, c.offset));
      } else {
        SetWindowWord(h, c.offset, 0xBEEF);
        EXPECT_EQ(c.fits ? 0xBEEF : 0, GetWindowWord(h, c.offset));
      }
    }
    // The bytes are little-endian and shared by both widths.
    SetWindowLong(h, 0, 0x11223344);
    // The long is stored as the bytes 44 33 22 11, so the word at 0 reads 0x3344 and the word at 2
    // reads 0x1122.
    EXPECT_EQ(0x3344, GetWindowWord(h, 0));
    EXPECT_EQ(0x1122, GetWindowWord(h, 2));
    // The Windows indexes still work.
    EXPECT_EQ(hinst, GetWindowWord(h, GWW_HINSTANCE));
    EXPECT_EQ(LONG(WS_POPUP), GetWindowLong(h, GWL_STYLE));
    DestroyWindow(h);
    return 0;
  });
}

}  // namespace
