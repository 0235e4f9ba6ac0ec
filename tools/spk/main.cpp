// spk, the package tool: one mode per run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <cstring>
#include <new>

#include "base/alloc.h"
#include "tools/spk/cli.h"
#include "tools/spk/modes.h"
#include "tools/spk/tempfile.h"
#include "win16/exhausted.h"

static const char kHelp[] =
    "Usage: spk MODE [OPTION]... ARGUMENT...\n"
    "The package tool: packages of stored files and self-extracting installers.\n"
    "\n"
    "Modes:\n"
    "  create   write a package from files      spk create PACKAGE FILE...\n"
    "  list     list a package or installer      spk list FILE\n"
    "  test     check every entry's CRC          spk test FILE\n"
    "  extract  extract as the installer does    spk extract FILE [-d DIR]\n"
    "  attach   append a package to a program    spk attach STUB PACKAGE -o OUT\n"
    "  strings  setup strings from a product     spk strings PRODUCT.ini -o FILE.cpp\n"
    "\n"
    "'spk MODE --help' describes a mode; 'man spk' describes them all.\n"
    "'spk --version' prints the version.\n"
    "Exit status: 0 success, 1 a damaged package or a foreign product identifier,\n"
    "2 a usage, I/O or validation error, or memory that ran out.\n";

// Runs the mode named by the first argument.
static int RunMode(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kHelp, stderr);
    return SPK_EXIT_ERROR;
  }
  const char* mode = argv[1];
  if (std::strcmp(mode, "--help") == 0 || std::strcmp(mode, "-h") == 0 ||
      std::strcmp(mode, "help") == 0) {
    std::fputs(kHelp, stdout);
    return SPK_EXIT_OK;
  }
  if (std::strcmp(mode, "--version") == 0 || std::strcmp(mode, "-V") == 0) {
    std::printf("spk (INS) %s\n", SPK_VERSION);
    return SPK_EXIT_OK;
  }
  static const struct {
    const char* name;
    int (*run)(int, char**);
  } kModes[] = {
      {"create", RunCreate}, {"list", RunList},     {"test", RunTest},
      {"extract", RunExtract}, {"attach", RunAttach}, {"strings", RunStrings},
  };
  for (const auto& m : kModes)
    if (std::strcmp(mode, m.name) == 0) return m.run(argc - 1, argv + 1);
  SpkError("unknown mode '%s'; try 'spk --help'", mode);
  return SPK_EXIT_ERROR;
}

// The package code's allocations end the program through this when memory
// runs out; here that unwinds to main, which says so.
[[noreturn]] static void OutOfMemory(int) {
  std::fputc('\n', stderr);
  throw std::bad_alloc();
}

// Where the run would end by std::terminate. With so little memory that the
// C++ runtime could not set aside its reserve for exceptions at start-up, an
// allocation that fails cannot even throw: that is memory that ran out, said
// as such. Any other end by terminate stays what it was.
static std::terminate_handler gDefaultTerminate;
[[noreturn]] static void OnTerminate() {
  void* probe = std::malloc(4096);
  if (probe == nullptr) {
    static const char kText[] = "spk: out of memory\n";
    ssize_t ignored = write(2, kText, sizeof kText - 1);
    (void)ignored;
    TempOutputRemovePending();
    _exit(SPK_EXIT_ERROR);
  }
  std::free(probe);
  gDefaultTerminate();
  std::abort();
}

int main(int argc, char** argv) {
  gDefaultTerminate = std::set_terminate(OnTerminate);
  AllocExitProc = OutOfMemory;
  try {
    return RunMode(argc, argv);
  } catch (...) {
    // No output is left half-written under its name: a temporary file in
    // progress is deleted.
    TempOutputRemovePending();
    char text[WIN16_FAILURE_TEXT];
    SpkError("%s", Win16DescribeFailure(text, sizeof text));
    return SPK_EXIT_ERROR;
  }
}
