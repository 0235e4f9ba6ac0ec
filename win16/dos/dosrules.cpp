// The DOS layer's path components (see dosrules.h). Built by the
// environment's DOS layer and by the Windows port alike; the names and dates
// are in dosnames.cpp.

#include "dosrules.h"


namespace dosrules {

namespace {

std::string_view DropTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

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

}  // namespace dosrules
