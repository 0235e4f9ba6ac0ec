// The rules for the names a product uses: the DOS names and paths the
// installer creates or looks for, the default destination, the product
// identifier; and the host-path helpers every reader of a product shares.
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

// "" when id is a product identifier: 11 printable ASCII characters (what a
// package's header and the installer's table hold); otherwise what is wrong.
std::string ProductIdProblem(const std::string& id);

// The folder part of a host path ("." when it has none, "/" for the root).
std::string FolderOf(const std::string& path);

// path made absolute against folder, unless it is absolute already.
std::string PathBeside(const std::string& folder, const std::string& path);

// The text with every byte outside printable ASCII shown as \xHH and a
// backslash kept as it is, so hostile names cannot drive the terminal.
std::string Printable(const std::string& text);
