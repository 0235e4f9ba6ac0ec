// The template reader on its own: what it reads from a whole template, and
// that every template cut short is refused without reading past its end.
#include <memory>

#include "win16/dialog/dlgtest.h"

using namespace dlgtest;

namespace {

TemplateWriter Sample() {
  TemplateWriter t(kDialogStyle, 20, 39, 206, 61, "Setup");
  t.Item(10, 6, 187, 12, 100, WS_GROUP, "STATIC", "Prompt");
  t.Item(10, 20, 187, 12, 101, WS_BORDER | WS_TABSTOP, "\x81", "", {1, 2, 3});
  t.Item(40, 40, 50, 14, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, "BUTTON", "OK");
  return t;
}

TEST(DialogTemplate, ReadsTheHeaderAndEveryItem) {
  std::vector<BYTE> b = Sample().Bytes();
  win16::DlgTemplate tpl;
  std::string error;
  ASSERT_TRUE(win16::ReadDlgTemplate(b.data(), b.size(), &tpl, &error)) << error;
  EXPECT_EQ(kDialogStyle, tpl.style);
  EXPECT_EQ(206, tpl.cx);
  EXPECT_EQ("Setup", tpl.caption);
  EXPECT_TRUE(tpl.hasFont);
  EXPECT_EQ(8, tpl.pointSize);
  EXPECT_EQ("MS Sans Serif", tpl.faceName);
  ASSERT_EQ(3u, tpl.items.size());
  EXPECT_EQ("STATIC", tpl.items[0].className);
  EXPECT_EQ("Prompt", tpl.items[0].text);
  EXPECT_EQ(DWORD(WS_CHILD | WS_VISIBLE | WS_GROUP), tpl.items[0].style);
  EXPECT_EQ("EDIT", tpl.items[1].className);
  EXPECT_EQ((std::vector<BYTE>{1, 2, 3}), tpl.items[1].data);
  EXPECT_EQ(IDOK, tpl.items[2].id);
  EXPECT_EQ(14, tpl.items[2].cy);
}

// Each cut is read from a block of exactly its size, so that reading past
// the end would show under the address checker.
TEST(DialogTemplate, EveryShorterTemplateIsRefused) {
  std::vector<BYTE> b = Sample().Bytes();
  for (std::size_t n = 0; n < b.size(); ++n) {
    std::unique_ptr<BYTE[]> cut(new BYTE[n ? n : 1]);
    std::copy(b.begin(), b.begin() + std::ptrdiff_t(n), cut.get());
    win16::DlgTemplate tpl;
    std::string error;
    EXPECT_FALSE(win16::ReadDlgTemplate(cut.get(), n, &tpl, &error)) << n;
    EXPECT_FALSE(error.empty()) << n;
  }
}

TEST(DialogTemplate, WithoutSetFontNoFontFieldsAreRead) {
  TemplateWriter t(WS_POPUP, 0, 0, 10, 10, "x");
  t.Item(0, 0, 5, 5, 1, 0, "BUTTON", "b");
  std::vector<BYTE> b = t.Bytes();
  win16::DlgTemplate tpl;
  std::string error;
  ASSERT_TRUE(win16::ReadDlgTemplate(b.data(), b.size(), &tpl, &error)) << error;
  EXPECT_FALSE(tpl.hasFont);
  ASSERT_EQ(1u, tpl.items.size());
  EXPECT_EQ("b", tpl.items[0].text);
}

}  // namespace
