// The reader of product files: an INI dialect with sections, "key = value"
// lines, comment lines and continuation lines.
//
//   [section]             a section header
//   key = value           leading and trailing blanks of the value are dropped
//   ; comment, # comment  whole lines only: a ';' or '#' in a value is text
//     |next line          a continuation: a line break, then the text after
//                         the '|' as it stands (trailing blanks dropped)
//
// Values are literal: a backslash is a backslash. A key may appear once per
// section and a section once per file; a blank line changes nothing.
#pragma once

#include <string>
#include <vector>

struct IniEntry {
  std::string section;
  std::string key;
  std::string value;  // bytes as in the file (UTF-8), lines joined with "\n"
  int line;           // the line of the key, from 1
};

struct IniFile {
  std::vector<IniEntry> entries;  // in file order
  std::vector<std::pair<std::string, int>> sections;  // name and line
};

// Parses the text of a product file. On failure returns false with the line
// (from 1) and a description.
bool ParseIni(const std::string& text, IniFile* out, int* errorLine, std::string* error);

// The entry for section and key, or nullptr.
const IniEntry* FindIniEntry(const IniFile& ini, const std::string& section,
                             const std::string& key);
