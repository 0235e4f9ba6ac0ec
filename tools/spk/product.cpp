#include "tools/spk/product.h"

#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/spk/cli.h"
#include "tools/spk/cp1252.h"
#include "tools/spk/ini.h"
#include "tools/spk/names.h"

namespace {

// The keys of [strings] and the setup string each fills. The two button
// labels share S19, joined by a newline.
struct StringKey {
  const char* key;
  int role;
};

const StringKey kStringKeys[] = {
    {"package.file", S_PACKAGE_FILE},
    {"destination", S_DESTINATION},
    {"title", S_TITLE},
    {"banner1", S_BANNER1},
    {"banner2", S_BANNER2},
    {"group", S_GROUP},
    {"item1.file", 6},  {"item1.title", 7},  {"item2.file", 8},  {"item2.title", 9},
    {"item3.file", 10}, {"item3.title", 11}, {"item4.file", 12}, {"item4.title", 13},
    {"item5.file", 14}, {"item5.title", 15},
    {"footer", S_FOOTER},
    {"reserved", S_RESERVED},
    {"prompt", S_PROMPT},
    {"button.ok", S_BUTTONS},
    {"button.cancel", S_BUTTONS},
    {"progress.button", S_PROGRESS_BUTTON},
    {"progress.line", S_PROGRESS_LINE},
    {"message.done", S_MSG_DONE},
    {"message.mkdir", S_MSG_MKDIR},
    {"message.open", S_MSG_OPEN},
    {"message.extract", S_MSG_EXTRACT},
    {"message.write", S_MSG_WRITE},
    {"message.create", S_MSG_CREATE},
    {"message.toolong", S_NOTE_TOO_LONG},
};

// The limits of the texts the installer copies into fixed buffers.
#define TITLE_FIELD 99        // title and banner fields, 100 bytes
#define BUTTON_LABEL 29       // labels are picked into 30 bytes
#define GAUGE_LINE 50         // the progress dialog shows 50 characters
#define DDE_COMMAND 99        // a Program Manager command, 100 bytes
#define CREATEGROUP_EXTRA 15  // "[CreateGroup(" and ")]"
#define ITEM_FIELD 99         // command line and title fields, 100 bytes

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
      std::fprintf(stderr, "%s: %s:%d: %s: %s\n", reporter.program, file.c_str(), line,
                   key.c_str(), text);
    else
      std::fprintf(stderr, "%s: %s: %s: %s\n", reporter.program, file.c_str(), key.c_str(), text);
    ++problems;
  }

  // A value that looks as if a comment followed it: the text keeps it, as
  // the file's dialect has comments on lines of their own only.
  void WarnOfComment(const IniEntry& e) {
    std::size_t at = IniCommentLike(e.value);
    if (!reporter.warnings || at == std::string::npos) return;
    std::string tail = e.value.substr(at, e.value.find('\n', at) - at);
    std::fprintf(stderr,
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

// Checks a message format: exactly `wanted` "%s" and no other conversion,
// and a formatted text that fits the message box with the longest argument.
void CheckMessage(Checker& c, const Product& p, int role, const std::string& key, int wanted,
                  std::size_t longestArgument) {
  const std::string& text = p.text[role];
  int strings, literals;
  std::string other;
  ScanConversions(text, &strings, &literals, &other);
  if (!other.empty())
    c.At(p.line[role], key, "conversion %s is not allowed (only %s)", other.c_str(),
         wanted ? "one %s, and %% for a percent sign" : "%% for a percent sign");
  else if (strings != wanted)
    c.At(p.line[role], key, wanted ? "needs exactly one %%s, found %d" : "takes no %%s, found %d",
         strings);
  std::size_t shown = text.size() - static_cast<std::size_t>(literals) -
                      2 * static_cast<std::size_t>(strings) +
                      static_cast<std::size_t>(wanted) * longestArgument;
  if (shown > PRODUCT_MESSAGE_BUFFER - 1)
    c.At(p.line[role], key, "the message can reach %zu characters, more than the %d its box holds",
         shown, PRODUCT_MESSAGE_BUFFER - 1);
}

void CheckMaxLength(Checker& c, const Product& p, int role, const std::string& key,
                    std::size_t max, const char* why) {
  if (p.text[role].size() > max)
    c.At(p.line[role], key, "%zu characters, more than the %zu %s", p.text[role].size(), max, why);
}

// The DOS names of the regular files in the product's folder.
bool FilesOfFolder(const std::string& dir, std::set<std::string>* names) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return false;
  while (dirent* e = readdir(d)) {
    std::string path = dir + "/" + e->d_name;
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names->insert(DosNameOfBase(e->d_name));
  }
  closedir(d);
  return true;
}

// Checks the five Program Manager items: no item after an empty one, each
// file shipped in the package, each title within its field.
void CheckItems(Checker& c, const Product& p, const std::set<std::string>* shipped) {
  bool ended = false;
  int endedAt = 0;
  for (int n = 1; n <= 5; ++n) {
    int fileRole = 4 + 2 * n, titleRole = fileRole + 1;
    std::string fileKey = "item" + std::to_string(n) + ".file";
    std::string titleKey = "item" + std::to_string(n) + ".title";
    const std::string& file = p.text[fileRole];
    const std::string& title = p.text[titleRole];
    if (p.line[fileRole] == 0) continue;  // missing or unreadable: reported
    if (file.empty()) {
      if (!title.empty())
        c.At(p.line[titleRole], titleKey, "a title without a file (%s is empty)",
             fileKey.c_str());
      if (!ended) endedAt = n;
      ended = true;
      continue;
    }
    if (ended) {
      c.At(p.line[fileRole], fileKey,
           "item %d follows the empty item %d: the installer stops at the first empty item",
           n, endedAt);
      continue;
    }
    std::string problem = DosFileNameProblem(file, false);
    if (!problem.empty()) {
      c.At(p.line[fileRole], fileKey, "'%s': %s", Printable(file).c_str(), problem.c_str());
    } else if (shipped != nullptr && shipped->count(DosNameOfBase(file)) == 0) {
      c.At(p.line[fileRole], fileKey, "%s is not among the product's files (%s)", file.c_str(),
           p.filesDir.c_str());
    }
    if (title.find_first_of(",()[]\"") != std::string::npos)
      c.At(p.line[titleRole], titleKey,
           "a title may not hold , ( ) [ ] or \" (they break the Program Manager command)");
    // The installer's AddItem command holds a full command line and a full
    // title, both quoted, so the field is the only limit.
    CheckMaxLength(c, p, titleRole, titleKey, ITEM_FIELD, "of the item title field");
  }
}

// Checks every text against the limits of where the installer uses it.
void CheckStrings(Checker& c, const Product& p, const std::set<std::string>* shipped) {
  std::string problem = DosFileNameProblem(p.text[S_PACKAGE_FILE], false);
  if (!problem.empty())
    c.At(p.line[S_PACKAGE_FILE], "package.file", "'%s': %s",
         Printable(p.text[S_PACKAGE_FILE]).c_str(), problem.c_str());
  problem = DosDirectoryProblem(p.text[S_DESTINATION], PRODUCT_MAX_DESTINATION);
  if (!problem.empty())
    c.At(p.line[S_DESTINATION], "destination", "'%s': %s",
         Printable(p.text[S_DESTINATION]).c_str(), problem.c_str());
  CheckMaxLength(c, p, S_TITLE, "title", TITLE_FIELD, "of the title field");
  CheckMaxLength(c, p, S_BANNER1, "banner1", TITLE_FIELD, "of the banner field");
  CheckMaxLength(c, p, S_BANNER2, "banner2", TITLE_FIELD, "of the banner field");

  CheckMaxLength(c, p, S_GROUP, "group", DDE_COMMAND - CREATEGROUP_EXTRA,
                 "that fit the CreateGroup command");
  if (p.text[S_GROUP].find_first_of(",()[]\"") != std::string::npos)
    c.At(p.line[S_GROUP], "group",
         "a group name may not hold , ( ) [ ] or \" (they break the Program Manager command)");
  CheckItems(c, p, shipped);

  const std::string& buttons = p.text[S_BUTTONS];
  std::size_t nl = buttons.find('\n');
  std::size_t okLength = nl, cancelLength = buttons.size() - nl - 1;
  if (okLength > BUTTON_LABEL)
    c.At(p.line[S_BUTTONS], "button.ok", "%zu characters, more than the %d of a button label",
         okLength, BUTTON_LABEL);
  if (cancelLength > BUTTON_LABEL)
    c.At(p.cancelLine, "button.cancel",
         "%zu characters, more than the %d of a button label", cancelLength, BUTTON_LABEL);
  CheckMaxLength(c, p, S_PROGRESS_LINE, "progress.line", GAUGE_LINE,
                 "that the progress dialog shows");

  CheckMessage(c, p, S_MSG_DONE, "message.done", 0, 0);
  CheckMessage(c, p, S_MSG_MKDIR, "message.mkdir", 1, PRODUCT_MAX_DESTINATION);
  CheckMessage(c, p, S_MSG_OPEN, "message.open", 1, PRODUCT_MAX_PACKAGE_PATH);
  CheckMessage(c, p, S_MSG_EXTRACT, "message.extract", 1, PRODUCT_MAX_PACKAGE_PATH);
  CheckMessage(c, p, S_MSG_WRITE, "message.write", 1, PRODUCT_MAX_FILE_PATH);
  CheckMessage(c, p, S_MSG_CREATE, "message.create", 1, PRODUCT_MAX_FILE_PATH);
  // The note follows the directory message in one box, which must hold both
  // with the longest path the prompt hands back.
  int before = c.problems;
  CheckMessage(c, p, S_NOTE_TOO_LONG, "message.toolong", 0, 0);
  if (c.problems == before) {
    int strings, literals;
    std::string other;
    std::string joined = p.text[S_MSG_MKDIR] + p.text[S_NOTE_TOO_LONG];
    ScanConversions(joined, &strings, &literals, &other);
    std::size_t shown = joined.size() - static_cast<std::size_t>(literals) -
                        2 * static_cast<std::size_t>(strings) + PRODUCT_MAX_ENTERED;
    if (shown > PRODUCT_MESSAGE_BUFFER - 1)
      c.At(p.line[S_NOTE_TOO_LONG], "message.toolong",
           "behind message.mkdir the message can reach %zu characters, more than the %d its "
           "box holds",
           shown, PRODUCT_MESSAGE_BUFFER - 1);
  }
}

// Keys whose texts are messages, or never shown, may span lines.
bool MayBreakLines(const std::string& key) {
  return key.compare(0, 8, "message.") == 0 || key == "reserved";
}

// Converts one text to the code page and checks its characters.
bool ConvertText(Checker& c, const IniEntry& e, std::string* out) {
  std::string problem;
  if (!Utf8ToWindows1252(e.value, out, &problem)) {
    c.At(e.line, e.key, "%s", problem.c_str());
    return false;
  }
  for (unsigned char ch : *out) {
    if (ch == '\n' && MayBreakLines(e.key)) continue;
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

// The folder part of path ("." when it has none).
std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

constexpr std::size_t kStringKeyCount = sizeof kStringKeys / sizeof kStringKeys[0];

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
    std::fprintf(stderr, "%s: %s: cannot open\n", reporter.program, path.c_str());
    return false;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  int errorLine = 0;
  std::string error;
  if (!ParseIni(ss.str(), ini, &errorLine, &error)) {
    std::fprintf(stderr, "%s: %s:%d: %s\n", reporter.program, path.c_str(), errorLine,
                 error.c_str());
    return false;
  }
  return true;
}

// Takes a key of [product]: id or files, each checked.
void TakeProductKey(Checker& c, const IniEntry& e, const std::string& path, Product* p,
                    ProductKeysSeen* seen) {
  if (e.key == "id") {
    seen->id = true;
    p->id = e.value;
    bool ok = e.value.size() == 11;
    for (unsigned char ch : e.value) ok = ok && ch >= 0x20 && ch < 0x7F;
    if (!ok) c.At(e.line, "id", "'%s' is not 11 printable ASCII characters",
                  Printable(e.value).c_str());
  } else if (e.key == "files") {
    seen->files = true;
    p->filesDir = e.value.empty() || e.value[0] == '/' ? e.value
                                                       : FolderOf(path) + "/" + e.value;
    struct stat st;
    if (e.value.empty() || stat(p->filesDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      c.At(e.line, "files", "'%s' is not a folder", p->filesDir.c_str());
      p->filesDir.clear();
    }
  } else {
    c.At(e.line, e.key, "unknown key in [product] (expected id and files)");
  }
}

// Takes a key of [strings]: its text, converted, goes to its role; the two
// button labels are kept apart until both are known.
void TakeStringKey(Checker& c, const IniEntry& e, Product* p, ProductKeysSeen* seen) {
  std::size_t k = 0;
  while (k < kStringKeyCount && e.key != kStringKeys[k].key) ++k;
  if (k == kStringKeyCount) {
    c.At(e.line, e.key, "unknown key in [strings]");
    return;
  }
  seen->strings[k] = true;
  std::string text;
  if (!ConvertText(c, e, &text)) return;
  int role = kStringKeys[k].role;
  if (e.key == "button.ok") {
    seen->okLabel = text;
    p->line[role] = e.line;
  } else if (e.key == "button.cancel") {
    seen->cancelLabel = text;
    p->cancelLine = e.line;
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
    p->winIcon = e.value[0] == '/' ? e.value : FolderOf(path) + "/" + e.value;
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
  if (!ConvertText(c, e, &text)) return;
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

}  // namespace

// Reads a product file into p and checks every key and text in one run;
// false when anything is wrong (each problem has been named).
bool LoadProduct(const std::string& path, Product* p, const ProductReporter& reporter) {
  Checker c;
  c.file = path;
  c.reporter = reporter;
  p->path = path;
  IniFile ini;
  if (!ReadProductFile(path, &ini, reporter)) return false;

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
  if (!seen.id) c.At(0, "id", "missing in [product]");
  if (!seen.files) c.At(0, "files", "missing in [product]");
  for (std::size_t k = 0; k < kStringKeyCount; ++k)
    if (!seen.strings[k]) c.At(0, kStringKeys[k].key, "missing in [strings]");
  p->text[S_BUTTONS] = seen.okLabel + "\n" + seen.cancelLabel;
  // The limits of every text that was given and read are checked in the
  // same run, so one run names every problem.
  std::set<std::string> shipped;
  bool listed = !p->filesDir.empty() && FilesOfFolder(p->filesDir, &shipped);
  c.givenOnly = true;
  CheckStrings(c, *p, listed ? &shipped : nullptr);
  return c.problems == 0;
}

const char* ProductStringKey(int role) {
  for (const StringKey& k : kStringKeys)
    if (k.role == role) return k.key;
  return "";
}
