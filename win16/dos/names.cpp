// DOS file names: which names are valid, how a path component is read (upper
// case, cut to 8.3, trailing blanks dropped), and how a host name that is no
// valid DOS name gets its alias.

#include <cstdio>
#include <cstring>

#include "dos/dosstate.h"

namespace dosfs {

namespace {

// A byte that may stand in a DOS name part (the dot is handled apart).
bool NameChar(unsigned char c) {
  if (c <= ' ' || c >= 0x7F) return false;
  return std::strchr("\"*+,/:;<=>?[\\]|.", c) == nullptr;
}

char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string_view DropTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperChar(c);
  return out;
}

Component ParseComponent(std::string_view text, char* out) {
  out[0] = '\0';
  text = DropTrailingBlanks(text);
  if (text.empty()) return Component::Invalid;
  if (text.find_first_not_of('.') == std::string_view::npos) {
    if (text.size() == 1) return Component::Dot;
    if (text.size() == 2) return Component::DotDot;
    return Component::Invalid;
  }
  std::string_view name = text;
  std::string_view ext;
  std::size_t dot = text.find('.');
  if (dot != std::string_view::npos) {
    name = DropTrailingBlanks(text.substr(0, dot));
    ext = text.substr(dot + 1);
  }
  if (name.empty()) return Component::Invalid;
  for (char c : name) {
    if (!NameChar(static_cast<unsigned char>(c))) return Component::Invalid;
  }
  for (char c : ext) {
    if (!NameChar(static_cast<unsigned char>(c))) return Component::Invalid;
  }
  std::size_t n = 0;
  for (std::size_t i = 0; i < name.size() && i < 8; ++i) out[n++] = UpperChar(name[i]);
  if (!ext.empty()) {
    out[n++] = '.';
    for (std::size_t i = 0; i < ext.size() && i < 3; ++i) out[n++] = UpperChar(ext[i]);
  }
  out[n] = '\0';
  return Component::Name;
}

void AliasParts(std::string_view host, std::string& base, std::string& ext) {
  base.clear();
  ext.clear();
  std::string_view stem = host;
  std::size_t dot = host.rfind('.');
  if (dot != std::string_view::npos && dot > 0) {
    stem = host.substr(0, dot);
    for (char c : host.substr(dot + 1)) {
      if (ext.size() < 3 && NameChar(static_cast<unsigned char>(c))) ext.push_back(UpperChar(c));
    }
  }
  for (char c : stem) {
    if (base.size() < 6 && NameChar(static_cast<unsigned char>(c))) base.push_back(UpperChar(c));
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

bool dos_valid_name(const char* name, bool upperOnly) {
  if (name == nullptr) return false;
  std::size_t length = std::strlen(name);
  std::string_view text(name, length);
  std::size_t dot = text.find('.');
  std::string_view stem = text.substr(0, dot);
  std::string_view ext;
  if (dot != std::string_view::npos) {
    ext = text.substr(dot + 1);
    if (ext.empty() || ext.size() > 3) return false;
  }
  if (stem.empty() || stem.size() > 8) return false;
  for (std::string_view part : {stem, ext}) {
    for (char c : part) {
      if (!dosfs::NameChar(static_cast<unsigned char>(c))) return false;
      if (upperOnly && c >= 'a' && c <= 'z') return false;
    }
  }
  return true;
}

bool dos_is_device_name(const char* name) {
  if (name == nullptr) return false;
  std::string_view text(name);
  std::string_view stem = dosfs::DropTrailingBlanks(text.substr(0, text.find('.')));
  if (stem.empty() || stem.size() > 6) return false;
  std::string upper = dosfs::UpperAscii(stem);
  static const char* const kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                         "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
  for (const char* device : kDevices) {
    if (upper == device) return true;
  }
  return false;
}
