#include "support/test_strings.h"

#include <cstring>

namespace {

std::string gTexts[SETUP_STRING_COUNT];
char gEmpty[SETUP_STRING_COUNT][1];

}  // namespace

SETUPSTRINGTABLE SetupStringTable = {
    {gEmpty[0], gEmpty[1], gEmpty[2], gEmpty[3], gEmpty[4], gEmpty[5], gEmpty[6], gEmpty[7],
     gEmpty[8], gEmpty[9], gEmpty[10], gEmpty[11], gEmpty[12], gEmpty[13], gEmpty[14],
     gEmpty[15], gEmpty[16], gEmpty[17], gEmpty[18], gEmpty[19], gEmpty[20], gEmpty[21],
     gEmpty[22], gEmpty[23], gEmpty[24], gEmpty[25]},
    {},
    {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
     "", "", "", ""},
    SETUP_STRING_COUNT};

const char SetupProductId[] = "VANTROQ4826";

void SetTestString(int n, const std::string& text) {
  gTexts[n] = text;
  SetupStringTable.text[n] = gTexts[n].data();
  SetupStringTable.length[n] = std::int16_t(text.size());
}

void SetSampleStrings() {
  static const char* const kSample[SETUP_STRING_COUNT] = {
      "MARLN.PKG",
      "C:\\APPS\\MARLIN",
      "Marlin Notepad 2.1 - Installation",
      "The",
      "Marlin Notepad",
      "Marlin Notepad",
      "MNP.EXE",
      "Marlin Notepad 2.1",
      "QTOUR.EXE",
      "Quick Tour",
      "", "", "", "", "", "",
      "(C) 1993 Brackwater Software Ltd. All rights reserved.",
      "Sample build 2.1, demo.",
      "Enter the directory for Marlin Notepad files:",
      "Next\nCancel",
      "Abandon",
      "Copying...",
      "The installation finished.",
      "Could not create directory %s",
      "Setup could not open the package file\n%s.",
      "The package %s is damaged or was made for another product.",
  };
  for (int i = 0; i < SETUP_STRING_COUNT; ++i) SetTestString(i, kSample[i]);
}
