// The DOS layer's pure rules: which names DOS allows, which name a path
// component stands for, which names are devices, and what the packed date and
// time words mean. No host call is made here, so the environment's DOS layer
// and the port over the Windows API build this one copy and decide every
// name and date alike (the 16-bit port, which leaves paths to DOS, builds
// the names and dates of dosnames.h alone).
#pragma once

#include <cstddef>
#include <string_view>

#include "dosnames.h"

namespace dosrules {

// What one component of a DOS path is.
enum class Component { Name, Dot, DotDot, Invalid };

// Reads one path component as DOS does: trailing blanks dropped (also before
// the dot, and after "." or ".."), upper-cased, name part cut to 8 and
// extension to 3 characters. A valid name is written to out (kNameBuffer
// bytes); out is "" otherwise.
Component ParseComponent(std::string_view text, char* out);

}  // namespace dosrules
