// spk test: reads every entry, checks its CRC, and reports each entry and a
// summary. Exit 0 only when every entry is intact and the package whole.
#include <cinttypes>
#include <cstdio>

#include "tools/spk/cli.h"
#include "tools/spk/modes.h"
#include "tools/spk/pkgreader.h"
#include "tools/spk/progress.h"

static const char kTestHelp[] =
    "Usage: spk test [--id ID] FILE\n"
    "Read every entry of a package (or of an installer's package) and check\n"
    "its CRC; print a line per entry and a summary.\n"
    "\n"
    "  --id ID   the package must carry this product identifier\n"
    "\n"
    "Exit status: 0 every entry intact, 1 damaged or foreign package,\n"
    "2 usage or I/O error.\n";

namespace {

struct TestWalk {
  const ReadablePackage* pkg;
  EntryTally tally;
  ProgressBar* bar;
  std::uint32_t damaged = 0;
};

// Moves the bar on within an entry: the entries done, this entry's header
// and the bytes of it read so far.
void OnCopied(const char* name, std::uint32_t bytes, void* context) {
  auto* walk = static_cast<TestWalk*>(context);
  walk->bar->Update(walk->tally.end - walk->pkg->offset + PACKAGE_ENTRY_SIZE + bytes, name);
}

// Prints the entry's line on stdout and, for a damaged entry, a message
// naming the file and the entry on stderr.
void ReportEntry(const ExtractEntryReport* r, void* context) {
  auto* walk = static_cast<TestWalk*>(context);
  TallyEntry(&walk->tally, r);
  walk->bar->Clear();
  std::string name = EntryLabel(r->name);
  char problem[160] = "";
  if (r->copy == COPY_SHORT) {
    std::snprintf(problem, sizeof problem,
                  "truncated: the package ends inside its %" PRIu32 " bytes", r->header->length);
  } else if (!r->crcMatches) {
    std::snprintf(problem, sizeof problem, "CRC mismatch: stored %08" PRIX32 ", computed %08" PRIX32,
                  r->header->crc, r->computedCrc);
  } else if (!EntryNameProblem(r->name).empty()) {
    std::snprintf(problem, sizeof problem, "%s", EntryNameProblem(r->name).c_str());
  } else if (r->outcome == ENTRY_DUPLICATE) {
    std::snprintf(problem, sizeof problem, "%s", kDuplicateProblem);
  }
  std::printf("%-12s  %s\n", name.c_str(), problem[0] ? problem : "OK");
  std::fflush(stdout);
  if (problem[0]) {
    SpkError("%s: %s: %s", walk->pkg->file.c_str(), name.c_str(), problem);
    ++walk->damaged;
  }
  walk->bar->Update(walk->tally.end - walk->pkg->offset, r->name);
}

}  // namespace

int RunTest(int argc, char** argv) {
  ParsedArgs args;
  if (!ParseArgs("test", argc, argv, {{0, "id", true}}, &args)) return SPK_EXIT_ERROR;
  if (args.help) {
    std::fputs(kTestHelp, stdout);
    return SPK_EXIT_OK;
  }
  if (args.operands.size() != 1) return UsageError("test", "expected one FILE");

  ReadablePackage pkg;
  int rc = OpenPackage(args.operands[0], args.Value("id"), &pkg);
  if (rc != SPK_EXIT_OK) {
    ClosePackage(&pkg);
    return rc;
  }

  ProgressBar bar("testing", static_cast<std::uint64_t>(pkg.fileSize) - pkg.offset);
  TestWalk walk;
  walk.pkg = &pkg;
  walk.bar = &bar;
  TallyStart(pkg, &walk.tally);
  ExtractOptions options = {};
  options.createNothing = true;
  options.continueAfterBadCrc = true;
  options.report = ReportEntry;
  options.copied = OnCopied;
  options.context = &walk;
  int result = ExtractPackageEx(pkg.handle, pkg.dosPath, "", nullptr, 0, &options);
  bar.Finish();

  int shape = result == PKG_SHORT ? 0 : ReportShapeProblems(pkg, walk.tally);
  bool intact = walk.damaged == 0 && shape == 0 && result == PKG_OK;
  if (intact) {
    std::printf("%s: %" PRIu32 " %s, all intact\n", Printable(pkg.file).c_str(),
                walk.tally.entries, walk.tally.entries == 1 ? "entry" : "entries");
  } else {
    std::printf("%s: %" PRIu32 " of %" PRIu32 " %s damaged%s\n", Printable(pkg.file).c_str(),
                walk.damaged, walk.tally.entries, walk.tally.entries == 1 ? "entry" : "entries",
                shape > 0 ? ", and the package's shape is wrong" : "");
  }
  ClosePackage(&pkg);
  return intact ? SPK_EXIT_OK : SPK_EXIT_DAMAGED;
}
