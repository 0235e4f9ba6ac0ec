// The dialog template builder: the bytes it writes, the running length,
// the finished template, and what a failed allocation leaves.
#include "dlgkit/template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win16/win16test.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Copies all GlobalSize bytes, so the result stays usable after the unlock and the free. The tests
// compare sizes exactly, which relies on GlobalSize not rounding up.
Bytes BlockBytes(HGLOBAL h) {
  const unsigned char* p = static_cast<const unsigned char*>(GlobalLock(h));
  Bytes b(p, p + GlobalSize(h));
  GlobalUnlock(h);
  return b;
}

// Reads a 16-bit little-endian value, so {39, 0} gives 39. The byte at at + 1 must exist, as
// nothing checks the range.
unsigned Word(const Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

// The NUL is part of the result, so an empty string still takes one byte, as an empty menu, class
// or caption does in the template.
Bytes Str(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

// Joins raw byte lists and Str results, so an expected block can be written field by field in
// template order.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class TemplateBuilder : public w16test::Win16Test {};

// While a template is being built, its first two bytes hold the running length. With the font that
// is 15 fixed bytes, 1 + 1 + 6 for the strings, 2 for the point size and 14 for the face: 39.
// Without it, 15 + 2 + 4 + 1 makes 22.
TEST_F(TemplateBuilder, HeaderWithAndWithoutFont) {
  struct Row {
    const char* what;
    DWORD style;
    const char* menu;
    const char* cls;
    const char* caption;
    Bytes expected;  // the block, running length included
  };
  const Row rows[] = {
      {"font", 0x90C800C0, "", "", "Setup",
       Cat({{39, 0, 0xC0, 0x00, 0xC8, 0x90, 0, 20, 0, 39, 0, 0xCE, 0, 61, 0}, Str(""), Str(""),
            Str("Setup"), {8, 0}, Str("MS Sans Serif")})},
      // Without DS_SETFONT the header ends with the caption's NUL, whatever
      // the point size and face say.
      {"no font", 0x90C80080, "M", "CLS", "",
       Cat({{22, 0, 0x80, 0x00, 0xC8, 0x90, 0, 20, 0, 39, 0, 0xCE, 0, 61, 0}, Str("M"), Str("CLS"),
            Str("")})},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // A failed ASSERT returns from this lambda alone, so the remaining rows still run.
    w16test::RunTask([&] {
      HGLOBAL h = DlgTemplateCreate(r.style, 20, 39, 206, 61, r.menu, r.cls, r.caption, 8, "MS Sans Serif");
      ASSERT_NE(h, 0);
      EXPECT_EQ(BlockBytes(h), r.expected);
      EXPECT_EQ(GlobalFree(h), 0);
    });
  }
}

TEST_F(TemplateBuilder, ItemBytesLengthAndFinishedTemplate) {
  w16test::RunTask([] {
    HGLOBAL h = DlgTemplateCreate(0x90C800C0, 20, 39, 206, 61, "", "", "Setup", 8, "MS Sans Serif");
    ASSERT_NE(h, 0);
    ASSERT_EQ(GlobalSize(h), 39u);
    HGLOBAL g = DlgTemplateAddItem(h, 10, 6, 187, 12, 100, WS_GROUP, "STATIC", "Hi", 0, nullptr);
    ASSERT_NE(g, 0);
    Bytes b = BlockBytes(g);
    ASSERT_EQ(b.size(), 64u);
    EXPECT_EQ(Word(b, 0), 64u);
    EXPECT_EQ(b[6], 1) << "item count";
    const Bytes item = {0x0A, 0x00, 0x06, 0x00, 0xBB, 0x00, 0x0C, 0x00, 0x64, 0x00, 0x00, 0x00, 0x02,
                        0x50, 0x53, 0x54, 0x41, 0x54, 0x49, 0x43, 0x00, 0x48, 0x69, 0x00, 0x00};
    EXPECT_EQ(Bytes(b.begin() + 39, b.end()), item);

    // Creation data follows the count byte; the next item follows it.
    const unsigned char data[3] = {7, 8, 9};
    g = DlgTemplateAddItem(g, 1, 2, 3, 4, 5, 0x00010000, "ZWCSMETER", "", 3, data);
    ASSERT_NE(g, 0);
    b = BlockBytes(g);
    ASSERT_EQ(b.size(), 64u + 15 + 10 + 1 + 3);
    EXPECT_EQ(b[6], 2);
    EXPECT_EQ(Word(b, 0), b.size());
    EXPECT_EQ(Bytes(b.begin() + 64, b.end()),
              Cat({{1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 0, 0, 0x01, 0x50}, Str("ZWCSMETER"), Str(""), {3, 7, 8, 9}}));

    DlgTemplateFinish(g);
    Bytes f = BlockBytes(g);
    ASSERT_EQ(f.size(), b.size()) << "the block keeps its size";
    EXPECT_EQ(Bytes(f.begin(), f.end() - 2), Bytes(b.begin() + 2, b.end()));
    EXPECT_EQ(f[0] | (f[1] << 8) | (f[2] << 16) | (unsigned(f[3]) << 24), 0x90C800C0u);
    EXPECT_EQ(f[4], 2) << "the fifth byte is the item count";
    EXPECT_EQ(GlobalFree(g), 0);
  });
}

TEST_F(TemplateBuilder, ATemplateWithoutItemsIsAValidHeader) {
  w16test::RunTask([] {
    // Null menu and class come out as empty strings. The null face is not written at all, because
    // the style lacks DS_SETFONT.
    HGLOBAL h = DlgTemplateCreate(0x80C80080, 0, 0, 10, 10, nullptr, nullptr, "X", 0, nullptr);
    ASSERT_NE(h, 0);
    DlgTemplateFinish(h);
    Bytes f = BlockBytes(h);
    EXPECT_EQ(Bytes(f.begin(), f.end() - 2),
              Cat({{0x80, 0x00, 0xC8, 0x80, 0, 0, 0, 0, 0, 10, 0, 10, 0}, Str(""), Str(""), Str("X")}));
    GlobalFree(h);
  });
}

TEST_F(TemplateBuilder, FailedAllocationsLeaveTheBlockAsItWas) {
  w16test::RunTask([] {
    Win16FailAllocations(0, 1);
    EXPECT_EQ(DlgTemplateCreate(0, 0, 0, 1, 1, "", "", "A", 0, ""), 0);

    HGLOBAL h = DlgTemplateCreate(0, 0, 0, 1, 1, "", "", "A", 0, "");
    ASSERT_NE(h, 0);
    Bytes before = BlockBytes(h);
    Win16FailAllocations(0, 1);
    EXPECT_EQ(DlgTemplateAddItem(h, 0, 0, 1, 1, 1, 0, "BUTTON", "OK", 0, nullptr), 0);
    EXPECT_EQ(BlockBytes(h), before);
    HGLOBAL g = DlgTemplateAddItem(h, 0, 0, 1, 1, 1, 0, "BUTTON", "OK", 0, nullptr);
    ASSERT_NE(g, 0) << "the block is still usable";
    EXPECT_EQ(BlockBytes(g)[6], 1);
    EXPECT_EQ(GlobalFree(g), 0);

    Win16Usage usage;
    ASSERT_TRUE(Win16TaskUsage(GetCurrentTask(), &usage));
    EXPECT_EQ(usage.count[WIN16_RES_GLOBAL_BLOCKS], 0);
  });
}

TEST_F(TemplateBuilder, ATableOfItemsIsAddedInOrder) {
  w16test::RunTask([] {
    const DLGITEMSPEC items[] = {
        {10, 6, 187, 12, 100, WS_GROUP, "STATIC", "Hi"},
        {1, 2, 3, 4, 5, 0x00010000, "BUTTON", "OK"},
    };
    HGLOBAL one = DlgTemplateCreate(0, 0, 0, 1, 1, "", "", "A", 0, "");
    ASSERT_NE(one, 0);
    for (const DLGITEMSPEC& item : items) {
      one = DlgTemplateAddItem(one, item.x, item.y, item.cx, item.cy, item.id, item.style, item.className,
                               item.text, 0, nullptr);
      ASSERT_NE(one, 0);
    }
    HGLOBAL table = DlgTemplateCreate(0, 0, 0, 1, 1, "", "", "A", 0, "");
    ASSERT_NE(table, 0);
    table = DlgTemplateAddItems(table, items, 2);
    ASSERT_NE(table, 0);
    EXPECT_EQ(BlockBytes(table), BlockBytes(one)) << "the same bytes as adding each item by itself";
    EXPECT_EQ(GlobalFree(one), 0);
    EXPECT_EQ(GlobalFree(table), 0);

    // The second item would pass 64 KB: nothing stays allocated.
    const std::string tooLong(0xFFFF, 'x');
    const DLGITEMSPEC refused[] = {items[0], {0, 0, 1, 1, 1, 0, "STATIC", tooLong.c_str()}};
    HGLOBAL h = DlgTemplateCreate(0, 0, 0, 1, 1, "", "", "A", 0, "");
    ASSERT_NE(h, 0);
    EXPECT_EQ(DlgTemplateAddItems(h, refused, 2), 0);
    Win16Usage usage;
    ASSERT_TRUE(Win16TaskUsage(GetCurrentTask(), &usage));
    EXPECT_EQ(usage.count[WIN16_RES_GLOBAL_BLOCKS], 0);
  });
}

TEST_F(TemplateBuilder, ATemplateIsRefusedRatherThanPassing64KB) {
  w16test::RunTask([] {
    std::string text(250, 'x');
    HGLOBAL h = DlgTemplateCreate(0, 0, 0, 1, 1, "", "", "A", 0, "");
    ASSERT_NE(h, 0);
    int added = 0;
    for (;;) {
      // Each item takes 15 + 7 + 251 = 273 bytes on top of a 19-byte header. After 239 items the
      // block has 65266 bytes, and one more would make 65539, past 65535.
      HGLOBAL g = DlgTemplateAddItem(h, 0, 0, 1, 1, 1, 0, "STATIC", text.c_str(), 0, nullptr);
      if (!g) break;
      h = g;
      ++added;
    }
    // The refused add must leave h whole, with a length word that has not wrapped. The item count
    // is a single byte, which 239 still fits.
    Bytes b = BlockBytes(h);
    EXPECT_EQ(Word(b, 0), b.size());
    EXPECT_GT(b.size() + 15 + 7 + 251, 0xFFFFu) << "refused only when the next item would not fit";
    EXPECT_EQ(b[6], BYTE(added));
    GlobalFree(h);
  });
}

}  // namespace
