// What a build needs to know of a product file before anything is built:
// the product identifier, the folder of files to ship and the name of the
// separate package, read by the product file reader (ini.h) and nothing else.
// spk strings --keys prints them; a build that has no spk yet compiles this
// reader alone (productkeys_main.cpp).
#pragma once

#include <cstdio>
#include <string>

struct ProductKeys {
  std::string id;
  std::string files;        // as written in the product file
  std::string filesFolder;  // made absolute against the product file's folder
  std::string packageFile;
};

// Reads the three keys. On failure returns false with a message that names
// the file (and the line, where there is one).
bool ReadProductKeys(const std::string& path, ProductKeys* keys, std::string* error);

// Prints "id=...", "files=..." (the absolute folder) and "package.file=...",
// one a line, to out: 0, or 2 after the message on err.
int PrintProductKeys(const std::string& path, std::FILE* out, std::FILE* err);
