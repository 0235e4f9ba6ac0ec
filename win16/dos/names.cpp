// DOS file names: how a host name that is no valid DOS name gets its alias.
// Which names are valid and how a path component is read are the shared
// rules of dosrules.cpp.

#include <cstdio>
#include <cstring>

#include "dos/dosstate.h"

namespace dosfs {

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = dosrules::UpperChar(c);
  return out;
}

void AliasParts(std::string_view host, std::string& base, std::string& ext) {
  base.clear();
  ext.clear();
  std::string_view stem = host;
  std::size_t dot = host.rfind('.');
  if (dot != std::string_view::npos && dot > 0) {
    stem = host.substr(0, dot);
    for (char c : host.substr(dot + 1)) {
      if (ext.size() < 3 && dosrules::NameChar(static_cast<unsigned char>(c))) {
        ext.push_back(dosrules::UpperChar(c));
      }
    }
  }
  for (char c : stem) {
    if (base.size() < 6 && dosrules::NameChar(static_cast<unsigned char>(c))) {
      base.push_back(dosrules::UpperChar(c));
    }
  }
}

std::string MakeAlias(const std::string& base, const std::string& ext, unsigned number) {
  char digits[16];
  int count = std::snprintf(digits, sizeof digits, "%u", number);
  if (count < 1 || count > 7) return "";
  std::size_t keep = base.size();
  if (keep > static_cast<std::size_t>(7 - count)) keep = static_cast<std::size_t>(7 - count);
  std::string alias = base.substr(0, keep);
  alias.push_back('~');
  alias.append(digits);
  if (!ext.empty()) {
    alias.push_back('.');
    alias.append(ext);
  }
  return alias;
}

}  // namespace dosfs
