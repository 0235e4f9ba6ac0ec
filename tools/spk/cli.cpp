#include "tools/spk/cli.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "win16/dos.h"

void SpkError(const char* format, ...) {
  std::fputs("spk: ", stderr);
  va_list ap;
  va_start(ap, format);
  std::vfprintf(stderr, format, ap);
  va_end(ap);
  std::fputc('\n', stderr);
}

bool DescriptorsExhausted(int err) {
  if (err == EMFILE || err == ENFILE) return true;
  int fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    close(fd);
    return false;
  }
  return errno == EMFILE || errno == ENFILE;
}

const char* DosErrorText(int code) {
  switch (code) {
    case DOSERR_FILE_NOT_FOUND: return "file not found";
    case DOSERR_PATH_NOT_FOUND: return "path not found";
    case DOSERR_TOO_MANY_OPEN: return SPK_TOO_MANY_OPEN;
    case DOSERR_OUT_OF_MEMORY: return "out of memory";
    case DOSERR_ACCESS_DENIED: return "access denied (read-only, a directory or a link)";
    case DOSERR_INVALID_NAME: return "not a valid DOS name";
    case DOSERR_DISK_FULL: return "disk full";
    case DOSERR_WRITE_FAULT: return "write fault";
    default: return "DOS error";
  }
}

bool ParsedArgs::Has(const std::string& name) const {
  for (const auto& o : options)
    if (o.first == name) return true;
  return false;
}

std::string ParsedArgs::Value(const std::string& name, const std::string& fallback) const {
  std::string v = fallback;
  for (const auto& o : options)
    if (o.first == name) v = o.second;
  return v;
}

std::vector<std::string> ParsedArgs::Values(const std::string& name) const {
  std::vector<std::string> values;
  for (const auto& o : options)
    if (o.first == name) values.push_back(o.second);
  return values;
}

// The name an option is looked up by: its letter when it has one (so "-q"
// and "--quiet" are one option), else its long name.
static std::string KeyOf(const OptionSpec& s) {
  if (s.shortName != 0) return std::string(1, s.shortName);
  return s.longName;
}

// Takes one long option ("--name" or "--name=value"), its value from the
// next argument when it needs one. False after a message.
static bool TakeLongOption(const char* mode, int argc, char** argv, int* i,
                           const std::vector<OptionSpec>& specs, ParsedArgs* out) {
  std::string name = std::string(argv[*i]).substr(2);
  std::string value;
  std::size_t eq = name.find('=');
  bool haveValue = eq != std::string::npos;
  if (haveValue) {
    value = name.substr(eq + 1);
    name = name.substr(0, eq);
  }
  const OptionSpec* spec = nullptr;
  for (const OptionSpec& s : specs)
    if (s.longName[0] != '\0' && name == s.longName) spec = &s;
  if (spec == nullptr) {
    UsageError(mode, "unknown option '--%s'", name.c_str());
    return false;
  }
  if (haveValue && !spec->takesValue) {
    UsageError(mode, "option '--%s' takes no value", name.c_str());
    return false;
  }
  if (spec->takesValue && !haveValue) {
    if (*i + 1 >= argc) {
      UsageError(mode, "option '--%s' needs a value", name.c_str());
      return false;
    }
    value = argv[++*i];
  }
  out->options.emplace_back(KeyOf(*spec), value);
  return true;
}

// Takes a group of short options, as getopt does: "-qk" is "-q -k", and an
// option that takes a value takes the rest of the group ("-dout") or else
// the next argument ("-kd out"). False after a message.
static bool TakeShortOptions(const char* mode, int argc, char** argv, int* i,
                             const std::vector<OptionSpec>& specs, ParsedArgs* out) {
  std::string group = argv[*i];
  for (std::size_t k = 1; k < group.size(); ++k) {
    char letter = group[k];
    if (letter == 'h') {
      out->help = true;
      continue;
    }
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& s : specs)
      if (s.shortName != 0 && letter == s.shortName) spec = &s;
    if (spec == nullptr) {
      std::string shown = Printable(std::string(1, letter));
      if (group.size() > 2)
        UsageError(mode, "unknown option '-%s' (in '%s')", shown.c_str(), Printable(group).c_str());
      else
        UsageError(mode, "unknown option '-%s'", shown.c_str());
      return false;
    }
    if (!spec->takesValue) {
      out->options.emplace_back(KeyOf(*spec), "");
      continue;
    }
    std::string value;
    if (k + 1 < group.size()) {
      value = group.substr(k + 1);
    } else if (*i + 1 < argc) {
      value = argv[++*i];
    } else {
      UsageError(mode, "option '-%c' needs a value", letter);
      return false;
    }
    out->options.emplace_back(KeyOf(*spec), value);
    return true;
  }
  return true;
}

bool ParseArgs(const char* mode, int argc, char** argv, const std::vector<OptionSpec>& specs,
               ParsedArgs* out) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      out->operands.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    if (a == "--help") {
      out->help = true;
      continue;
    }
    bool ok = a[1] == '-' ? TakeLongOption(mode, argc, argv, &i, specs, out)
                          : TakeShortOptions(mode, argc, argv, &i, specs, out);
    if (!ok) return false;
  }
  return true;
}

int UsageError(const char* mode, const char* format, ...) {
  std::fprintf(stderr, "spk: %s: ", mode);
  va_list ap;
  va_start(ap, format);
  std::vfprintf(stderr, format, ap);
  va_end(ap);
  std::fprintf(stderr, "\nTry 'spk %s --help'.\n", mode);
  return SPK_EXIT_ERROR;
}

bool StdoutIsStderr() {
  struct stat out, err;
  if (fstat(1, &out) != 0 || fstat(2, &err) != 0) return false;
  return out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}
