/*
 * Checks DOS names, DOS directory paths and product identifiers, and takes apart, joins and prints
 * host paths. Each check returns a description of the first problem it meets, or an empty string
 * when there is none. The directory check runs the file-name check on every level it reaches, and
 * the identifier check quotes its input through Printable.
 */
#include "tools/product/names.h"

#include <cstdio>

#include "win16/dos.h"

std::string DosFileNameProblem(const std::string& name, bool upperOnly) {
  if (name.empty()) return "the name is empty";
  for (unsigned char c : name)
    if (c >= 0x80) return "it has a character outside ASCII";
  if (!dos_valid_name(name.c_str(), false)) return "it is not a DOS 8.3 name";
  if (upperOnly && !dos_valid_name(name.c_str(), true)) return "it has lower-case letters";
  // Device names stay devices whatever extension follows them.
  if (dos_is_device_name(name.c_str())) {
    // Without a dot, find gives npos and substr takes the whole name; "nul.txt" is reported as
    // NUL.
    std::string stem = name.substr(0, name.find('.'));
    for (char& c : stem)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return "it names the DOS device " + stem;
  }
  return "";
}

std::string DosDirectoryProblem(const std::string& path, std::size_t maxLength) {
  if (path.empty()) return "the path is empty";
  if (path.size() > maxLength)
    return "it has " + std::to_string(path.size()) + " characters, more than " +
           std::to_string(maxLength);
  std::size_t at = 0;
  if (path.size() >= 2 && path[1] == ':') {
    char d = path[0];
    if (!((d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z')))
      return "'" + path.substr(0, 2) + "' is not a drive";
    at = 2;
  }
  // "C:" and "C:APPS" both stop here, as at is 2 and no backslash stands there.
  if (at >= path.size() || path[at] != '\\')
    return "it does not start at a root directory (\"C:\\...\" or \"\\...\")";
  ++at;
  if (at == path.size()) return "";  // the root itself
  while (true) {
    std::size_t next = path.find('\\', at);
    std::string level = path.substr(at, next == std::string::npos ? std::string::npos : next - at);
    if (level.empty()) return "it has an empty level (\"\\\\\" or a trailing \"\\\")";
    std::string problem = DosFileNameProblem(level, false);
    if (!problem.empty()) return "level '" + level + "': " + problem;
    if (next == std::string::npos) return "";
    // For "C:\APPS\TOOL" at goes from 3 to 8. After a trailing backslash it equals the path's
    // size, where substr still works and gives the empty level refused above.
    at = next + 1;
  }
}

std::string DosNameOfBase(const std::string& hostPath) {
  // "docs/" gives "DOCS"; a lone "/" keeps its slash and gives an empty name.
  std::string p = hostPath;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  std::size_t slash = p.rfind('/');
  std::string base = slash == std::string::npos ? p : p.substr(slash + 1);
  for (char& c : base)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return base;
}

std::string ProductIdProblem(const std::string& id) {
  bool ok = id.size() == 11;
  for (unsigned char ch : id) ok = ok && ch >= 0x20 && ch < 0x7F;
  return ok ? "" : "'" + Printable(id) + "' is not 11 printable ASCII characters";
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string PathBeside(const std::string& folder, const std::string& path) {
  return !path.empty() && path[0] == '/' ? path : folder + "/" + path;
}

std::string Printable(const std::string& text) {
  std::string out;
  // The unsigned type matters: a negative char would widen to an int that prints as FFFFFFE9
  // instead of E9.
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}
