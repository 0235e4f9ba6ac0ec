// The dialog kit's helpers: centring over the owner, the colours handed out
// for WM_CTLCOLOR, and the message pump.
#include "dlgkit/helpers.h"

#include <gtest/gtest.h>

#include "win16/win16test.h"

namespace {

class Helpers : public w16test::Win16Test {};

TEST_F(Helpers, CenterOverParentUsesTheOwnersMiddle) {
  struct Row {
    const char* what;
    RECT owner;          // window rectangle of a borderless popup owner; empty: no owner
    bool iconic;
    int width, height;   // of the centred window
    POINT expected;      // its new top-left corner
  };
  const Row rows[] = {
      {"odd width over the screen-wide owner", {0, 0, 640, 480}, false, 201, 100, {220, 190}},
      {"owner away from the origin", {100, 50, 300, 250}, false, 100, 60, {150, 120}},
      {"wider and taller than the owner", {0, 0, 200, 100}, false, 300, 150, {0, 0}},
      {"left of the screen", {-100, 20, 100, 220}, false, 80, 80, {0, 80}},
      {"iconic owner", {300, 300, 400, 400}, true, 50, 40, {0, 0}},
      {"no owner: over the screen", {0, 0, 0, 0}, false, 100, 80, {270, 200}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    w16test::RunTask([&](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
      w16test::RegisterLogged(hinst, "W");
      HWND owner = 0;
      if (r.owner.right > r.owner.left) {
        owner = CreateWindow("W", "owner", WS_POPUP | WS_VISIBLE, r.owner.left, r.owner.top,
                             r.owner.right - r.owner.left, r.owner.bottom - r.owner.top, 0, 0, hinst, nullptr);
        if (r.iconic) ShowWindow(owner, SW_SHOWMINIMIZED);
      }
      HWND w = CreateWindow("W", "dialog", WS_POPUP | WS_VISIBLE, 5, 5, r.width, r.height, owner, 0,
                            hinst, nullptr);
      ASSERT_NE(w, 0);
      CenterOverParent(w);
      RECT got;
      GetWindowRect(w, &got);
      EXPECT_EQ(got.left, r.expected.x);
      EXPECT_EQ(got.top, r.expected.y);
      EXPECT_EQ(got.right - got.left, r.width) << "the size stays";
      EXPECT_EQ(got.bottom - got.top, r.height);
      DestroyWindow(w);
      if (owner) DestroyWindow(owner);
    });
  }
}

// For the types it handles, the function must set both colours and the brush origin and return the
// given brush. For the others it must return 0 and leave the device context as it was.
TEST_F(Helpers, DialogCtlColorSetsColoursForItsControlTypesOnly) {
  struct Row {
    INT16 type;
    bool handled;
    COLORREF text, back;
  };
  // The handled types share black on grey, except the meter, which gets blue on white.
  const Row rows[] = {
      {CTLCOLOR_MSGBOX, true, RGB(0, 0, 0), RGB(192, 192, 192)},
      {CTLCOLOR_BTN, true, RGB(0, 0, 0), RGB(192, 192, 192)},
      {CTLCOLOR_DLG, true, RGB(0, 0, 0), RGB(192, 192, 192)},
      {CTLCOLOR_STATIC, true, RGB(0, 0, 0), RGB(192, 192, 192)},
      {CTLCOLOR_METER, true, RGB(0, 0, 255), RGB(255, 255, 255)},
      {CTLCOLOR_EDIT, false, 0, 0},
      {CTLCOLOR_LISTBOX, false, 0, 0},
      {CTLCOLOR_SCROLLBAR, false, 0, 0},
  };
  w16test::RunTask([&](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    w16test::RegisterLogged(hinst, "W");
    HWND dialog = CreateWindow("W", "dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 30, 200, 100, 0, 0,
                               hinst, nullptr);
    ASSERT_NE(dialog, 0);
    POINT origin = {0, 0};
    // Client point 0, 0 in screen coordinates is the brush origin expected below. The window
    // stands away from the screen corner so that this differs from a default of 0.
    ClientToScreen(dialog, &origin);
    ASSERT_NE(origin.x, 0) << "a client origin that shows the brush origin";
    HBRUSH brush = CreateSolidBrush(RGB(192, 192, 192));
    for (const Row& r : rows) {
      SCOPED_TRACE(r.type);
      HDC hdc = GetDC(dialog);
      // Marker colours and a marker origin, none of which a handled row expects, so both a change
      // and the lack of one can be seen.
      SetTextColor(hdc, RGB(1, 2, 3));
      SetBkColor(hdc, RGB(4, 5, 6));
      SetBrushOrg(hdc, 3, 4);
      HBRUSH got = DialogCtlColor(dialog, hdc, 0, r.type, brush);
      if (r.handled) {
        EXPECT_EQ(got, brush);
        EXPECT_EQ(GetTextColor(hdc), r.text);
        EXPECT_EQ(GetBkColor(hdc), r.back);
        // GetBrushOrg packs x into the low word and y into the high word, hence the MAKELONG.
        EXPECT_EQ(GetBrushOrg(hdc), DWORD(MAKELONG(origin.x, origin.y)));
      } else {
        EXPECT_EQ(got, 0);
        EXPECT_EQ(GetTextColor(hdc), RGB(1, 2, 3));
        EXPECT_EQ(GetBkColor(hdc), RGB(4, 5, 6));
        EXPECT_EQ(GetBrushOrg(hdc), DWORD(MAKELONG(3, 4)));
      }
      ReleaseDC(dialog, hdc);
    }
    // Deleted only after the last row, since each handled row gets this same brush back.
    DeleteObject(brush);
    DestroyWindow(dialog);
  });
}

}  // namespace
