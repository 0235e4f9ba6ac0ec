// The rules for the DOS names and paths a product may use: names the
// installer creates or looks for, and the default destination.
#pragma once

#include <string>

// "" when name is a DOS 8.3 file name that may name a file on every DOS
// system (valid characters, ASCII only, not a device such as NUL or COM1,
// with or without an extension); otherwise what is wrong with it. With
// upperOnly, lower-case letters are refused too.
std::string DosFileNameProblem(const std::string& name, bool upperOnly);

// "" when path is a DOS directory path from the root ("C:\APPS\TOOL", or
// "\APPS" on the current drive) whose every level is a valid 8.3 name, within
// maxLength characters; otherwise what is wrong with it.
std::string DosDirectoryProblem(const std::string& path, std::size_t maxLength);

// The base name of a host path, upper-cased in ASCII: "docs/readme.txt" gives
// "README.TXT".
std::string DosNameOfBase(const std::string& hostPath);
