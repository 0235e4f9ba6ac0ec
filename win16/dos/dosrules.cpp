// The DOS layer's path components (see dosrules.h). Built by the
// environment's DOS layer and by the Windows port alike; the names and dates
// are in dosnames.cpp.

#include "dosrules.h"


namespace dosrules {

namespace {

// The view returned points into the caller's own characters, so it is good only as long as they
// are. Only the blank goes, not a tab, and text of nothing but blanks becomes empty.
std::string_view DropTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Copies the n bytes at text into out upper-cased, at most limit of them,
// checking every byte (those past the limit too); the count written, or -1
// for a byte no name may hold.
int CheckedUpperCopy(const char* text, std::size_t n, std::size_t limit, char* out) {
  int written = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!NameChar(static_cast<unsigned char>(text[i]))) return -1;
    if (i < limit) out[written++] = UpperChar(text[i]);
  }
  return written;
}

}  // namespace

// Read for every component of every path the layer resolves, so each byte
// is looked at once: checked and copied in the same pass.
Component ParseComponent(std::string_view text, char* out) {
  out[0] = '\0';
  text = DropTrailingBlanks(text);
  if (text.empty()) return Component::Invalid;
  // A component that starts with a dot is "." or "..", or has no name part.
  if (text.front() == '.') {
    if (text == ".") return Component::Dot;
    if (text == "..") return Component::DotDot;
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
  int n = CheckedUpperCopy(name.data(), name.size(), 8, out);
  if (n >= 0 && !ext.empty()) {
    out[n] = '.';
    int e = CheckedUpperCopy(ext.data(), ext.size(), 3, out + n + 1);
    n = e < 0 ? -1 : n + 1 + e;
  }
  if (n < 0) {
    out[0] = '\0';
    return Component::Invalid;
  }
  out[n] = '\0';
  return Component::Name;
}

}  // namespace dosrules
