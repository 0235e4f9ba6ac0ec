// What every mode of spk shares: exit codes, messages on stderr, printable
// names, and a small option parser in the manner of getopt_long (options may
// come before, between or after the operands, short ones grouped as in
// "-qk"; "--" ends them).
#pragma once

#include <string>
#include <vector>

#include "tools/product/names.h"

#define SPK_EXIT_OK 0
#define SPK_EXIT_DAMAGED 1  // a damaged package or a foreign product identifier
#define SPK_EXIT_ERROR 2    // usage, I/O and validation errors

// Writes "spk: " and the formatted text and a line end to stderr.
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

// One option a mode accepts: its short letter (0 for none), its long name
// ("" for none) and whether it takes a value.
struct OptionSpec {
  char shortName;
  const char* longName;
  bool takesValue;
};

// -q/--quiet and -v/--verbose, which every mode takes (-v given twice, as
// in -vv, is -v: there is one level of detail).
inline constexpr OptionSpec kQuietOption = {'q', "quiet", false};
inline constexpr OptionSpec kVerboseOption = {'v', "verbose", false};

// The parsed command line of one mode.
struct ParsedArgs {
  std::vector<std::string> operands;
  // Options in the order given, each as its short letter (or its long name
  // when it has none) and its value.
  std::vector<std::pair<std::string, std::string>> options;
  bool help = false;

  bool Has(const std::string& name) const;
  // The last value given for the option, or fallback.
  std::string Value(const std::string& name, const std::string& fallback = "") const;
  // Every value given for the option, in order.
  std::vector<std::string> Values(const std::string& name) const;
};

// Parses argv[1..argc-1] of a mode. -h and --help set help. An option with
// both a letter and a long name is looked up by its letter. Returns false
// (after a message naming the mode) for an unknown option or a missing value.
bool ParseArgs(const char* mode, int argc, char** argv, const std::vector<OptionSpec>& specs,
               ParsedArgs* out);

// Prints "spk: MODE: message" and "Try 'spk MODE --help'." and returns
// SPK_EXIT_ERROR.
int UsageError(const char* mode, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Whether standard output and standard error are one and the same file (a
// terminal both write to, or one file both are redirected into): what a
// mode prints on the one then need not be said again on the other.
bool StdoutIsStderr();
