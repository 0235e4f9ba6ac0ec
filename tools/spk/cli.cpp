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

std::string Printable(const std::string& text) {
  std::string out;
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

// The name an option is looked up by: its long name, else its letter.
static std::string KeyOf(const OptionSpec& s) {
  if (s.longName[0] != '\0') return s.longName;
  return std::string(1, s.shortName);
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
    if (a == "-h" || a == "--help") {
      out->help = true;
      continue;
    }
    const OptionSpec* spec = nullptr;
    std::string value;
    bool haveValue = false;
    if (a[1] == '-') {
      std::string name = a.substr(2);
      std::size_t eq = name.find('=');
      if (eq != std::string::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
        haveValue = true;
      }
      for (const OptionSpec& s : specs)
        if (name == s.longName) spec = &s;
      if (spec == nullptr) {
        UsageError(mode, "unknown option '--%s'", name.c_str());
        return false;
      }
      if (haveValue && !spec->takesValue) {
        UsageError(mode, "option '--%s' takes no value", name.c_str());
        return false;
      }
    } else {
      for (const OptionSpec& s : specs)
        if (a[1] == s.shortName && s.shortName != 0) spec = &s;
      if (spec == nullptr) {
        UsageError(mode, "unknown option '-%c'", a[1]);
        return false;
      }
      if (a.size() > 2) {
        if (!spec->takesValue) {
          UsageError(mode, "option '-%c' takes no value", a[1]);
          return false;
        }
        value = a.substr(2);
        haveValue = true;
      }
    }
    if (spec->takesValue && !haveValue) {
      if (i + 1 >= argc) {
        UsageError(mode, "option '%s' needs a value", a.c_str());
        return false;
      }
      value = argv[++i];
    }
    out->options.emplace_back(KeyOf(*spec), value);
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
