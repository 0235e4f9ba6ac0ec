#include "tools/product/product.h"

#include <sys/stat.h>

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/product/cp1252.h"
#include "tools/product/ini.h"
#include "tools/product/names.h"
#include "tools/product/roles.h"

namespace {

struct Checker {
  std::string file;
  ProductReporter reporter;
  int problems = 0;
  // While the limits are checked, a text that was not given (or could not
  // be read) has line 0: it has been reported already, and its empty text
  // is not checked again.
  bool givenOnly = false;

  void At(int line, const std::string& key, const char* format, ...)
      __attribute__((format(printf, 4, 5))) {
    if (givenOnly && line == 0) return;
    char text[512];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    if (line > 0)
      std::fprintf(reporter.err, "%s: %s:%d: %s: %s\n", reporter.program, file.c_str(), line,
                   key.c_str(), text);
    else
      std::fprintf(reporter.err, "%s: %s: %s: %s\n", reporter.program, file.c_str(),
                   key.c_str(), text);
    ++problems;
  }

  // A value that looks as if a comment followed it: the text keeps it, as
  // the file's dialect has comments on lines of their own only.
  void WarnOfComment(const IniEntry& e) {
    std::size_t at = IniCommentLike(e.value);
    if (!reporter.warnings || at == std::string::npos) return;
    std::string tail = e.value.substr(at, e.value.find('\n', at) - at);
    std::fprintf(reporter.err,
                 "%s: %s:%d: %s: warning: '%s' looks like a comment, but only a whole line is "
                 "one: it is part of the text\n",
                 reporter.program, file.c_str(), e.line, e.key.c_str(), Printable(tail).c_str());
  }
};

// The conversions of a message format: the number of "%s", and the first
// conversion that is neither "%s" nor "%%" (empty when there is none).
void ScanConversions(const std::string& text, int* strings, int* literals, std::string* other) {
  *strings = 0;
  *literals = 0;
  other->clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 1 >= text.size()) {
      if (other->empty()) *other = "a lone '%' at the end";
      continue;
    }
    char c = text[i + 1];
    if (c == 's') {
      ++*strings;
    } else if (c == '%') {
      ++*literals;
    } else if (other->empty()) {
      std::size_t end = i + 1;
      while (end < text.size() && std::string("diouxXeEfFgGaAcspn%").find(text[end]) ==
                                      std::string::npos)
        ++end;
      *other = "'" + Printable(text.substr(i, end - i + 1)) + "'";
    }
    ++i;
  }
}

// Checks a message format: exactly one %s when it takes an argument and
// none otherwise, no other conversion, and a formatted text that fits the
// message box with the longest argument (behind the message it follows,
// when it follows one).
void CheckMessage(Checker& c, const Product& p, const SetupRole& r) {
  const std::string& text = p.text[r.role];
  int wanted = r.argument == RoleArgument::None || r.follows >= 0 ? 0 : 1;
  int strings, literals;
  std::string other;
  ScanConversions(text, &strings, &literals, &other);
  int before = c.problems;
  if (!other.empty())
    c.At(p.line[r.role], r.key, "conversion %s is not allowed (only %s)", other.c_str(),
         wanted ? "one %s, and %% for a percent sign" : "%% for a percent sign");
  else if (strings != wanted)
    c.At(p.line[r.role], r.key, wanted ? "needs exactly one %%s, found %d" : "takes no %%s, found %d",
         strings);
  std::size_t shown = text.size() - static_cast<std::size_t>(literals) -
                      2 * static_cast<std::size_t>(strings) +
                      static_cast<std::size_t>(wanted) * RoleArgumentLength(r.argument);
  if (shown > PRODUCT_MAX_MESSAGE)
    c.At(p.line[r.role], r.key,
         "the message can reach %zu characters, more than the %d its box holds", shown,
         PRODUCT_MAX_MESSAGE);
  if (r.follows < 0 || c.problems != before) return;
  // Shown in one box behind the message it follows, whose %s then takes
  // the argument.
  std::string joined = p.text[r.follows] + text;
  ScanConversions(joined, &strings, &literals, &other);
  shown = joined.size() - static_cast<std::size_t>(literals) -
          2 * static_cast<std::size_t>(strings) + RoleArgumentLength(r.argument);
  if (shown > PRODUCT_MAX_MESSAGE)
    c.At(p.line[r.role], r.key,
         "behind %s the message can reach %zu characters, more than the %d its box holds",
         SetupRoleOf(r.follows).key, shown, PRODUCT_MAX_MESSAGE);
}

void CheckMaxLength(Checker& c, const Product& p, const SetupRole& r) {
  if (r.limit != 0 && p.text[r.role].size() > r.limit)
    c.At(p.line[r.role], r.key, "%zu characters, more than the %zu %s", p.text[r.role].size(),
         r.limit, r.limitWhy);
}

// A text Program Manager takes in a command may not hold what ends or splits
// an argument.
void CheckProgmanText(Checker& c, const Product& p, const SetupRole& r, const char* what) {
  if (p.text[r.role].find_first_of(",()[]\"") != std::string::npos)
    c.At(p.line[r.role], r.key,
         "%s may not hold , ( ) [ ] or \" (they break the Program Manager command)", what);
}

// Whether name is one of the shipped files' entry names.
bool IsShipped(const Product& p, const std::string& name) {
  std::string dosName = DosNameOfBase(name);
  for (const ShippedFile& f : p.shipped)
    if (f.dosName == dosName) return true;
  return false;
}

// Checks the five Program Manager items: no item after an empty one, each
// file shipped in the package, each title without a file empty.
void CheckItems(Checker& c, const Product& p, bool listed) {
  bool ended = false;
  int endedAt = 0;
  for (int n = 1; n <= PRODUCT_ITEMS; ++n) {
    const SetupRole& fileRole = SetupRoleOf(ItemFileRole(n));
    const SetupRole& titleRole = SetupRoleOf(ItemTitleRole(n));
    const std::string& file = p.text[fileRole.role];
    if (p.line[fileRole.role] == 0) continue;  // missing or unreadable: reported
    if (file.empty()) {
      if (!p.text[titleRole.role].empty())
        c.At(p.line[titleRole.role], titleRole.key, "a title without a file (%s is empty)",
             fileRole.key);
      if (!ended) endedAt = n;
      ended = true;
      continue;
    }
    if (ended) {
      c.At(p.line[fileRole.role], fileRole.key,
           "item %d follows the empty item %d: the installer stops at the first empty item",
           n, endedAt);
      continue;
    }
    std::string problem = DosFileNameProblem(file, false);
    if (problem.empty() && listed && !IsShipped(p, file))
      c.At(p.line[fileRole.role], fileRole.key, "%s is not among the product's files (%s)",
           file.c_str(), p.filesDir.c_str());
  }
}

// Checks one text against its role's rules. An item's file and its order
// among the items are CheckItems'.
void CheckRole(Checker& c, const Product& p, const SetupRole& r) {
  const std::string& text = p.text[r.role];
  std::string problem;
  switch (r.kind) {
    case RoleKind::DosFile:
      if (r.role != S_PACKAGE_FILE && text.empty()) break;  // an empty item
      problem = DosFileNameProblem(text, false);
      if (!problem.empty())
        c.At(p.line[r.role], r.key, "'%s': %s", Printable(text).c_str(), problem.c_str());
      break;
    case RoleKind::Directory:
      problem = DosDirectoryProblem(text, r.limit);
      if (!problem.empty())
        c.At(p.line[r.role], r.key, "'%s': %s", Printable(text).c_str(), problem.c_str());
      break;
    case RoleKind::Group:
      CheckMaxLength(c, p, r);
      CheckProgmanText(c, p, r, "a group name");
      break;
    case RoleKind::Title:
      CheckProgmanText(c, p, r, "a title");
      CheckMaxLength(c, p, r);
      break;
    case RoleKind::Labels: {
      std::size_t nl = text.find('\n');
      std::size_t okLength = nl, cancelLength = text.size() - nl - 1;
      if (okLength > r.limit)
        c.At(p.line[r.role], r.key, "%zu characters, more than the %zu %s", okLength, r.limit,
             r.limitWhy);
      if (cancelLength > r.limit)
        c.At(p.cancelLine, PRODUCT_CANCEL_KEY, "%zu characters, more than the %zu %s",
             cancelLength, r.limit, r.limitWhy);
      break;
    }
    case RoleKind::Message:
      CheckMessage(c, p, r);
      break;
    case RoleKind::Text:
      CheckMaxLength(c, p, r);
      break;
    case RoleKind::Free:
      break;
  }
}

// Checks every text against the limits of where the installer uses it.
void CheckStrings(Checker& c, const Product& p, bool listed) {
  for (int role = 0; role < SETUP_STRING_COUNT; ++role) {
    if (role == S_ITEM1_FILE) CheckItems(c, p, listed);
    CheckRole(c, p, SetupRoleOf(role));
  }
}

// Converts one text to the code page and checks its characters: messages
// and what is never shown may span lines.
bool ConvertText(Checker& c, const IniEntry& e, bool mayBreakLines, std::string* out) {
  std::string problem;
  if (!Utf8ToWindows1252(e.value, out, &problem)) {
    c.At(e.line, e.key, "%s", problem.c_str());
    return false;
  }
  for (unsigned char ch : *out) {
    if (ch == '\n' && mayBreakLines) continue;
    if (ch == '\n') {
      c.At(e.line, e.key, "a line break in a one-line text");
      return false;
    }
    if (ch < 0x20 || ch == 0x7F) {
      c.At(e.line, e.key, "control character \\x%02X", ch);
      return false;
    }
  }
  return true;
}

// The keys of [strings]: one a role, and button.cancel beside button.ok.
constexpr int kStringKeyCount = SETUP_STRING_COUNT + 1;
constexpr int kCancelKey = SETUP_STRING_COUNT;

const char* StringKeyName(int k) { return k == kCancelKey ? PRODUCT_CANCEL_KEY : kSetupRoles[k].key; }

// What the walk over a product file's entries has seen so far.
struct ProductKeysSeen {
  bool strings[kStringKeyCount] = {};
  bool id = false;
  bool files = false;
  std::string okLabel;
  std::string cancelLabel;
};

// Reads and parses the product file at path; false after a message.
bool ReadProductFile(const std::string& path, IniFile* ini, const ProductReporter& reporter) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    std::fprintf(reporter.err, "%s: %s: cannot open\n", reporter.program, path.c_str());
    return false;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  int errorLine = 0;
  std::string error;
  if (!ParseIni(ss.str(), ini, &errorLine, &error)) {
    std::fprintf(reporter.err, "%s: %s:%d: %s\n", reporter.program, path.c_str(), errorLine,
                 error.c_str());
    return false;
  }
  return true;
}

// Lists the files folder's shipped files by the one rule, each problem
// named at the files key; false when there was one or there are no files.
bool ListFiles(Checker& c, const IniEntry& e, Product* p) {
  std::vector<ShippedProblem> problems;
  bool ok = ListShippedFiles(p->filesDir, &p->shipped, &problems);
  for (const ShippedProblem& sp : problems)
    c.At(e.line, "files", "%s%s%s: %s", p->filesDir.c_str(), sp.hostName.empty() ? "" : "/",
         Printable(sp.hostName).c_str(), sp.what.c_str());
  if (ok && p->shipped.empty()) {
    c.At(e.line, "files", "no files to add: the folder %s is empty", p->filesDir.c_str());
    ok = false;
  }
  return ok;
}

// Takes a key of [product]: id or files, each checked; files' folder is
// listed.
void TakeProductKey(Checker& c, const IniEntry& e, const std::string& path, Product* p,
                    ProductKeysSeen* seen) {
  if (e.key == "id") {
    seen->id = true;
    p->id = e.value;
    std::string problem = ProductIdProblem(e.value);
    if (!problem.empty()) c.At(e.line, "id", "%s", problem.c_str());
  } else if (e.key == "files") {
    seen->files = true;
    p->filesDir = e.value.empty() ? "" : PathBeside(FolderOf(path), e.value);
    struct stat st;
    if (e.value.empty()) {
      c.At(e.line, "files", "empty: it names the folder of files to ship");
    } else if (stat(p->filesDir.c_str(), &st) != 0) {
      c.At(e.line, "files", "the folder %s does not exist", p->filesDir.c_str());
      p->filesDir.clear();
    } else if (!S_ISDIR(st.st_mode)) {
      c.At(e.line, "files", "%s is not a folder", p->filesDir.c_str());
      p->filesDir.clear();
    } else if (!ListFiles(c, e, p)) {
      p->shipped.clear();
    }
  } else {
    c.At(e.line, e.key, "unknown key in [product] (expected id and files)");
  }
}

// Takes a key of [strings]: its text, converted, goes to its role; the two
// button labels are kept apart until both are known.
void TakeStringKey(Checker& c, const IniEntry& e, Product* p, ProductKeysSeen* seen) {
  int k = 0;
  while (k < kStringKeyCount && e.key != StringKeyName(k)) ++k;
  if (k == kStringKeyCount) {
    c.At(e.line, e.key, "unknown key in [strings]");
    return;
  }
  seen->strings[k] = true;
  int role = k == kCancelKey ? S_BUTTONS : k;
  RoleKind kind = kSetupRoles[role].kind;
  std::string text;
  if (!ConvertText(c, e, kind == RoleKind::Message || kind == RoleKind::Free, &text)) return;
  if (k == kCancelKey) {
    seen->cancelLabel = text;
    p->cancelLine = e.line;
  } else if (role == S_BUTTONS) {
    seen->okLabel = text;
    p->line[role] = e.line;
  } else {
    p->text[role] = text;
    p->line[role] = e.line;
  }
}

// The keys of [windows]: the texts of the program's version information,
// and its icon.
const char* const kWindowsKeys[] = {"product", "version", "company", "copyright", "description",
                                    "icon"};
constexpr std::size_t kWindowsKeyCount = sizeof kWindowsKeys / sizeof kWindowsKeys[0];

// Reads "A[.B[.C[.D]]]", each a number from 0 to 65535; false when it is
// not such a version.
bool ParseWindowsVersion(const std::string& text, unsigned parts[4]) {
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) parts[i] = 0;
  for (int i = 0; i < 4; ++i) {
    std::size_t digits = 0;
    unsigned long value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 6) {
      value = value * 10 + static_cast<unsigned>(text[at] - '0');
      ++at;
      ++digits;
    }
    if (digits == 0 || value > 65535) return false;
    parts[i] = static_cast<unsigned>(value);
    if (at == text.size()) return true;
    if (text[at] != '.') return false;
    ++at;
  }
  return false;
}

// True when the file starts like an icon file with at least one image.
bool IsIconFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  unsigned char head[6] = {};
  if (!f.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  return head[0] == 0 && head[1] == 0 && head[2] == 1 && head[3] == 0 &&
         (head[4] != 0 || head[5] != 0);
}

// Takes a key of [windows], checked: the texts one line of Windows-1252,
// the version a dotted version, the icon an .ico file beside the product
// file (or empty for the default icon).
void TakeWindowsKey(Checker& c, const IniEntry& e, const std::string& path, Product* p,
                    bool seen[kWindowsKeyCount]) {
  std::size_t k = 0;
  while (k < kWindowsKeyCount && e.key != kWindowsKeys[k]) ++k;
  if (k == kWindowsKeyCount) {
    c.At(e.line, e.key,
         "unknown key in [windows] (expected product, version, company, copyright, "
         "description and icon)");
    return;
  }
  seen[k] = true;
  if (e.key == "icon") {
    if (e.value.empty()) return;
    p->winIcon = PathBeside(FolderOf(path), e.value);
    if (!IsIconFile(p->winIcon)) {
      c.At(e.line, "icon", "'%s' is not an icon file (.ico)", p->winIcon.c_str());
      p->winIcon.clear();
      return;
    }
    // The resource compiler runs elsewhere: the icon is named absolutely.
    char real[PATH_MAX];
    if (realpath(p->winIcon.c_str(), real)) p->winIcon = real;
    return;
  }
  std::string text;
  if (!ConvertText(c, e, false, &text)) return;
  if (text.size() > PRODUCT_MAX_WINDOWS_TEXT) {
    c.At(e.line, e.key, "%zu characters, more than the %d a version text may have", text.size(),
         PRODUCT_MAX_WINDOWS_TEXT);
    return;
  }
  if (e.key == "version" && !ParseWindowsVersion(text, p->winVersionParts)) {
    c.At(e.line, "version",
         "'%s' is not a version: one to four numbers from 0 to 65535 joined by dots",
         Printable(text).c_str());
    return;
  }
  if ((e.key == "product" || e.key == "version") && text.empty()) {
    c.At(e.line, e.key, "empty");
    return;
  }
  std::string* field[] = {&p->winProduct, &p->winVersion, &p->winCompany, &p->winCopyright,
                          &p->winDescription};
  *field[k] = text;
}


// Reports the keys of [product] that were not given.
void ReportMissingProductKeys(Checker& c, const ProductKeysSeen& seen) {
  if (!seen.id) c.At(0, "id", "missing in [product]");
  if (!seen.files) c.At(0, "files", "missing in [product]");
}

// What both depths of reading start with: the checker set up for the file,
// and the file read (false after its problem was named).
bool StartReading(const std::string& path, Product* p, const ProductReporter& reporter,
                  Checker* c, IniFile* ini) {
  c->file = path;
  c->reporter = reporter;
  p->path = path;
  return ReadProductFile(path, ini, reporter);
}

}  // namespace

// Reads a product file into p and checks every key and text in one run;
// false when anything is wrong (each problem has been named).
bool LoadProduct(const std::string& path, Product* p, const ProductReporter& reporter) {
  Checker c;
  IniFile ini;
  if (!StartReading(path, p, reporter, &c, &ini)) return false;

  for (const auto& s : ini.sections)
    if (s.first != "product" && s.first != "strings" && s.first != "windows")
      c.At(s.second, "[" + s.first + "]",
           "unknown section (expected [product], [strings] and [windows])");
    else if (s.first == "windows")
      p->hasWindows = true;

  ProductKeysSeen seen;
  bool windowsSeen[kWindowsKeyCount] = {};
  for (const IniEntry& e : ini.entries) {
    c.WarnOfComment(e);
    if (e.section == "product") TakeProductKey(c, e, path, p, &seen);
    else if (e.section == "strings") TakeStringKey(c, e, p, &seen);
    else if (e.section == "windows") TakeWindowsKey(c, e, path, p, windowsSeen);
  }
  for (std::size_t k = 0; k < kWindowsKeyCount && p->hasWindows; ++k)
    if (!windowsSeen[k]) c.At(0, kWindowsKeys[k], "missing in [windows]");
  ReportMissingProductKeys(c, seen);
  for (int k = 0; k < kStringKeyCount; ++k)
    if (!seen.strings[k]) c.At(0, StringKeyName(k), "missing in [strings]");
  p->text[S_BUTTONS] = seen.okLabel + "\n" + seen.cancelLabel;
  // The limits of every text that was given and read are checked in the
  // same run, so one run names every problem.
  c.givenOnly = true;
  CheckStrings(c, *p, !p->shipped.empty());
  return c.problems == 0;
}

// The same walk over the three keys alone, with the same checks.
bool LoadProductKeys(const std::string& path, Product* p, const ProductReporter& reporter) {
  Checker c;
  IniFile ini;
  if (!StartReading(path, p, reporter, &c, &ini)) return false;
  ProductKeysSeen seen;
  for (const IniEntry& e : ini.entries) {
    bool wanted = e.section == "product" || (e.section == "strings" && e.key == "package.file");
    if (!wanted) continue;
    c.WarnOfComment(e);
    if (e.section == "product") TakeProductKey(c, e, path, p, &seen);
    else TakeStringKey(c, e, p, &seen);
  }
  ReportMissingProductKeys(c, seen);
  if (!seen.strings[S_PACKAGE_FILE]) c.At(0, "package.file", "missing in [strings]");
  c.givenOnly = true;
  CheckRole(c, *p, SetupRoleOf(S_PACKAGE_FILE));
  return c.problems == 0;
}

int PrintProductKeys(const std::string& path, std::FILE* out, const ProductReporter& reporter) {
  Product p;
  if (!LoadProductKeys(path, &p, reporter)) return 2;
  std::fprintf(out, "id=%s\nfiles=%s\npackage.file=%s\n", p.id.c_str(), p.filesDir.c_str(),
               p.text[S_PACKAGE_FILE].c_str());
  for (const ShippedFile& f : p.shipped) std::fprintf(out, "file=%s\n", f.path.c_str());
  return 0;
}

const char* ProductStringKey(int role) { return SetupRoleOf(role).key; }
