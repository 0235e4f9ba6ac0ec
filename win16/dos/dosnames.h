// The DOS layer's pure rules that every DOS layer builds, the 16-bit one
// included: which bytes a DOS name may hold and what the packed date and
// time words mean (dos_valid_name, dos_is_device_name and the date words of
// win16/dos.h come from dosnames.cpp too). Written in the C++ that every
// compiler of the builds takes; dosrules.h adds the path components.
#pragma once

namespace dosrules {

// Longest DOS name with its dot, and the buffer that holds it.
static const int kNameChars = 12;
static const int kNameBuffer = kNameChars + 1;

// A byte that may stand in a DOS name part (the dot is handled apart): 7-bit
// ASCII above the blank, none of  " * + , / : ; < = > ? [ \ ] |
bool NameChar(unsigned char c);
// c upper-cased if it is an ASCII letter.
char UpperChar(char c);

// True when the date and time words name a real moment: month 1 to 12, a day
// the month has, hour below 24, minute below 60, seconds below 60.
bool DateTimeIsReal(unsigned long date, unsigned long time);

}  // namespace dosrules
