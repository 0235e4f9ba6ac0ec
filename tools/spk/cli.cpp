#include "tools/spk/cli.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "tools/spk/progress.h"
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
  // Given -o a -o b, the result is b. An option given with an empty value yields that empty value,
  // not fallback.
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

Failure ErrorAt(std::string file, std::string problem) {
  return Failure{std::move(file), std::move(problem), SPK_EXIT_ERROR, false};
}

Failure DamageAt(std::string file, std::string problem) {
  return Failure{std::move(file), std::move(problem), SPK_EXIT_DAMAGED, false};
}

// The text of a printf format and its arguments.
static std::string Formatted(const char* format, va_list ap) {
  va_list again;
  va_copy(again, ap);
  int n = std::vsnprintf(nullptr, 0, format, again);
  va_end(again);
  std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, ap);
  return text;
}

std::string Text(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string text = Formatted(format, ap);
  va_end(ap);
  return text;
}

Failure UsageFailure(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string text = Formatted(format, ap);
  va_end(ap);
  return Failure{"", text, SPK_EXIT_ERROR, true};
}

void Reporter::Say(const Failure& f) const {
  if (bar_ != nullptr) bar_->Clear();
  const char* program = command_.program;
  if (f.usage) {
    if (command_.mode != nullptr)
      std::fprintf(stderr, "%s: %s: %s\nTry '%s %s --help'.\n", program, command_.mode,
                   f.problem.c_str(), program, command_.mode);
    else
      std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program, f.problem.c_str(), program);
    return;
  }
  if (f.file.empty())
    std::fprintf(stderr, "%s: %s%s\n", program, prefix_, f.problem.c_str());
  else
    std::fprintf(stderr, "%s: %s%s: %s\n", program, prefix_, f.file.c_str(), f.problem.c_str());
}

void Reporter::Say(const std::string& file, const std::string& problem) const {
  Say(Failure{file, problem, SPK_EXIT_ERROR, false});
}

int Reporter::SayAll(const std::vector<Failure>& failures) const {
  for (const Failure& f : failures) Say(f);
  return static_cast<int>(failures.size());
}

int Reporter::Finish(const Status& status) const {
  if (status.ok()) return SPK_EXIT_OK;
  Say(status.failure());
  return status.failure().status;
}

int Reporter::Usage(const char* format, ...) const {
  va_list ap;
  va_start(ap, format);
  std::string text = Formatted(format, ap);
  va_end(ap);
  Say(Failure{"", text, SPK_EXIT_ERROR, true});
  return SPK_EXIT_ERROR;
}

// The name an option is looked up by: its letter when it has one (so "-q"
// and "--quiet" are one option), else its long name.
static std::string KeyOf(const OptionSpec& s) {
  if (s.shortName != 0) return std::string(1, s.shortName);
  return s.longName;
}

// Takes one long option ("--name" or "--name=value"), its value from the
// next argument when it needs one.
static Status TakeLongOption(int argc, char** argv, int* i, const std::vector<OptionSpec>& specs,
                             ParsedArgs* out) {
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
  if (spec == nullptr) return UsageFailure("unknown option '--%s'", name.c_str());
  if (haveValue && !spec->takesValue)
    return UsageFailure("option '--%s' takes no value", name.c_str());
  if (spec->takesValue && !haveValue) {
    if (*i + 1 >= argc) return UsageFailure("option '--%s' needs a value", name.c_str());
    value = argv[++*i];
  }
  out->options.emplace_back(KeyOf(*spec), value);
  return {};
}

// Takes a group of short options, as getopt does: "-qk" is "-q -k", and an
// option that takes a value takes the rest of the group ("-dout") or else
// the next argument ("-kd out").
static Status TakeShortOptions(int argc, char** argv, int* i,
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
        return UsageFailure("unknown option '-%s' (in '%s')", shown.c_str(),
                            Printable(group).c_str());
      return UsageFailure("unknown option '-%s'", shown.c_str());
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
      return UsageFailure("option '-%c' needs a value", letter);
    }
    out->options.emplace_back(KeyOf(*spec), value);
    return {};
  }
  return {};
}

Status ParseCommandLine(int argc, char** argv, const std::vector<OptionSpec>& modeSpecs,
                        ParsedArgs* out) {
  std::vector<OptionSpec> specs = modeSpecs;
  specs.push_back(kQuietOption);
  specs.push_back(kVerboseOption);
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
    Status taken = a[1] == '-' ? TakeLongOption(argc, argv, &i, specs, out)
                               : TakeShortOptions(argc, argv, &i, specs, out);
    if (!taken.ok()) return taken;
  }
  out->common.quiet = out->Has("q");
  out->common.verbose = out->Has("v");
  if (!out->help && out->common.quiet && out->common.verbose)
    return UsageFailure("-q and -v exclude each other");
  return {};
}

bool ParseArgs(const char* mode, int argc, char** argv, const std::vector<OptionSpec>& specs,
               ParsedArgs* out) {
  Status parsed = ParseCommandLine(argc, argv, specs, out);
  return Reporter({"spk", mode}).Finish(parsed) == SPK_EXIT_OK;
}

int UsageError(const char* mode, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string text = Formatted(format, ap);
  va_end(ap);
  Reporter({"spk", mode}).Say(Failure{"", text, SPK_EXIT_ERROR, true});
  return SPK_EXIT_ERROR;
}

bool StdoutIsStderr() {
  struct stat out, err;
  // A closed descriptor makes fstat fail, which counts as two different files.
  if (fstat(1, &out) != 0 || fstat(2, &err) != 0) return false;
  return out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}
