// Window positions: the Windows 3.1 frames, maximized windows that fill
// the screen, show states, z-order and coordinates.
#include <cstring>

#include "gdi/screen.h"
#include "win16/win16test.h"

using namespace w16test;

namespace {

class WinPosTest : public Win16Test {};

// Each row gives the client rectangle the frame must leave inside a 200 by 150 window. A border
// takes 1 pixel a side, a dialog or thick frame 4, a caption 19 more at the top, and scroll bars
// 16 at the right and bottom: 299 - 16 = 283, 249 - 16 = 233.
struct FrameCase {
  const char* name;
  DWORD style;
  DWORD exStyle;
  RECT client;  // screen coordinates of the client area of a window at (100,100)-(300,250)
};

TEST_F(WinPosTest, ClientAreaLiesInsideTheFrame) {
  const FrameCase cases[] = {
      {"plain popup", WS_POPUP, 0, {100, 100, 300, 250}},
      {"border", WS_POPUP | WS_BORDER, 0, {101, 101, 299, 249}},
      {"caption", WS_POPUP | WS_CAPTION, 0, {101, 120, 299, 249}},
      {"dialog frame", WS_POPUP | WS_DLGFRAME, 0, {104, 104, 296, 246}},
      {"modal frame and caption", WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, {104, 123, 296, 246}},
      {"thick frame", WS_POPUP | WS_THICKFRAME, 0, {104, 104, 296, 246}},
      {"overlapped window", WS_OVERLAPPEDWINDOW, 0, {104, 123, 296, 246}},
      {"scroll bars", WS_POPUP | WS_BORDER | WS_VSCROLL | WS_HSCROLL, 0, {101, 101, 283, 233}},
  };
  RunTask([&cases](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ResetLog();
    RegisterLogged(hinst, "Logged");
    for (const FrameCase& c : cases) {
      SCOPED_TRACE(c.name);
      HWND h = CreateWindowEx(c.exStyle, "Logged", "", c.style, 100, 100, 200, 150, 0, 0, hinst, nullptr);
      // The client origin turned into screen coordinates shows the left and top frame widths.
      // GetClientRect cannot, since its left and top are zero and its right and bottom are just
      // the size.
      POINT origin{0, 0};
      ClientToScreen(h, &origin);
      RECT rc;
      GetClientRect(h, &rc);
      EXPECT_EQ(c.client.left, origin.x);
      EXPECT_EQ(c.client.top, origin.y);
      EXPECT_EQ(c.client.right - c.client.left, rc.right);
      EXPECT_EQ(c.client.bottom - c.client.top, rc.bottom);
      RECT adjusted = c.client;
      // The same sum run backwards: the client rectangle grown by its frame must give the window
      // again. {104,123,296,246} grows by 4 on each side and by 19 more at the top to
      // {100,100,300,250}.
      AdjustWindowRectEx(&adjusted, c.style & ~DWORD(WS_VSCROLL | WS_HSCROLL), FALSE, c.exStyle);
      // AdjustWindowRectEx makes no room for scroll bars, so the row with them would come out 16
      // short at the right and bottom and is not compared.
      if (!(c.style & (WS_VSCROLL | WS_HSCROLL))) {
        EXPECT_TRUE(Same(adjusted, RECT{100, 100, 300, 250}));
      }
      DestroyWindow(h);
    }
    return 0;
  });
}

TEST_F(WinPosTest, MaximizedWindowFillsTheScreen) {
  // Set before the task starts, as the default window size and the maximized size below both
  // depend on it.
  Win16SetScreenSize(800, 600);
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ResetLog();
    auto& log = MessageLog::Get();
    RegisterLogged(hinst, "Logged");
    HWND h = CreateWindow("Logged", "Main", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, hinst, nullptr);
    RECT normal;
    GetWindowRect(h, &normal);
    // The default width is three quarters of the 800 pixel screen.
    EXPECT_EQ(600, normal.right - normal.left);
    // Clear drops the names along with the rows, so the window is named after it. The messages of
    // creation go too, which leaves the log to ShowWindow.
    log.Clear();
    log.Name(h, "main");
    // ShowWindow returns whether the window was visible before the call. It was created without
    // WS_VISIBLE, so FALSE here and TRUE at the restore below.
    EXPECT_FALSE(ShowWindow(h, SW_SHOWMAXIMIZED));
    EXPECT_TRUE(IsZoomed(h));
    EXPECT_TRUE(IsWindowVisible(h));
    RECT wr, cr;
    GetWindowRect(h, &wr);
    GetClientRect(h, &cr);
    // The 4 pixel frame hangs over each screen edge, so the client area gets the full 800 pixels
    // of width and loses just the 19 of the caption in height.
    EXPECT_TRUE(Same(wr, RECT{-4, -4, 804, 604}));
    EXPECT_TRUE(Same(cr, RECT{0, 0, 800, 600 - 19}));
    // LogIs compares the row counts as well, so a second WM_SIZE would fail. The client width is
    // in the low word of lParam and the height in the high word.
    EXPECT_TRUE(LogIs(log.Only({WM_SIZE}), {{"main", WM_SIZE, SENT, SIZE_MAXIMIZED, MAKELONG(800, 581)}}));
    EXPECT_EQ(h, GetActiveWindow());
    EXPECT_TRUE(ShowWindow(h, SW_RESTORE));
    GetWindowRect(h, &wr);
    // Restoring must bring back the exact rectangle from before the window was maximized.
    EXPECT_TRUE(EqualRect(&wr, &normal));
    ShowWindow(h, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(h));
    GetWindowRect(h, &wr);
    EXPECT_EQ(32, wr.right - wr.left);
    ShowWindow(h, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(h));
    DestroyWindow(h);
    return 0;
  });
}

TEST_F(WinPosTest, ZOrderFindWindowAndCoordinates) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ResetLog();
    RegisterLogged(hinst, "Logged");
    RegisterLogged(hinst, "Other");
    HWND a = CreateWindow("Logged", "Alpha", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, hinst, nullptr);
    HWND b = CreateWindow("Other", "Beta", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100, 0, 0, hinst, nullptr);
    EXPECT_EQ(b, GetTopWindow(0));
    // (60,60) lies in the overlap (50,50)-(100,100) of both windows, so the answer depends on
    // z-order alone and flips once a is raised.
    EXPECT_EQ(b, WindowFromPoint(POINT{60, 60}));
    BringWindowToTop(a);
    EXPECT_EQ(a, GetTopWindow(0));
    EXPECT_EQ(b, GetWindow(a, GW_HWNDNEXT));
    EXPECT_EQ(a, WindowFromPoint(POINT{60, 60}));
    // Class names and titles are matched without regard to case, and a null argument matches
    // anything.
    EXPECT_EQ(b, FindWindow("other", nullptr));
    EXPECT_EQ(b, FindWindow(nullptr, "BETA"));
    EXPECT_EQ(a, FindWindow("Logged", "Alpha"));
    // Both names exist, but on different windows; one window must match both.
    EXPECT_EQ(0, FindWindow("Logged", "Beta"));
    HWND child = CreateWindow("Logged", "", WS_CHILD | WS_VISIBLE, 10, 20, 30, 30, b, 0, hinst, nullptr);
    POINT pt{1, 2};
    ClientToScreen(child, &pt);
    // The child's origin is b's (50,50) plus (10,20), so (60,70) on the screen, and the point
    // (1,2) in it becomes (61,72). Plain popups have no frame to add.
    EXPECT_EQ(61, pt.x);
    EXPECT_EQ(72, pt.y);
    ScreenToClient(b, &pt);
    // Back from the screen into b: 61 - 50 = 11 and 72 - 50 = 22.
    EXPECT_EQ(11, pt.x);
    EXPECT_EQ(22, pt.y);
    // Moving the parent moves the child along.
    MoveWindow(b, 100, 100, 100, 100, TRUE);
    RECT cr;
    GetWindowRect(child, &cr);
    EXPECT_TRUE(Same(cr, RECT{110, 120, 140, 150}));
    // EnableWindow returns whether the window was disabled before the call, not whether the call
    // worked.
    EXPECT_FALSE(EnableWindow(b, FALSE));
    EXPECT_TRUE(EnableWindow(b, TRUE));
    EXPECT_TRUE(IsWindowEnabled(b));
    DestroyWindow(a);
    // This destroys the child as well, so it needs no call of its own.
    DestroyWindow(b);
    return 0;
  });
}

}  // namespace

namespace {

// DefWindowProc's answers for the messages it handles on its own.
TEST_F(WinPosTest, DefWindowProcAnswersHitTestsTextsAndClosing) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ResetLog();
    RegisterLogged(hinst, "Logged");
    HWND h = CreateWindow("Logged", "Caption", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 150, 0, 0,
                          hinst, nullptr);
    // Screen points on the window (100,100)-(300,250). The frame is the outer 4 pixels, and a
    // point within it on two sides, such as (101,101), is a corner. The caption runs from y = 104
    // to 123, with the system menu box at its left and the minimize and maximize boxes at its
    // right.
    struct Hit {
      int x, y;
      LRESULT expected;
    } hits[] = {
        {150, 150, HTCLIENT},   {110, 110, HTSYSMENU}, {200, 110, HTCAPTION}, {290, 110, HTMAXBUTTON},
        {272, 110, HTMINBUTTON}, {101, 200, HTLEFT},    {298, 200, HTRIGHT},   {200, 101, HTTOP},
        {200, 248, HTBOTTOM},   {101, 101, HTTOPLEFT}, {298, 248, HTBOTTOMRIGHT}, {50, 50, HTNOWHERE},
    };
    for (const Hit& t : hits) {
      SCOPED_TRACE(std::to_string(t.x) + "," + std::to_string(t.y));
      EXPECT_EQ(t.expected, SendMessage(h, WM_NCHITTEST, 0, MAKELONG(t.x, t.y)));
    }
    EXPECT_EQ(h, WindowFromPoint(POINT{150, 150}));
    EXPECT_EQ(1, SendMessage(h, WM_QUERYENDSESSION, 0, 0));
    SetWindowText(h, "New title");
    // Room for five characters and the terminator, so the nine character title is cut to "New t".
    // The count returned leaves out the terminator.
    char buf[6];
    EXPECT_EQ(9, GetWindowTextLength(h));
    EXPECT_EQ(5, GetWindowText(h, buf, sizeof buf));
    EXPECT_STREQ("New t", buf);
    // DefWindowProc turns SC_CLOSE into WM_CLOSE and answers that by destroying the window, all
    // within this SendMessage, so the handle is dead on the next line.
    SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(h));
    return 0;
  });
}

TEST_F(WinPosTest, CursorIsVisibleStateAndHelpCallsAreRecorded) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ResetLog();
    RegisterLogged(hinst, "Logged");  // the arrow as class cursor
    HWND h = CreateWindow("Logged", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, hinst, nullptr);
    HCURSOR wait = LoadCursor(0, IDC_WAIT);
    EXPECT_NE(0, wait);
    EXPECT_EQ(0, LoadCursor(hinst, "MYCURSOR"));
    // SetCursor returns the cursor it replaces, here the arrow (IDC_ARROW, 32512); the wait cursor
    // is IDC_WAIT, 32514.
    HCURSOR before = SetCursor(wait);
    EXPECT_EQ(32512, Win16CursorId(before));
    EXPECT_EQ(32514, Win16CursorId(Win16CurrentCursor()));
    // Moving the mouse over the window gives it its class cursor again.
    Win16InjectMouse(WM_MOUSEMOVE, 10, 10);
    // The injected move has no effect until the task takes it from the queue. PeekMessage returns
    // zero once the queue is empty, so the loop ends where GetMessage would wait.
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    EXPECT_EQ(32512, Win16CursorId(Win16CurrentCursor()));
    EXPECT_NE(0, LoadIcon(0, IDI_APPLICATION));
    EXPECT_EQ(0, LoadIcon(0, MAKEINTRESOURCE(1)));
    // WinHelp reports failure, yet the call with its file and data is still recorded.
    EXPECT_FALSE(WinHelp(h, "SETUP.HLP", HELP_CONTEXT, 42));
    // ASSERT_EQ stops the body before the list is indexed if nothing was recorded. It leaves by a
    // plain return, so this lambda must return nothing, unlike those that end in return 0.
    ASSERT_EQ(1u, Win16HelpCalls().size());
    EXPECT_EQ("SETUP.HLP", Win16HelpCalls()[0].file);
    EXPECT_EQ(42u, Win16HelpCalls()[0].data);
    DestroyWindow(h);
  });
}

}  // namespace

namespace {

// Reads a pixel straight from the screen surface, past any window or clipping. Rows follow each
// other at the surface's width, so (75,75) on a 640 wide screen is entry 75 * 640 + 75 = 48075.
// Nothing checks the range; callers must pass points on the screen.
COLORREF ScreenAt(int x, int y) {
  win16::Surface* s = win16::ScreenSurface();
  return win16::ColorFromPixel(s->pixels[static_cast<std::size_t>(y) * s->width + x]);
}

// What a hidden window uncovers is painted by the window beneath it and by
// the desktop, which shows its colour there at once.
TEST_F(WinPosTest, HidingAWindowInvalidatesWhatItUncovers) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ResetLog();
    RegisterLogged(hinst, "Logged");
    HWND below = CreateWindow("Logged", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, hinst, nullptr);
    HWND above = CreateWindow("Logged", "", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100, 0, 0, hinst, nullptr);
    // New windows start with their area to be painted. Validating both makes sure that any update
    // region found later comes from the hiding.
    ValidateRect(below, nullptr);
    ValidateRect(above, nullptr);
    const COLORREF red = RGB(255, 0, 0), desktop = GetSysColor(COLOR_BACKGROUND);
    HDC screen = GetDC(0);
    HBRUSH brush = CreateSolidBrush(red);
    // Red marks the whole screen, windows included, so each pixel painted after this can be told
    // apart.
    RECT all{0, 0, 640, 480};
    FillRect(screen, &all, brush);
    DeleteObject(brush);
    ReleaseDC(0, screen);
    ShowWindow(above, SW_HIDE);
    RECT upd;
    EXPECT_TRUE(GetUpdateRect(below, &upd, FALSE));
    // Just the overlap of the two windows. The lower one sits at (0,0) without a frame, so its
    // client coordinates equal the screen's.
    EXPECT_TRUE(Same(upd, RECT{50, 50, 100, 100}));
    // The upper window covered 50 to 149 both ways, as right and bottom edges are exclusive. The
    // desktop repaints the part outside the lower window at once; the overlap stays red because
    // the lower window has only been told to paint it.
    struct Point {
      int x, y;
      COLORREF color;
    } points[] = {
        {100, 50, desktop}, {149, 50, desktop}, {149, 149, desktop}, {50, 100, desktop}, {99, 149, desktop},
        {50, 50, red},      {99, 99, red},      // the lower window's, for it to paint
        {150, 150, red},    {49, 120, red},     {120, 49, red},  // never covered by the upper one
    };
    for (const Point& p : points) EXPECT_EQ(p.color, ScreenAt(p.x, p.y)) << p.x << "," << p.y;
    DestroyWindow(above);
    DestroyWindow(below);
  });
}

// A device context of a window is clipped to what of it shows after any
// change to the windows, also when one was taken just before the change.
struct ClipCase {
  const char* name;
  bool aboveShown;                   // the upper window, over (50,50)-(150,150), starts shown
  // A plain function pointer, so the lambdas in the table can capture nothing and get both windows
  // and the instance as arguments.
  void (*change)(HWND target, HWND above, HINSTANCE hinst);
  int x, y;                          // a screen point of the target's client area after the change
  bool drawn;                        // whether a fill through GetDC(target) reaches it
};

// Each case builds the two windows, takes and releases a context, makes its change, then fills the
// target through a new context and looks at one pixel. Green there means the clipping let the fill
// through.
TEST_F(WinPosTest, DeviceContextsFollowEveryWindowChange) {
  const ClipCase cases[] = {
      {"upper window shown", false, [](HWND, HWND a, HINSTANCE) { ShowWindow(a, SW_SHOWNA); }, 75, 75, false},
      {"upper window hidden", true, [](HWND, HWND a, HINSTANCE) { ShowWindow(a, SW_HIDE); }, 75, 75, true},
      {"upper window moved away", true,
       [](HWND, HWND a, HINSTANCE) { SetWindowPos(a, 0, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); },
       75, 75, true},
      {"upper window destroyed", true, [](HWND, HWND a, HINSTANCE) { DestroyWindow(a); }, 75, 75, true},
      {"upper window hidden by its style", true,
       [](HWND, HWND a, HINSTANCE) { SetWindowLong(a, GWL_STYLE, GetWindowLong(a, GWL_STYLE) & ~WS_VISIBLE); },
       75, 75, true},
      {"target raised", true,
       [](HWND t, HWND, HINSTANCE) { SetWindowPos(t, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); },
       75, 75, true},
      {"target moved", false, [](HWND t, HWND, HINSTANCE) { MoveWindow(t, 300, 0, 100, 100, FALSE); }, 350, 50, true},
      {"window made above", false,
       [](HWND, HWND, HINSTANCE hinst) {
         CreateWindow("Logged", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, 0, 0, hinst, nullptr);
       },
       20, 20, false},
      {"child shown in a target that clips its children", false,
       [](HWND t, HWND, HINSTANCE hinst) {
         SetWindowLong(t, GWL_STYLE, GetWindowLong(t, GWL_STYLE) | WS_CLIPCHILDREN);
         // Takes a context under the new style first, so that the child's creation is the one
         // change left to notice.
         HDC kept = GetDC(t);
         ReleaseDC(t, kept);
         CreateWindow("Logged", "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, t, 0, hinst, nullptr);
       },
       20, 20, false},
  };
  RunTask([&cases](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ResetLog();
    RegisterLogged(hinst, "Logged");
    const COLORREF green = RGB(0, 255, 0);
    for (const ClipCase& c : cases) {
      SCOPED_TRACE(c.name);
      HWND target = CreateWindow("Logged", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, hinst, nullptr);
      HWND above = CreateWindow("Logged", "", WS_POPUP | (c.aboveShown ? WS_VISIBLE : 0), 50, 50, 100, 100, 0, 0,
                                hinst, nullptr);
      // Gives the environment a chance to keep clipping from before the change; a context that
      // reused it would draw in the wrong places.
      HDC before = GetDC(target);
      ReleaseDC(target, before);
      c.change(target, above, hinst);
      HDC hdc = GetDC(target);
      HBRUSH brush = CreateSolidBrush(green);
      // In client coordinates, so it follows the target: after the move to (300,0), the screen
      // point (350,50) is (50,50) here.
      RECT all{0, 0, 100, 100};
      FillRect(hdc, &all, brush);
      DeleteObject(brush);
      ReleaseDC(target, hdc);
      EXPECT_EQ(c.drawn, ScreenAt(c.x, c.y) == green);
      // Whatever the case made goes, and the screen is cleared for the next.
      for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h;) {
        // Fetched before the window may be destroyed, since a dead handle has no next window.
        HWND next = GetWindow(h, GW_HWNDNEXT);
        char cls[16] = "";
        GetClassName(h, cls, sizeof cls);
        // Going by class also catches windows the change made itself, whose handles were not kept,
        // and leaves other top-level windows alone.
        if (std::strcmp(cls, "Logged") == 0) DestroyWindow(h);
        h = next;
      }
      // Comes after the destroying, which can make the desktop paint what it uncovers. Without it,
      // green from one case could pass for a fill in the next.
      HDC screen = GetDC(0);
      HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
      RECT screenRect{0, 0, 640, 480};
      FillRect(screen, &screenRect, black);
      DeleteObject(black);
      ReleaseDC(0, screen);
    }
  });
}

}  // namespace
