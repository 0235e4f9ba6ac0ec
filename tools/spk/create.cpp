// spk create: writes a separate package, one entry per file in the order
// given, each named by its base name in upper case.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "package/format.h"
#include "package/outputs.h"
#include "tools/product/names.h"
#include "tools/product/shipped.h"
#include "tools/spk/cli.h"
#include "tools/spk/dosdate.h"
#include "tools/spk/members.h"
#include "tools/spk/modes.h"
#include "tools/spk/pkgwriter.h"
#include "tools/spk/progress.h"

static const char kCreateHelp[] =
    "Usage: spk create [-C DIR] [--id ID] [--date YYYY-MM-DDTHH:MM:SS]\n"
    "                  [--exclude PATTERN]... [-q|-v] PACKAGE FILE|DIR...\n"
    "Write a separate package holding FILE... in the order given. Each entry is\n"
    "named by its file's base name in upper case, which must be a DOS 8.3 name.\n"
    "A DIR stands for the files it holds, in name order: a package is one flat\n"
    "folder, so a subfolder in it is an error that names it. PACKAGE '-' writes\n"
    "the package to standard output (a file or a pipe, not a terminal).\n"
    "\n"
    "  -C DIR             take relative FILE names from DIR (PACKAGE stays where\n"
    "                     it is)\n"
    "  --id ID            the 11-character product identifier (default VANTROQ4826)\n"
    "  --date D           store this date and time (YYYY-MM-DDTHH:MM:SS) for every\n"
    "                     file\n"
    "  --exclude PATTERN  leave out every file, or subfolder of a DIR, whose base\n"
    "                     name matches PATTERN: a name or DOS wildcards (* and ?),\n"
    "                     without regard to case; may be given again\n"
    "  -q, --quiet        print nothing but errors (no warnings on dates)\n"
    "  -v, --verbose      print each entry as it is added: name, size, file (on\n"
    "                     stderr when the package goes to standard output)\n"
    "\n"
    "Dates: --date if given, else SOURCE_DATE_EPOCH (seconds since 1970, taken\n"
    "in UTC) when set, else each file's modification time in local time.\n"
    "The package appears only when it is complete: on an error nothing is left.\n"
    "On standard output it goes out as it is written: each file is read twice,\n"
    "for its CRC and then for its data, and an error cuts the package short.\n"
    "Exit status: 0 written, 2 usage, I/O or validation error.\n";

namespace {

// The date source of a run.
enum class DateSource { Option, Epoch, FileTime };

// One file to add. With -C, path has the folder in front while arg keeps what the user typed, so
// messages show the familiar name and system calls use the real one.
struct InputEntry {
  std::string path;  // as opened
  std::string arg;   // as named on the command line
  std::string name;  // the entry name
  // Unset until CheckInputs fills it; the later comparisons and the progress total depend on it.
  struct stat st;
};

struct CreateProgress {
  ProgressBar* bar;
  std::uint64_t before;
  const std::string* name;
  int verbosity;  // -1 quiet, 1 verbose
  std::FILE* listing;  // where -v lists the entries
  const Reporter* say;  // the mode's: a warning on a file's date is said as it is added
};

// Moves the bar on within the file being added.
void OnBytes(std::uint64_t bytes, void* context) {
  auto* p = static_cast<CreateProgress*>(context);
  p->bar->Update(p->before + bytes, *p->name);
}

// Whether a file is still the one it was: the same file, size and time.
bool SameFileState(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Reads SOURCE_DATE_EPOCH: a failure when it is set but not a number of
// seconds.
Status EpochFromEnvironment(bool* set, std::time_t* epoch) {
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  *set = text != nullptr && text[0] != '\0';
  if (!*set) return {};
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || v < 0 || text[0] < '0' || text[0] > '9')
    return ErrorAt("", Text("SOURCE_DATE_EPOCH='%s' is not a number of seconds", text));
  *epoch = static_cast<std::time_t>(v);
  return {};
}

// Whether --exclude leaves out the file or folder of this base name.
bool Excluded(const std::vector<std::string>& patterns, const std::string& base) {
  for (const std::string& p : patterns)
    if (DosWildcardMatch(p, base)) return true;
  return false;
}

// The last part of a path as named ("docs/" gives "docs").
std::string BaseOf(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether --exclude (the patterns at context) leaves out a folder's name.
bool ExcludedFromFolder(const std::string& hostName, const void* context) {
  return Excluded(*static_cast<const std::vector<std::string>*>(context), hostName);
}

// Puts the files of a DIR operand in its place, listed by the one rule of a
// product's shipped files (tools/product/shipped.h), less those --exclude
// leaves out: what a package cannot hold is an error that names it.
std::vector<Failure> ExpandFolders(std::vector<InputEntry>* inputs,
                                   const std::vector<std::string>& excludes) {
  std::vector<Failure> failures;
  std::vector<InputEntry> out;
  for (InputEntry& in : *inputs) {
    struct stat st;
    if (stat(in.path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      out.push_back(in);
      continue;
    }
    std::vector<ShippedFile> files;
    std::vector<ShippedProblem> problems;
    ListShippedFiles(in.path, &files, &problems, ExcludedFromFolder, &excludes);
    std::string sep = !in.arg.empty() && in.arg.back() == '/' ? "" : "/";
    for (const ShippedProblem& p : problems)
      failures.push_back(
          ErrorAt(Printable(p.hostName.empty() ? in.arg : in.arg + sep + p.hostName), p.what));
    for (const ShippedFile& f : files) {
      InputEntry file;
      file.arg = in.arg + sep + f.hostName;
      file.path = f.path;
      file.name = f.dosName;
      out.push_back(file);
    }
  }
  *inputs = out;
  return failures;
}

// Checks every input before anything is written: names, types, sizes. An
// error for each problem found.
std::vector<Failure> InputProblems(std::vector<InputEntry>* inputs) {
  std::vector<Failure> problems;
  std::uint64_t total = PACKAGE_HEADER_SIZE;
  for (std::size_t i = 0; i < inputs->size(); ++i) {
    InputEntry& in = (*inputs)[i];
    const std::string& arg = in.arg;
    // What is not there is said first: its name is the user's typing.
    if (stat(in.path.c_str(), &in.st) != 0) {
      problems.push_back(
          ErrorAt(arg, errno == ENOENT ? "no such file or folder" : std::strerror(errno)));
      continue;
    }
    std::string problem = EntryNameProblem(in.name);
    if (!problem.empty()) {
      problems.push_back(ErrorAt(arg, problem));
      continue;
    }
    for (std::size_t j = 0; j < i; ++j) {
      if ((*inputs)[j].name == in.name)
        problems.push_back(
            ErrorAt(arg, "entry " + in.name + " is already taken by " + (*inputs)[j].arg));
    }
    if (!S_ISREG(in.st.st_mode)) {
      problems.push_back(ErrorAt(arg, "not a regular file"));
      continue;
    }
    std::uint64_t size = static_cast<std::uint64_t>(in.st.st_size);
    if (size > PACKAGE_MAX_BYTES) {
      problems.push_back(ErrorAt(
          arg, std::to_string(size) + " bytes, larger than a package entry can hold (4294967295)"));
      continue;
    }
    total += PACKAGE_ENTRY_SIZE + size;
  }
  if (problems.empty() && inputs->size() > PACKAGE_MAX_ENTRIES)
    problems.push_back(ErrorAt(
        "", std::to_string(inputs->size()) + " files, more than a package holds (65535)"));
  if (problems.empty() && total > PACKAGE_MAX_BYTES)
    problems.push_back(ErrorAt("", "the package would have " + std::to_string(total) +
                                       " bytes, more than 4294967295 (its offsets are 32-bit)"));
  return problems;
}

// Adds one file to the package.
Status AddInput(PackageWriter* writer, const InputEntry& in, DateSource source, DosStamp fixed,
                std::time_t epoch, CreateProgress* progress) {
  const std::string& arg = in.arg;
  FileDescriptor file(open(in.path.c_str(), O_RDONLY | O_CLOEXEC));
  int fd = file.get();
  struct stat before;
  if (fd < 0 || fstat(fd, &before) != 0)
    return ErrorAt(arg, std::string("cannot open: ") + std::strerror(errno));
  if (!SameFileState(before, in.st))
    return ErrorAt(arg, "the file changed while the package was written");

  DosStamp stamp = fixed;
  bool clamped = false;
  if (source != DateSource::Option &&
      !DosStampFromTime(source == DateSource::Epoch ? epoch : before.st_mtim.tv_sec,
                        source == DateSource::Epoch, &stamp, &clamped))
    return ErrorAt(arg, "its date cannot be converted");
  if (clamped && progress->verbosity >= 0)
    progress->say->Say(arg, "warning: its date lies outside 1980 to 2107; stored as " +
                                FormatDosDate(stamp.date) + " " + FormatDosTime(stamp.time));

  std::string error;
  progress->name = &in.name;
  bool ok = PackageWriterAdd(writer, in.name.c_str(), stamp, fd,
                             static_cast<std::uint64_t>(before.st_size), OnBytes, progress,
                             &error);
  struct stat after;
  if (ok && (fstat(fd, &after) != 0 || !SameFileState(before, after) ||
             after.st_ctim.tv_sec != before.st_ctim.tv_sec ||
             after.st_ctim.tv_nsec != before.st_ctim.tv_nsec)) {
    ok = false;
    error = "the file changed while it was read";
  }
  if (!ok) return ErrorAt(arg, error);
  if (progress->verbosity > 0) {
    progress->bar->Clear();
    std::fprintf(progress->listing, "%-12s  %10lld  %s\n", in.name.c_str(),
                 static_cast<long long>(before.st_size), Printable(in.arg).c_str());
    std::fflush(progress->listing);
  }
  progress->before += static_cast<std::uint64_t>(before.st_size);
  return {};
}

// Where the entries' dates come from: --date, else SOURCE_DATE_EPOCH, else
// each file's time.
Status ChooseDates(const ParsedArgs& args, DateSource* source, DosStamp* fixed,
                   std::time_t* epoch) {
  *source = DateSource::FileTime;
  if (args.Has("date")) {
    std::string problem;
    if (!ParseDosStamp(args.Value("date"), fixed, &problem))
      return UsageFailure("--date '%s': %s", args.Value("date").c_str(), problem.c_str());
    *source = DateSource::Option;
    return {};
  }
  bool set = false;
  Status read = EpochFromEnvironment(&set, epoch);
  if (read.ok() && set) *source = DateSource::Epoch;
  return read;
}

// The FILE operands, each found in -C's folder when given and named by its
// base name, less those --exclude leaves out.
std::vector<InputEntry> InputsOf(const ParsedArgs& args) {
  std::string dir = args.Value("C");
  std::vector<std::string> excludes = args.Values("exclude");
  std::vector<InputEntry> inputs;
  for (std::size_t i = 1; i < args.operands.size(); ++i) {
    if (Excluded(excludes, BaseOf(args.operands[i]))) continue;
    InputEntry in;
    in.arg = args.operands[i];
    in.path = !dir.empty() && in.arg[0] != '/' ? dir + "/" + in.arg : in.arg;
    in.name = DosNameOfBase(in.arg);
    inputs.push_back(in);
  }
  return inputs;
}

// An error for each FILE that is the package being written. An older package of the same name among
// the files (a folder that holds the package, made again) would go into the new one, and a FILE
// named as the package would be replaced by it.
std::vector<Failure> PackageAmongInputs(const std::string& packagePath,
                                        const std::vector<InputEntry>& inputs) {
  std::vector<Failure> found;
  struct stat existing;
  // Standard output may be redirected into one of the files.
  if ((packagePath == "-" ? fstat(1, &existing) : stat(packagePath.c_str(), &existing)) != 0)
    return found;
  for (const InputEntry& in : inputs)
    if (in.st.st_dev == existing.st_dev && in.st.st_ino == existing.st_ino)
      found.push_back(ErrorAt(Printable(in.arg),
                              "the package being written cannot be one of its own files"));
  return found;
}

}  // namespace

// Writes a package of the given files (a folder stands for its files),
// whole or not at all.
int RunCreate(int argc, char** argv) {
  Reporter say({"spk", "create"}, "create: ");
  ParsedArgs args;
  Status parsed = ParseCommandLine(
      argc, argv, {{'C', "", true}, {0, "id", true}, {0, "date", true}, {0, "exclude", true}},
      &args);
  if (!parsed.ok()) return say.Finish(parsed);
  if (args.help) {
    std::fputs(kCreateHelp, stdout);
    return SPK_EXIT_OK;
  }
  if (args.operands.size() < 2) return say.Usage("expected PACKAGE and FILE...");

  std::string id = args.Value("id", "VANTROQ4826");
  static_assert(PACKAGE_PRODUCT_ID_SIZE == 11, "the product id rule of tools/product/names.h");
  std::string idProblem = ProductIdProblem(id);
  if (!idProblem.empty()) return say.Usage("--id: %s", idProblem.c_str());

  DateSource source;
  DosStamp fixed = {0, 0};
  std::time_t epoch = 0;
  Status dated = ChooseDates(args, &source, &fixed, &epoch);
  if (!dated.ok()) return say.Finish(dated);

  // "-" is standard output, as for tar; a file named "-" is "./-". A
  // package is no text for a terminal.
  const std::string& packagePath = args.operands[0];
  bool toStdout = packagePath == "-";
  if (toStdout && isatty(1))
    return say.Usage("standard output is a terminal: send the package to a file or a pipe, or "
                     "name a PACKAGE");

  std::vector<InputEntry> inputs = InputsOf(args);
  if (say.SayAll(ExpandFolders(&inputs, args.Values("exclude"))) > 0) return SPK_EXIT_ERROR;
  if (say.SayAll(InputProblems(&inputs)) > 0) return SPK_EXIT_ERROR;
  if (inputs.empty())
    return say.Usage("%s", args.Has("exclude")
                               ? "no files to add: the folders are empty or --exclude leaves "
                                 "every file out"
                               : "no files to add: the folders are empty");

  if (say.SayAll(PackageAmongInputs(packagePath, inputs)) > 0) return SPK_EXIT_ERROR;
  const std::string label = toStdout ? "(standard output)" : packagePath;
  // Abandoned on every way out but its finish.
  PackageWriter writer;
  std::string error;
  auto count = static_cast<std::uint16_t>(inputs.size());
  bool opened = toStdout ? PackageWriterOpenStream(&writer, 1, id.c_str(), count, &error)
                         : PackageWriterOpen(&writer, packagePath, id.c_str(), &error);
  if (!opened) return say.Finish(ErrorAt(label, error));
  std::uint64_t total = 0;
  for (const InputEntry& in : inputs) total += static_cast<std::uint64_t>(in.st.st_size);
  ProgressBar bar("adding", total);
  say.SetBar(&bar);
  CreateProgress progress = {&bar, 0, nullptr, args.common.verbosity(),
                             toStdout ? stderr : stdout, &say};
  for (const InputEntry& in : inputs) {
    Status added = AddInput(&writer, in, source, fixed, epoch, &progress);
    if (!added.ok()) {
      say.Say(added.failure());
      if (toStdout) say.Say(label, "the package is cut short");
      return SPK_EXIT_ERROR;
    }
  }
  bar.Finish();
  if (!PackageWriterFinish(&writer, &error)) return say.Finish(ErrorAt(label, error));
  return SPK_EXIT_OK;
}
