/*
 * Splits INI text into sections and entries, one line at a time, stopping at the first error. A
 * blank or comment line changes nothing, a header sets the section for the keys after it, and a
 * bar line extends the latest entry. ParseIni looks up duplicates with FindIniEntry, while
 * IniCommentLike examines a finished value.
 */
#include "tools/product/ini.h"

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// s without blanks at either end.
static std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// s without blanks at its end.
static std::string TrimRight(const std::string& s) {
  std::size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1])) --e;
  return s.substr(0, e);
}

// Whether c may appear in a key: letters, digits, ".", "_" and "-".
static bool IsKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '.' || c == '_' || c == '-';
}

// Records a parse error at line; always false.
static bool Fail(int line, const std::string& what, int* errorLine, std::string* error) {
  *errorLine = line;
  *error = what;
  return false;
}

// Appends to out without clearing it, so entries parsed before an error stay there and count as
// duplicates in a second call.
bool ParseIni(const std::string& input, IniFile* out, int* errorLine, std::string* error) {
  std::string text = input;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  std::string section;
  bool haveSection = false;
  // Points into out->entries, whose elements may move when it grows; it is therefore dropped
  // before a new entry is added and taken again afterwards. Blank and comment lines leave it set,
  // so a value may continue after them.
  IniEntry* last = nullptr;
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('\0') != std::string::npos)
      return Fail(lineNo, "the line holds a NUL byte", errorLine, error);

    std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;

    if (t[0] == '|' && IsBlank(line[0])) {
      if (last == nullptr)
        return Fail(lineNo, "continuation line without a key before it", errorLine, error);
      std::size_t bar = line.find('|');
      last->value += '\n';
      // Only the end is trimmed, which keeps indentation after the bar: "k = a" followed by "  |
      // b " gives "a", a newline and "  b".
      last->value += TrimRight(line.substr(bar + 1));
      continue;
    }
    last = nullptr;

    if (t[0] == '[') {
      // The first ']' has to be the last character, so "[a] ; note" is refused.
      std::size_t close = t.find(']');
      if (close == std::string::npos || close + 1 != t.size())
        return Fail(lineNo, "a section header is '[name]' alone on its line", errorLine, error);
      section = Trim(t.substr(1, close - 1));
      if (section.empty()) return Fail(lineNo, "empty section name", errorLine, error);
      for (const auto& s : out->sections)
        if (s.first == section)
          return Fail(lineNo,
                      "section [" + section + "] appears again (first at line " +
                          std::to_string(s.second) + ")",
                      errorLine, error);
      out->sections.emplace_back(section, lineNo);
      haveSection = true;
      continue;
    }

    // The first '=' divides the line, so "k = a=b ; c" has the value "a=b ; c": nothing is cut off
    // as a comment.
    std::size_t eq = t.find('=');
    if (eq == std::string::npos) return Fail(lineNo, "expected 'key = value'", errorLine, error);
    std::string key = Trim(t.substr(0, eq));
    if (key.empty()) return Fail(lineNo, "a key is missing before '='", errorLine, error);
    for (char c : key)
      if (!IsKeyChar(c))
        return Fail(lineNo, "'" + key + "' is not a key (letters, digits, '.', '_', '-')",
                    errorLine, error);
    if (!haveSection)
      return Fail(lineNo, "key '" + key + "' comes before any section", errorLine, error);
    if (const IniEntry* dup = FindIniEntry(*out, section, key))
      return Fail(lineNo,
                  "key '" + key + "' appears again (first at line " + std::to_string(dup->line) +
                      ")",
                  errorLine, error);
    out->entries.push_back({section, key, Trim(t.substr(eq + 1)), lineNo});
    last = &out->entries.back();
  }
  return true;
}

const IniEntry* FindIniEntry(const IniFile& ini, const std::string& section,
                             const std::string& key) {
  for (const IniEntry& e : ini.entries)
    if (e.section == section && e.key == key) return &e;
  return nullptr;
}

// Finds a ';' or '#' that looks like a trailing comment: it needs a blank before it and a blank, a
// newline or the end after it. "a ; b" gives 2, while "a;b" and "a ;b" give npos. Starting at 1
// keeps value[i - 1] in range.
std::size_t IniCommentLike(const std::string& value) {
  for (std::size_t i = 1; i < value.size(); ++i) {
    if (value[i] != ';' && value[i] != '#') continue;
    bool blankBefore = IsBlank(value[i - 1]);
    bool blankAfter = i + 1 == value.size() || IsBlank(value[i + 1]) || value[i + 1] == '\n';
    if (blankBefore && blankAfter) return i;
  }
  return std::string::npos;
}
