// Text conversion from UTF-8 (how product files are written) to the Windows
// ANSI code page 1252 (how the installer's strings are stored).
#pragma once

#include <string>

// Converts UTF-8 text to Windows-1252. On failure returns false and
// describes the first problem in *problem: malformed UTF-8, or a character
// the code page cannot hold (named as U+XXXX with its column, from 1).
bool Utf8ToWindows1252(const std::string& utf8, std::string* out, std::string* problem);
