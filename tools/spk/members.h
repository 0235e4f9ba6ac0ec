// The entries a run of list, test or extract deals with: the NAME operands
// that follow the package, each a name or a pattern with the DOS wildcards
// '*' (any run of characters) and '?' (any one character), matched without
// regard to case. A pattern ending in ".*" also matches a name without an
// extension, as DOS matches "README" with "README.*".
#pragma once

#include <string>
#include <vector>

#include "tools/spk/cli.h"

bool DosWildcardMatch(const std::string& pattern, const std::string& name);

class MemberSelection {
 public:
  explicit MemberSelection(std::vector<std::string> patterns);
  // Whether the run deals with the entry: always without patterns. Notes
  // each pattern that matches.
  bool Selects(const std::string& name);
  bool Everything() const { return patterns_.empty(); }
  // An error for every pattern that matched no entry of the package file:
  // "FILE: NAME: no such entry in the package".
  std::vector<Failure> Unmatched(const std::string& file) const;

 private:
  std::vector<std::string> patterns_;
  std::vector<bool> matched_;
};
