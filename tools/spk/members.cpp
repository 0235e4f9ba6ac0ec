/*
 * Matches entry names against DOS patterns and keeps one flag per pattern that has matched.
 * Selects sets the flags and Unmatched reads them, so Unmatched means something only after the
 * package's names have gone through Selects.
 */
#include "tools/spk/members.h"

#include <cctype>

#include "tools/spk/cli.h"

namespace {

// Whether two characters are equal without regard to case.
bool Same(char a, char b) {
  // std::toupper is undefined for negative values, which a plain char above 0x7F can be; hence the
  // casts.
  return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

// Classic glob matching with one backtracking point for the last '*'.
bool Glob(const std::string& p, const std::string& s) {
  std::size_t pi = 0, si = 0, star = std::string::npos, resume = 0;
  while (si < s.size()) {
    if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      resume = si;
    } else if (pi < p.size() && (p[pi] == '?' || Same(p[pi], s[si]))) {
      ++pi;
      ++si;
    } else if (star != std::string::npos) {
      // Lets the last '*' take one more character and tries again behind it. "A*BC" on "ABBC": C
      // fails against the second B, so resume goes from 1 to 2 and BC then matches.
      pi = star + 1;
      si = ++resume;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

bool DosWildcardMatch(const std::string& pattern, const std::string& name) {
  if (Glob(pattern, name)) return true;
  // "NAME.*" takes a name without an extension too.
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
      name.find('.') == std::string::npos)
    return Glob(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

MemberSelection::MemberSelection(std::vector<std::string> patterns)
    : patterns_(std::move(patterns)), matched_(patterns_.size(), false) {}

bool MemberSelection::Selects(const std::string& name) {
  if (patterns_.empty()) return true;
  bool any = false;
  for (std::size_t i = 0; i < patterns_.size(); ++i) {
    if (DosWildcardMatch(patterns_[i], name)) {
      // No early return here: with "*.TXT" and "A.TXT", stopping at the first would leave the
      // second reported as unmatched.
      matched_[i] = true;
      any = true;
    }
  }
  return any;
}

std::vector<Failure> MemberSelection::Unmatched(const std::string& file) const {
  std::vector<Failure> unmatched;
  for (std::size_t i = 0; i < patterns_.size(); ++i)
    if (!matched_[i])
      unmatched.push_back(
          ErrorAt(file, Printable(patterns_[i]) + ": no such entry in the package"));
  return unmatched;
}
