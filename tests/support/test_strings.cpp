/*
 * Supplies the setup-string table that the installer's code reads when it runs under test. Every
 * text starts out empty, in a writable byte of its own. Setting a string stores a copy in static
 * storage and points the table's entry at it.
 */
#include "support/test_strings.h"

#include "support/sample_texts.h"

#include <cstring>

namespace {

std::string gTexts[SETUP_STRING_COUNT];
char gEmpty[SETUP_STRING_COUNT][1];

}  // namespace

SETUPSTRINGTABLE SetupStringTable = {
    {gEmpty[0], gEmpty[1], gEmpty[2], gEmpty[3], gEmpty[4], gEmpty[5], gEmpty[6], gEmpty[7],
     gEmpty[8], gEmpty[9], gEmpty[10], gEmpty[11], gEmpty[12], gEmpty[13], gEmpty[14],
     gEmpty[15], gEmpty[16], gEmpty[17], gEmpty[18], gEmpty[19], gEmpty[20], gEmpty[21],
     gEmpty[22], gEmpty[23], gEmpty[24], gEmpty[25], gEmpty[26], gEmpty[27], gEmpty[28]},
    {},
    {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
     "", "", "", "", "", "", ""},
    SETUP_STRING_COUNT};

const char SetupProductId[] = "VANTROQ4826";

void SetTestString(int n, const std::string& text) {
  // The copy comes first, since assigning may move the characters; pointer and length are then
  // taken afresh. Pointers from an earlier call for the same number no longer hold.
  gTexts[n] = text;
  SetupStringTable.text[n] = gTexts[n].data();
  SetupStringTable.length[n] = std::int16_t(text.size());
}

void SetSampleStrings() {
  for (int i = 0; i < SETUP_STRING_COUNT; ++i) SetTestString(i, kSampleTexts[i]);
}
