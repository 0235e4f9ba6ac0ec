// Painting windows on the screen: device contexts clipped to what of a
// window can be seen, BeginPaint's erasing with the class brush, the frames
// DefWindowProc draws, and the GDI objects a task leaves behind.
#include "gdi/screen.h"
#include "gdi/objects.h"
#include "kernel/task.h"
#include "user/queue.h"
#include "win16/display.h"
#include "win16/gdi.h"
#include "win16/win16test.h"

using namespace w16test;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

class PaintTest : public Win16Test {
 protected:
  void SetUp() override {
    Win16Test::SetUp();
    ASSERT_EQ(win16::ConfigureScreen("640x480"), 0);
  }
  // How many of the running task's windows USER counts as having something
  // to paint; it must agree with what WM_PAINT then comes for.
  static int WindowsToPaint() { return win16::TaskFromHandle(GetCurrentTask())->user->paintCount; }
  static COLORREF Screen(int x, int y) {
    win16::Surface* s = win16::ScreenSurface();
    return win16::ColorFromPixel(s->pixels[static_cast<std::size_t>(y) * s->width + x]);
  }
  // Registers a class of plain windows with the given background brush.
  static void RegisterPlain(HINSTANCE hinst, const char* name, HBRUSH background, WNDPROC proc = DefWindowProc) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = hinst;
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    ASSERT_NE(RegisterClass(&wc), 0);
  }
  static void FillClient(HWND hwnd, COLORREF color) {
    HDC dc = GetDC(hwnd);
    ASSERT_NE(dc, 0);
    HBRUSH brush = CreateSolidBrush(color);
    RECT all{0, 0, 2000, 2000};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
  }
};

// Dispatches what the task's queue holds; how many of those were WM_PAINT.
int PaintsQueued() {
  int n = 0;
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_PAINT) ++n;
    DispatchMessage(&msg);
  }
  return n;
}

TEST_F(PaintTest, ACoveredWindowDoesNotPaintOverTheWindowAbove) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    RegisterPlain(hinst, "Plain", 0);
    HWND below = CreateWindow("Plain", "", WS_POPUP | WS_VISIBLE, 10, 10, 100, 80, 0, 0, hinst, nullptr);
    HWND above = CreateWindow("Plain", "", WS_POPUP | WS_VISIBLE, 50, 40, 100, 80, 0, 0, hinst, nullptr);
    ASSERT_TRUE(below && above);
    FillClient(below, kRed);
    EXPECT_EQ(Screen(20, 20), kRed);
    EXPECT_EQ(Screen(105, 30), kRed);   // the part of it that shows
    EXPECT_EQ(Screen(109, 39), kRed);
    EXPECT_NE(Screen(50, 40), kRed);    // the window above
    EXPECT_NE(Screen(105, 85), kRed);
    EXPECT_NE(Screen(110, 20), kRed);   // right of it
    // Once the upper window goes, the lower one paints there too.
    DestroyWindow(above);
    FillClient(below, kRed);
    EXPECT_EQ(Screen(105, 85), kRed);
    DestroyWindow(below);
  });
}

TEST_F(PaintTest, AChildPaintsInsideItsParentOnly) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    RegisterPlain(hinst, "Plain", 0);
    HWND parent = CreateWindow("Plain", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10, 100, 80, 0, 0, hinst, nullptr);
    HWND child = CreateWindow("Plain", "", WS_CHILD | WS_VISIBLE, 50, 30, 80, 80, parent, 0, hinst, nullptr);
    ASSERT_TRUE(parent && child);
    FillClient(child, RGB(0, 0, 255));
    EXPECT_EQ(Screen(60, 40), RGB(0, 0, 255));    // child origin
    EXPECT_EQ(Screen(109, 89), RGB(0, 0, 255));   // parent's last pixel
    EXPECT_NE(Screen(110, 60), RGB(0, 0, 255));   // outside the parent
    EXPECT_NE(Screen(80, 90), RGB(0, 0, 255));
    // A parent that clips its children leaves them alone.
    FillClient(parent, RGB(0, 255, 0));
    EXPECT_EQ(Screen(20, 20), RGB(0, 255, 0));
    EXPECT_EQ(Screen(60, 40), RGB(0, 0, 255));
    DestroyWindow(parent);
  });
}

int erased = -1;
RECT painted{};
LRESULT CALLBACK PaintProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    EXPECT_EQ(dc, ps.hdc);
    erased = ps.fErase;
    painted = ps.rcPaint;
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(PaintTest, BeginPaintErasesWithTheClassBrush) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    RegisterPlain(hinst, "White", static_cast<HBRUSH>(COLOR_WINDOW + 1), PaintProc);
    RegisterPlain(hinst, "Bare", 0, PaintProc);
    HBRUSH teal = CreateSolidBrush(RGB(0, 128, 128));
    RegisterPlain(hinst, "Teal", teal, PaintProc);
    HWND white = CreateWindow("White", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 40, 0, 0, hinst, nullptr);
    erased = -1;
    UpdateWindow(white);
    EXPECT_EQ(erased, FALSE);  // erased by WM_ERASEBKGND
    EXPECT_TRUE(Same(painted, RECT{0, 0, 50, 40}));
    EXPECT_EQ(Screen(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(Screen(49, 39), RGB(255, 255, 255));
    EXPECT_NE(Screen(50, 40), RGB(255, 255, 255));

    HWND teals = CreateWindow("Teal", "", WS_POPUP | WS_VISIBLE, 100, 0, 30, 30, 0, 0, hinst, nullptr);
    UpdateWindow(teals);
    EXPECT_EQ(Screen(110, 10), RGB(0, 128, 128));

    HWND bare = CreateWindow("Bare", "", WS_POPUP | WS_VISIBLE, 200, 0, 50, 40, 0, 0, hinst, nullptr);
    erased = -1;
    UpdateWindow(bare);
    EXPECT_EQ(erased, TRUE);  // left to the window
    // Only the invalid part is painted: a second paint of a part erases it alone.
    FillClient(white, kRed);
    RECT part{10, 10, 20, 20};
    InvalidateRect(white, &part, TRUE);
    UpdateWindow(white);
    EXPECT_TRUE(Same(painted, part));
    EXPECT_EQ(Screen(15, 15), RGB(255, 255, 255));
    EXPECT_EQ(Screen(5, 5), kRed);
    DestroyWindow(white);
    DestroyWindow(teals);
    DestroyWindow(bare);
    UnregisterClass("Teal", hinst);
    DeleteObject(teal);
  });
}

// WM_PAINT comes from the queue when nothing else is there, and only for
// what has something to paint: the queue is not searched again and again
// for nothing, but what a window had to paint while it was hidden still
// comes once it shows, even when it is shown without being drawn.
TEST_F(PaintTest, WmPaintComesForWhatIsLeftToPaintAndOnlyThen) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    RegisterPlain(hinst, "Plain", 0, PaintProc);
    HWND w = CreateWindow("Plain", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 40, 0, 0, hinst, nullptr);
    ASSERT_NE(w, 0);
    EXPECT_EQ(PaintsQueued(), 1);
    EXPECT_EQ(PaintsQueued(), 0);
    RECT part{5, 5, 15, 15};
    InvalidateRect(w, &part, FALSE);
    painted = RECT{};
    EXPECT_EQ(PaintsQueued(), 1);
    EXPECT_TRUE(Same(painted, part));

    InvalidateRect(w, &part, FALSE);
    SetWindowPos(w, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(PaintsQueued(), 0);  // hidden: nothing to paint now
    SetWindowPos(w, 0, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    painted = RECT{};
    EXPECT_EQ(PaintsQueued(), 1);
    EXPECT_TRUE(Same(painted, part));
    EXPECT_EQ(WindowsToPaint(), 0);

    // A window that goes with something left to paint takes it along; what
    // others have left still comes, and only once.
    HWND child = CreateWindow("Plain", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 10, 20, 20, w, 0, hinst, nullptr);
    ASSERT_NE(child, 0);
    EXPECT_EQ(PaintsQueued(), 1);  // the new child
    InvalidateRect(w, nullptr, FALSE);  // covers the child and its frame
    EXPECT_EQ(WindowsToPaint(), 2);
    DestroyWindow(child);
    EXPECT_EQ(WindowsToPaint(), 1);
    EXPECT_EQ(PaintsQueued(), 1);
    EXPECT_EQ(WindowsToPaint(), 0);

    // Validating part of what is to be painted leaves the rest to paint.
    RECT other{20, 20, 30, 30};
    InvalidateRect(w, &part, FALSE);
    InvalidateRect(w, &other, FALSE);
    ValidateRect(w, &part);
    painted = RECT{};
    EXPECT_EQ(PaintsQueued(), 1);
    EXPECT_TRUE(Same(painted, other));
    InvalidateRect(w, &part, FALSE);
    ValidateRect(w, nullptr);
    EXPECT_EQ(PaintsQueued(), 0);
    EXPECT_EQ(WindowsToPaint(), 0);

    // A window that goes while hidden takes what it had to paint along.
    HWND hidden = CreateWindow("Plain", "", WS_POPUP | WS_VISIBLE, 60, 0, 10, 10, 0, 0, hinst, nullptr);
    ASSERT_NE(hidden, 0);
    InvalidateRect(w, &part, FALSE);
    ShowWindow(hidden, SW_HIDE);
    DestroyWindow(hidden);
    EXPECT_EQ(PaintsQueued(), 1);
    EXPECT_EQ(WindowsToPaint(), 0);
    DestroyWindow(w);
  });
}

// A window raised among others paints what was covered and now shows, not
// what it showed already; one that nothing covered has nothing to paint.
TEST_F(PaintTest, ARaisedWindowPaintsWhatItUncovers) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    RegisterPlain(hinst, "Plain", 0, PaintProc);
    HWND below = CreateWindow("Plain", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 40, 0, 0, hinst, nullptr);
    HWND above = CreateWindow("Plain", "", WS_POPUP | WS_VISIBLE, 30, 20, 50, 40, 0, 0, hinst, nullptr);
    HWND apart = CreateWindow("Plain", "", WS_POPUP | WS_VISIBLE, 200, 200, 20, 20, 0, 0, hinst, nullptr);
    ASSERT_TRUE(below && above && apart);
    PaintsQueued();
    EXPECT_EQ(WindowsToPaint(), 0);
    painted = RECT{};
    BringWindowToTop(below);
    EXPECT_EQ(PaintsQueued(), 1);
    EXPECT_TRUE(Same(painted, RECT{30, 20, 50, 40}));
    EXPECT_EQ(GetTopWindow(0), below);
    BringWindowToTop(apart);
    EXPECT_EQ(GetTopWindow(0), apart);
    EXPECT_EQ(PaintsQueued(), 0);
    DestroyWindow(apart);
    DestroyWindow(above);
    DestroyWindow(below);
  });
}

struct FramePixel {
  const char* what;
  int x, y;  // from the window's top-left corner
  int color; // a COLOR_ index
};

// Frames of an active overlapped window and of a modal dialog frame, at
// pixels that tell the parts apart.
TEST_F(PaintTest, FramesAreDrawnInTheWindows31Look) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    RegisterPlain(hinst, "Plain", static_cast<HBRUSH>(COLOR_WINDOW + 1));
    HWND main = CreateWindow("Plain", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200, 0, 0, hinst, nullptr);
    ASSERT_NE(main, 0);
    SetActiveWindow(main);
    UpdateWindow(main);
    SendMessage(main, WM_NCPAINT, 1, 0);
    const FramePixel overlapped[] = {
        {"outer frame line", 0, 0, COLOR_WINDOWFRAME},
        {"sizing border", 1, 50, COLOR_ACTIVEBORDER},
        {"inner frame line", 3, 50, COLOR_WINDOWFRAME},
        {"corner notch", 21, 1, COLOR_WINDOWFRAME},
        {"system menu box", 5, 5, COLOR_BTNFACE},
        {"line right of the system menu", 22, 10, COLOR_WINDOWFRAME},
        {"caption bar", 24, 5, COLOR_ACTIVECAPTION},
        {"line below the caption", 150, 22, COLOR_WINDOWFRAME},
        {"maximize box face", 283, 10, COLOR_BTNFACE},
        {"maximize box shadow", 295, 20, COLOR_BTNSHADOW},
        {"client area", 150, 100, COLOR_WINDOW},
    };
    for (const FramePixel& p : overlapped)
      EXPECT_EQ(Screen(20 + p.x, 20 + p.y), GetSysColor(p.color)) << p.what;
    // The title is drawn in the caption text colour, centred.
    int text = 0;
    for (int x = 100; x < 220; ++x)
      for (int y = 24; y < 42; ++y) text += Screen(x, y) == GetSysColor(COLOR_CAPTIONTEXT);
    EXPECT_GT(text, 10);
    // Inactive, the caption and the border take the inactive colours.
    SendMessage(main, WM_NCACTIVATE, FALSE, 0);
    EXPECT_EQ(Screen(20 + 24, 20 + 5), GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(Screen(20 + 1, 20 + 50), GetSysColor(COLOR_INACTIVEBORDER));

    HWND dialog = CreateWindowEx(WS_EX_DLGMODALFRAME, "Plain", "Dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                                 340, 20, 200, 120, 0, 0, hinst, nullptr);
    SendMessage(dialog, WM_NCACTIVATE, TRUE, 0);
    UpdateWindow(dialog);
    const FramePixel modal[] = {
        {"outer frame line", 0, 0, COLOR_WINDOWFRAME},
        {"dialog frame band", 1, 60, COLOR_ACTIVECAPTION},
        {"inner frame line", 3, 60, COLOR_WINDOWFRAME},
        {"system menu box", 6, 6, COLOR_BTNFACE},
        {"caption bar", 190, 6, COLOR_ACTIVECAPTION},
        {"client area", 100, 60, COLOR_WINDOW},
    };
    for (const FramePixel& p : modal)
      EXPECT_EQ(Screen(340 + p.x, 20 + p.y), GetSysColor(p.color)) << p.what;
    DestroyWindow(dialog);
    DestroyWindow(main);
  });
}

TEST_F(PaintTest, DeviceContextsBelongToTheirWindow) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    RegisterPlain(hinst, "Plain", 0);
    HWND a = CreateWindow("Plain", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0, hinst, nullptr);
    HWND b = CreateWindow("Plain", "", WS_POPUP | WS_VISIBLE, 60, 0, 50, 50, 0, 0, hinst, nullptr);
    HDC dc = GetDC(a);
    EXPECT_EQ(GetDCOrg(dc), static_cast<DWORD>(MAKELONG(0, 0)));
    EXPECT_EQ(ReleaseDC(b, dc), 0);  // not b's
    EXPECT_EQ(ReleaseDC(a, dc), 1);
    EXPECT_EQ(ReleaseDC(a, dc), 0);  // already given back
    HDC wdc = GetWindowDC(b);
    EXPECT_EQ(GetDCOrg(wdc), static_cast<DWORD>(MAKELONG(60, 0)));
    // A device context kept past its window goes with the window, and so
    // does the hold it had on the brush selected into it.
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    SelectObject(wdc, brush);
    EXPECT_FALSE(DeleteObject(brush));
    DestroyWindow(b);
    EXPECT_EQ(GetDCOrg(wdc), 0u);
    EXPECT_TRUE(DeleteObject(brush));
    HDC screen = GetDC(0);
    EXPECT_TRUE(PtVisible(screen, 639, 479));
    EXPECT_EQ(ReleaseDC(0, screen), 1);
    DestroyWindow(a);
  });
}

TEST_F(PaintTest, ObjectsATaskLeavesBehindAreReportedAndFreed) {
  HBRUSH leaked = 0;
  RunTask([&leaked] {
    leaked = CreateSolidBrush(RGB(9, 9, 9));
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    DeleteObject(pen);
  }, "LEAKY");
  ASSERT_FALSE(Win16EndedTasks().empty());
  EXPECT_EQ(Win16EndedTasks().back().leftovers.count[WIN16_RES_GDI_OBJECTS], 1);
  EXPECT_FALSE(DeleteObject(leaked));  // freed when the task ended
  RunTask([] {
    HFONT font = CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    DeleteObject(font);
  }, "TIDY");
  EXPECT_EQ(Win16EndedTasks().back().leftovers.count[WIN16_RES_GDI_OBJECTS], 0);
}

TEST_F(PaintTest, DefaultControlColoursAreTheWindowColours) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    RegisterPlain(hinst, "Plain", 0);
    HWND w = CreateWindow("Plain", "", WS_POPUP, 0, 0, 50, 50, 0, 0, hinst, nullptr);
    HDC dc = GetDC(w);
    SetTextColor(dc, kRed);
    HBRUSH b = static_cast<HBRUSH>(DefWindowProc(w, WM_CTLCOLOR, dc, MAKELONG(w, CTLCOLOR_STATIC)));
    EXPECT_NE(b, 0);
    EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_WINDOW));
    EXPECT_FALSE(DeleteObject(b));  // a system brush
    ReleaseDC(w, dc);
    DestroyWindow(w);
  });
}

}  // namespace
