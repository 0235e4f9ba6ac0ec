// The reader of product files: an INI dialect with sections, "key = value"
// lines, comment lines and continuation lines.
//
//   [section]             a section header
//   key = value           leading and trailing blanks of the value are dropped
//   ; comment, # comment  whole lines only: a ';' or '#' in a value is text
//                         (IniCommentLike finds one that looks like a comment)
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

// Where a value holds what looks like a comment a writer of other INI
// dialects put behind it, "key = text ; note": a ';' or '#' with a blank
// before it and a blank or the line's end after it, on any of its lines.
// The offset of that ';' or '#', or std::string::npos. ("Disk #2" and
// "a;b" are not comments.)
std::size_t IniCommentLike(const std::string& value);

// The entry for section and key, or nullptr.
const IniEntry* FindIniEntry(const IniFile& ini, const std::string& section,
                             const std::string& key);
