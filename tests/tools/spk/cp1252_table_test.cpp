// A product whose texts go beyond ASCII: the generated table holds them in
// Windows-1252, byte for byte, line breaks included.
#include <gtest/gtest.h>

#include <string>

#include "app/setupstr.h"

namespace {

struct Expected {
  int role;
  const char* bytes;
};

TEST(Cp1252Table, TextsAreStoredInWindows1252) {
  // Some literals are split because a hex escape takes in every hex digit that follows: "\x80" "5"
  // is two characters, while "\x805" would be read as one escape.
  const Expected expected[] = {
      {S_TITLE, "Caf\xE9 Cr\xE8me \x96 Einrichtung f\xFCr \x80" "5"},
      {S_BANNER1, "\xC7" "a"},
      {S_BANNER2, "\xABGr\xFC\xDF" "e\xBB \x89 \x99"},
      {S_GROUP, "Caf\xE9"},
      {7, "Cr\xE8me br\xFBl\xE9" "e"},
      {S_FOOTER, "\xA9 1993 \x9F \x9C \x8A \x9E \x84quoted\x93 \x85"},
      {S_RESERVED, ""},
      {S_BUTTONS, "Weiter\nZur\xFC" "ck"},
      {S_PROGRESS_LINE, "Kopiere \x85"},
      {S_MSG_DONE, "Fertig: 100%% installiert."},
      {S_MSG_OPEN, "Paket\n%s\n\nfehlt."},
  };
  // The texts are changed in place, so this has to run before the comparison reads them.
  for (int i = 0; i < SetupStringTable.count; ++i)
    DescrambleString(SetupStringTable.text[i], SetupStringTable.length[i],
                     SetupStringTable.key[i]);
  for (const Expected& e : expected) {
    // Built from the stored length, not up to the terminator, so that a wrong length in the table
    // fails as well.
    std::string text(SetupStringTable.text[e.role],
                     static_cast<std::size_t>(SetupStringTable.length[e.role]));
    EXPECT_EQ(text, e.bytes) << "S" << e.role;
  }
  EXPECT_STREQ(SetupProductId, "CP1252TEST1");
}

}  // namespace
