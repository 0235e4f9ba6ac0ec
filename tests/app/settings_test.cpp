/*
 * Fills a settings record from a small string table and checks what lands in its fields. Both
 * tests share the global table and change it: one descrambles its texts in place, the other swaps
 * a pointer for a while. Each leaves it holding its own strings in plain text, so the tests can
 * run in either order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/setupstr.h"

// The table of a small test product: plain strings (empty keys) except S02,
// which is stored scrambled.
static char s00[] = "SETUP.PKG", s01[] = "C:\\APPS", s02[] = "Product Setup",
            s03[] = "Big", s04[] = "Banner";
static char empty[] = "";
SETUPSTRINGTABLE SetupStringTable = {
    {s00, s01, s02, s03, s04, empty, empty, empty, empty, empty, empty, empty, empty,
     empty, empty, empty, empty, empty, empty, empty, empty, empty, empty, empty, empty,
     empty, empty, empty, empty},
    {9, 7, 13, 3, 6},
    {"", "", "k", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
     "", "", "", "", "", "", ""},
    SETUP_STRING_COUNT};

namespace {

TEST(InitSettings, CopiesTheFiveStringsAndClearsTheFlags) {
  // The literal starts out plain, so it is scrambled first with the table's length and key for the
  // loop to undo.
  ScrambleString(s02, 13, "k");
  for (int i = 0; i < SetupStringTable.count; ++i)
    DescrambleString(SetupStringTable.text[i], SetupStringTable.length[i], SetupStringTable.key[i]);

  INSTALLSETTINGS s;
  // With this fill, a flag that InitSettings failed to clear would read as nonzero.
  std::memset(&s, 0x55, sizeof s);
  s.packageOffset = 1234;
  EXPECT_EQ(InitSettings(&s), 1);
  EXPECT_STREQ(s.packagePath, "SETUP.PKG");
  EXPECT_STREQ(s.destination, "C:\\APPS");
  EXPECT_STREQ(s.title, "Product Setup");
  EXPECT_STREQ(s.banner1, "Big");
  EXPECT_STREQ(s.banner2, "Banner");
  EXPECT_EQ(s.succeeded, 0);
  EXPECT_EQ(s.embedded, 0);
  EXPECT_EQ(s.packageOffset, 1234u);
}

TEST(InitSettings, StringsLongerThanTheirFieldsAreCut) {
  std::string longDest(100, 'D');
  char* saved = SetupStringTable.text[S_DESTINATION];
  SetupStringTable.text[S_DESTINATION] = longDest.data();
  INSTALLSETTINGS s = {};
  InitSettings(&s);
  // Put back before the checks, because longDest dies with this test and the table would keep a
  // dangling pointer.
  SetupStringTable.text[S_DESTINATION] = saved;
  EXPECT_EQ(std::strlen(s.destination), sizeof s.destination - 1);
  EXPECT_EQ(std::strlen(s.title), 13u);  // the neighbouring field is intact
}

}  // namespace
