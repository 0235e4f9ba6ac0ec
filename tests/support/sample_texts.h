// The 29 texts of the sample product (products/sample/product.ini), plain.
#pragma once

#include "app/setupstr.h"

// The position is the string's number, so the order must match the numbering in setupstr.h. Five
// pairs of file and title start at 6, and the last three, 10 to 15, are empty. A text left out
// would leave a null pointer at the end, which SetSampleStrings cannot turn into a string.
inline const char* const kSampleTexts[SETUP_STRING_COUNT] = {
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
    "Setup could not write %s. The disk may be full.",
    "Setup could not create the file %s.",
    "\n\nA directory path can have at most 65 characters.",
};
