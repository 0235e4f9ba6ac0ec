// GDI objects: stock objects, selection, deletion rules, per-task counts,
// device context attributes and the brush origin.
#include "surface_fixture.h"

namespace {

// Checks the handle rules of GDI objects and the attributes of a device context, on a fresh 32 by
// 8 surface for each test. The tests share no objects: each makes its own brushes and pens,
// selects them into dc_, and must select something else before deleting them. The last test also
// reads pixels back, since the origin a brush was realized with shows only in what it paints.
class ObjectsTest : public SurfaceTest {
 protected:
  void SetUp() override { Make(32, 8); }
};

TEST_F(ObjectsTest, StockObjectsExistOnlyForTheirIndexes) {
  for (int i : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH,
                WHITE_PEN, BLACK_PEN, NULL_PEN, OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT,
                SYSTEM_FONT, DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT}) {
    EXPECT_NE(GetStockObject(i), 0) << i;
    // Asking twice must give the same handle, because later tests compare the result of
    // SelectObject with a new GetStockObject call.
    EXPECT_EQ(GetStockObject(i), GetStockObject(i)) << i;
  }
  // 9 and 15 are gaps inside the range of valid indexes; the others lie just outside it or far
  // beyond.
  for (int i : {-1, 9, 15, 17, 100}) EXPECT_EQ(GetStockObject(i), 0) << i;
  LOGBRUSH lb;
  ASSERT_EQ(GetObject(GetStockObject(LTGRAY_BRUSH), sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));
  LOGPEN lp;
  ASSERT_EQ(GetObject(GetStockObject(NULL_PEN), sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_NULL));
}

TEST_F(ObjectsTest, SelectReturnsThePreviousObjectOfItsKind) {
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
  EXPECT_EQ(SelectObject(dc_, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc_, pen), GetStockObject(BLACK_PEN));
  // Besides returning the pen, this takes it out of the device context, without which the
  // DeleteObject at the end would be refused.
  EXPECT_EQ(SelectObject(dc_, GetStockObject(NULL_PEN)), pen);
  EXPECT_EQ(SelectObject(dc_, GetStockObject(ANSI_VAR_FONT)), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(SelectObject(dc_, GetStockObject(WHITE_BRUSH)), brush);
  EXPECT_EQ(SelectObject(dc_, 0x1234), 0);   // no such object
  EXPECT_EQ(SelectObject(0x1234, brush), 0);  // no such device context
  EXPECT_EQ(SelectObject(dc_, dc_), 0);       // a device context is not selectable
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(pen));
}

TEST_F(ObjectsTest, DeleteRefusesStockSelectedAndUnknownObjects) {
  EXPECT_FALSE(DeleteObject(GetStockObject(NULL_PEN)));
  EXPECT_FALSE(DeleteObject(GetStockObject(SYSTEM_FONT)));
  EXPECT_NE(SelectObject(dc_, GetStockObject(NULL_PEN)), 0);  // still usable
  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  HGDIOBJ old = SelectObject(dc_, brush);
  // The refused deletion must leave the brush intact, so that the same call succeeds once the old
  // brush is back.
  EXPECT_FALSE(DeleteObject(brush));
  SelectObject(dc_, old);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(brush));  // already gone
  EXPECT_EQ(SelectObject(dc_, brush), 0);
  EXPECT_FALSE(DeleteObject(dc_));
  EXPECT_FALSE(DeleteObject(0));
}

TEST_F(ObjectsTest, AttributeSettersReturnThePreviousValue) {
  EXPECT_EQ(SetTextColor(dc_, RGB(0, 0, 255)), RGB(0, 0, 0));
  EXPECT_EQ(GetTextColor(dc_), RGB(0, 0, 255));
  EXPECT_EQ(SetBkColor(dc_, RGB(192, 192, 192)), RGB(255, 255, 255));
  EXPECT_EQ(GetBkColor(dc_), RGB(192, 192, 192));
  EXPECT_EQ(SetBkMode(dc_, TRANSPARENT), OPAQUE);
  // An unknown mode returns 0 and changes nothing, so TRANSPARENT is still read back.
  EXPECT_EQ(SetBkMode(dc_, 7), 0);
  EXPECT_EQ(GetBkMode(dc_), TRANSPARENT);
  EXPECT_EQ(SetTextAlign(dc_, TA_CENTER | TA_TOP), static_cast<UINT>(TA_LEFT | TA_TOP));
  // TA_TOP is 0, so the combined value reads back as TA_CENTER alone.
  EXPECT_EQ(GetTextAlign(dc_), static_cast<UINT>(TA_CENTER));
  EXPECT_EQ(SetBrushOrg(dc_, 3, 4), 0u);
  // The previous origin comes back packed, x in the low word and y in the high word: (3, 4) is
  // 0x00040003.
  EXPECT_EQ(SetBrushOrg(dc_, 5, 6), static_cast<DWORD>(MAKELONG(3, 4)));
  EXPECT_EQ(GetBrushOrg(dc_), static_cast<DWORD>(MAKELONG(5, 6)));
  // The error value has its top byte set, which no RGB() colour has.
  EXPECT_EQ(SetTextColor(0x1234, 0), 0x80000000u);
}

// A hatched brush takes the brush origin when it is selected, and takes it
// again only after UnrealizeObject, which is what dialogs rely on to keep
// patterns continuous between a dialog and its controls.
TEST_F(ObjectsTest, BrushOriginTakesEffectAtRealization) {
  HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, RGB(0, 0, 0));
  SetBkMode(dc_, TRANSPARENT);
  // Clears the surface, paints one row with the hatch and returns the x of the first black pixel,
  // or -1. Selecting the brush anew on each call gives it the chance to take the current origin.
  auto firstLine = [&]() {
    RECT r{0, 0, 32, 1};
    std::fill(pixels_.begin(), pixels_.end(), kPaper);
    HGDIOBJ old = SelectObject(dc_, hatch);
    PatBlt(dc_, r.left, r.top, r.right, r.bottom, PATCOPY);
    SelectObject(dc_, old);
    for (int x = 0; x < 32; ++x)
      if (ColorAt(x, 0) == RGB(0, 0, 0)) return x;
    return -1;
  };
  SetBrushOrg(dc_, 3, 0);
  EXPECT_EQ(firstLine(), 3);
  SetBrushOrg(dc_, 5, 0);
  EXPECT_EQ(firstLine(), 3);  // still realized at 3
  EXPECT_TRUE(UnrealizeObject(hatch));
  SetBrushOrg(dc_, 5, 0);
  EXPECT_EQ(firstLine(), 5);
  // The lines repeat every 8 pixels, and only the row of the last call remains.
  EXPECT_EQ(Count(RGB(0, 0, 0)), 4);  // x = 5, 13, 21, 29
  EXPECT_FALSE(UnrealizeObject(GetStockObject(BLACK_PEN)));
  EXPECT_TRUE(DeleteObject(hatch));
}

}  // namespace
