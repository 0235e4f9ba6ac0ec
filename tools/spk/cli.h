// What every mode of spk (and insfit) shares: exit codes, the failures
// helpers hand back and the reporter that prints them, printable names, and
// a small option parser in the manner of getopt_long (options may come
// before, between or after the operands, short ones grouped as in "-qk";
// "--" ends them).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/product/names.h"

#define SPK_EXIT_OK 0
#define SPK_EXIT_DAMAGED 1  // a damaged package or a foreign product identifier
#define SPK_EXIT_ERROR 2    // usage, I/O and validation errors

// Writes "spk: " and the formatted text and a line end to stderr (for a
// mode's entry point; a helper hands back a Failure instead).
void SpkError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Whether a failed open (of a file, a folder, a drive's mount) failed because
// no file descriptor was left: err, the errno value right after the failure,
// is EMFILE or ENFILE, or, for a layer that does not keep errno, no
// descriptor can be opened now either.
bool DescriptorsExhausted(int err);
// The phrase for that case, for messages.
#define SPK_TOO_MANY_OPEN "too many files are open"

// What a DOS error code means, as a phrase for messages.
const char* DosErrorText(int code);

// Printable (tools/product/names.h) shows a name with every byte outside
// printable ASCII as \xHH, so hostile names cannot drive the terminal.

// What went wrong, as a helper hands it back to its mode: the file it
// concerns ("" for none), the problem, and the exit status it calls for. A
// usage failure is a mistake in the command line, said with a pointer at
// --help. Helpers never print it: the mode's entry point does, through its
// Reporter, and chooses the exit status.
struct Failure {
  std::string file;
  std::string problem;
  int status = SPK_EXIT_ERROR;
  bool usage = false;
};

// A helper's answer: nothing wrong, or a failure.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Failure failure) : failed_(true), failure_(std::move(failure)) {}  // NOLINT: implicit
  bool ok() const { return !failed_; }
  const Failure& failure() const { return failure_; }

 private:
  bool failed_ = false;
  Failure failure_;
};

// The text a printf format makes of its arguments.
std::string Text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// An I/O or validation error, a damaged package, a usage error.
Failure ErrorAt(std::string file, std::string problem);
Failure DamageAt(std::string file, std::string problem);
Failure UsageFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The program and the mode a command line belongs to, for its messages:
// "spk: list: ..." and "Try 'spk list --help'.", or for a program without
// modes (mode nullptr) "insfit: ..." and "Try 'insfit --help'.".
struct Command {
  const char* program;
  const char* mode;
};

class ProgressBar;

// How a mode's entry point speaks. It prints the failures its helpers hand
// back and the lines a mode streams as it goes (a damaged entry named during
// --keep-going, say): helpers that stream are handed the reporter, which
// wipes the progress bar, when one shows, before each line. Problems read
// "PROGRAM: [PREFIX][FILE: ]PROBLEM" on stderr, where PREFIX is the mode's
// own ("create: " in spk create) or nothing.
class Reporter {
 public:
  explicit Reporter(Command command, const char* prefix = "")
      : command_(command), prefix_(prefix) {}
  void SetBar(ProgressBar* bar) { bar_ = bar; }
  const Command& command() const { return command_; }

  // Prints a failure (a usage failure with the pointer at --help).
  void Say(const Failure& failure) const;
  void Say(const std::string& file, const std::string& problem) const;
  // Prints each failure in turn; their number.
  int SayAll(const std::vector<Failure>& failures) const;
  // Prints the failure of status, if any; the exit status it calls for.
  int Finish(const Status& status) const;
  // Prints a usage failure; SPK_EXIT_ERROR.
  int Usage(const char* format, ...) const __attribute__((format(printf, 2, 3)));

 private:
  Command command_;
  const char* prefix_;
  ProgressBar* bar_ = nullptr;
};

// One option a mode accepts: its short letter (0 for none), its long name
// ("" for none) and whether it takes a value.
struct OptionSpec {
  char shortName;
  const char* longName;
  bool takesValue;
};

// -q/--quiet and -v/--verbose, which every mode of spk and insfit takes:
// the parser knows them without being told (-v given twice, as in -vv, is
// -v: there is one level of detail; -q with -v is a usage error).
inline constexpr OptionSpec kQuietOption = {'q', "quiet", false};
inline constexpr OptionSpec kVerboseOption = {'v', "verbose", false};

// What -q and -v asked for.
struct CommonOptions {
  bool quiet = false;
  bool verbose = false;
  // -1 quiet, 0 neither, 1 verbose.
  int verbosity() const { return quiet ? -1 : verbose ? 1 : 0; }
};

// The parsed command line of one mode.
struct ParsedArgs {
  std::vector<std::string> operands;
  // Options in the order given, each as its short letter (or its long name
  // when it has none) and its value; -q and -v among them.
  std::vector<std::pair<std::string, std::string>> options;
  bool help = false;
  CommonOptions common;

  bool Has(const std::string& name) const;
  // The last value given for the option, or fallback.
  std::string Value(const std::string& name, const std::string& fallback = "") const;
  // Every value given for the option, in order.
  std::vector<std::string> Values(const std::string& name) const;
};

// Parses argv[1..argc-1] of a mode. -h and --help set help; -q and -v are
// taken as well as specs. An option with both a letter and a long name is
// looked up by its letter. A usage failure for an unknown option, a missing
// value, or -q with -v (unless help is asked for).
Status ParseCommandLine(int argc, char** argv, const std::vector<OptionSpec>& specs,
                        ParsedArgs* out);

// ParseCommandLine for a mode of spk that prints its usage failure itself:
// false after it.
bool ParseArgs(const char* mode, int argc, char** argv, const std::vector<OptionSpec>& specs,
               ParsedArgs* out);

// Prints "spk: MODE: message" and "Try 'spk MODE --help'." and returns
// SPK_EXIT_ERROR.
int UsageError(const char* mode, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Whether standard output and standard error are one and the same file (a
// terminal both write to, or one file both are redirected into): what a
// mode prints on the one then need not be said again on the other.
bool StdoutIsStderr();
