// The DOS layer's pure rules: which names DOS allows, which name a path
// component stands for, which names are devices, and what the packed date and
// time words mean. No host call is made here, so the environment's DOS layer
// and the port over the Windows API build this one copy and decide every
// name and date alike.
#pragma once

#include <cstddef>
#include <string_view>

namespace dosrules {

// Longest DOS name with its dot, and the buffer that holds it.
constexpr int kNameChars = 12;
constexpr int kNameBuffer = kNameChars + 1;

// A byte that may stand in a DOS name part (the dot is handled apart): 7-bit
// ASCII above the blank, none of  " * + , / : ; < = > ? [ \ ] |
bool NameChar(unsigned char c);
// c upper-cased if it is an ASCII letter.
char UpperChar(char c);

// What one component of a DOS path is.
enum class Component { Name, Dot, DotDot, Invalid };

// Reads one path component as DOS does: trailing blanks dropped (also before
// the dot, and after "." or ".."), upper-cased, name part cut to 8 and
// extension to 3 characters. A valid name is written to out (kNameBuffer
// bytes); out is "" otherwise.
Component ParseComponent(std::string_view text, char* out);

// True when the date and time words name a real moment: month 1 to 12, a day
// the month has, hour below 24, minute below 60, seconds below 60.
bool DateTimeIsReal(unsigned date, unsigned time);

}  // namespace dosrules
