// Product files: the product identifier, the folder of files to ship and the
// 29 setup strings by role, checked against every limit the installer
// relies on (roles.h). One reader with two depths: the full check (spk
// strings, insfit) and the keys a build needs before anything is built (the
// configure step, spk strings --keys), which checks those keys exactly as
// the full check does and lists the shipped files by the one rule
// (shipped.h).
//
// A new product rule goes here: in the check of its key (TakeProductKey,
// TakeStringKey, TakeWindowsKey) or of its role's kind (CheckRole), once for
// every reader.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/setupstr.h"
#include "tools/product/shipped.h"

struct Product {
  std::string path;       // of the product file
  std::string id;         // the 11-character product identifier
  std::string filesDir;   // the folder of files to ship, as a host path
  std::vector<ShippedFile> shipped;      // its files, in package order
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

// How a reader of product files reports: the name its messages start with,
// whether it prints warnings, and where.
struct ProductReporter {
  const char* program = "spk: strings";
  bool warnings = true;
  std::FILE* err = stderr;
};

// Reads and checks a product file. Every problem is printed as
// "PROGRAM: FILE:LINE: KEY: what" (without LINE when the key is missing);
// returns false when there was one. A warning ("KEY: warning: ...", a
// value that looks as if it held a comment) is no problem.
bool LoadProduct(const std::string& path, Product* product,
                 const ProductReporter& reporter = ProductReporter());

// Reads and checks only what a build needs first: id, files (and the files
// it ships) and package.file, each checked and reported as LoadProduct
// does. Fills id, filesDir, shipped and text[S_PACKAGE_FILE].
bool LoadProductKeys(const std::string& path, Product* product,
                     const ProductReporter& reporter = ProductReporter());

// Prints what LoadProductKeys read, one a line: "id=...", "files=..." (the
// absolute folder), "package.file=..." and a "file=..." (absolute) for each
// shipped file in package order. 0, or 2 after the problems on
// reporter.err.
int PrintProductKeys(const std::string& path, std::FILE* out,
                     const ProductReporter& reporter = ProductReporter());

// The key of [strings] that gives setup string role ("button.ok" for the
// two labels).
const char* ProductStringKey(int role);
