// Product files: the product identifier, the folder of files to ship and the
// 29 setup strings by role, checked against every limit the installer
// relies on.
#pragma once

#include <string>

#include "app/setupstr.h"

struct Product {
  std::string path;       // of the product file
  std::string id;         // the 11-character product identifier
  std::string filesDir;   // the folder of files to ship, as a host path
  std::string text[SETUP_STRING_COUNT];  // in Windows-1252
  int line[SETUP_STRING_COUNT] = {};     // where each string was given
  int cancelLine = 0;                    // S19's line is that of button.ok
  // [windows], for the Windows build's resources; optional as a whole.
  bool hasWindows = false;
  std::string winProduct, winVersion, winCompany, winCopyright, winDescription;  // Windows-1252
  unsigned winVersionParts[4] = {};      // the version's numbers, missing ones 0
  std::string winIcon;                   // an .ico file as a host path, or "" for the default
};

// The longest text of [windows].
#define PRODUCT_MAX_WINDOWS_TEXT 255

// The longest arguments the messages are formatted with: the destination
// (65 characters) and the package path (79).
#define PRODUCT_MAX_DESTINATION 65
#define PRODUCT_MAX_PACKAGE_PATH 79
// A file in the destination (the destination, "\" and an 8.3 name), and a
// destination as the prompt hands it back, too long to be used (79).
#define PRODUCT_MAX_FILE_PATH 78
#define PRODUCT_MAX_ENTERED 79
// The text buffer of the message box.
#define PRODUCT_MESSAGE_BUFFER 4000

// How a reader of product files reports: the name its messages start with,
// and whether it prints warnings.
struct ProductReporter {
  const char* program = "spk: strings";
  bool warnings = true;
};

// Reads and checks a product file. Every problem is printed as
// "PROGRAM: FILE:LINE: KEY: what" (without LINE when the key is missing);
// returns false when there was one. A warning ("KEY: warning: ...", a
// value that looks as if it held a comment) is no problem.
bool LoadProduct(const std::string& path, Product* product,
                 const ProductReporter& reporter = ProductReporter());

// The key of [strings] that gives setup string role ("button.ok" for the
// two labels), or "" for a role no key gives.
const char* ProductStringKey(int role);
