// spk test: reads every entry, checks its CRC, and reports each entry and a
// summary. Exit 0 only when every entry is intact and the package whole.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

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

// What reading one entry found: "" when it is intact, else the problem.
std::string CheckEntry(PackageReader* r, bool duplicate, ProgressBar* bar, std::uint64_t before,
                       std::vector<unsigned char>* buffer, bool* complete) {
  long n;
  while ((n = PackageReadData(r, buffer->data(), static_cast<unsigned>(buffer->size()))) > 0)
    bar->Update(before + PACKAGE_ENTRY_SIZE + r->dataRead, r->name);
  *complete = n == 0;
  char problem[160] = "";
  if (!*complete) {
    std::snprintf(problem, sizeof problem,
                  "truncated: the package ends inside its %" PRIu32 " bytes", r->entry.length);
  } else if (!PackageDataIntact(r)) {
    std::snprintf(problem, sizeof problem, "CRC mismatch: stored %08" PRIX32 ", computed %08" PRIX32,
                  r->entry.crc, r->crc);
  } else if (!EntryNameProblem(r->name).empty()) {
    return EntryNameProblem(r->name);
  } else if (duplicate) {
    return kDuplicateProblem;
  }
  return problem;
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
  EntryTally tally;
  TallyStart(pkg, &tally);
  EntryNameSet seen;
  EntryNameSetInit(&seen);
  std::vector<unsigned char> buffer(30000);
  std::uint32_t damaged = 0;
  bool complete = true;
  // Every entry's data is read and checked, a damaged one named on stderr;
  // only a package cut inside an entry ends the walk early.
  while (complete && PackageNextEntry(&pkg.reader)) {
    PackageReader* r = &pkg.reader;
    bool duplicate = RepeatsAnEarlierName(&seen, r->name);
    std::string problem =
        CheckEntry(r, duplicate, &bar, tally.end - pkg.offset, &buffer, &complete);
    TallyEntry(&tally, r->name, r->entry);
    bar.Clear();
    std::string name = EntryLabel(r->name);
    std::printf("%-12s  %s\n", name.c_str(), problem.empty() ? "OK" : problem.c_str());
    std::fflush(stdout);
    if (!problem.empty()) {
      SpkError("%s: %s: %s", pkg.file.c_str(), name.c_str(), problem.c_str());
      ++damaged;
    }
    bar.Update(tally.end - pkg.offset, r->name);
  }
  EntryNameSetFree(&seen);
  bar.Finish();

  int shape = complete ? ReportShapeProblems(pkg, tally) : 0;
  bool intact = damaged == 0 && shape == 0 && complete;
  if (intact) {
    std::printf("%s: %" PRIu32 " %s, all intact\n", Printable(pkg.file).c_str(),
                tally.entries, tally.entries == 1 ? "entry" : "entries");
  } else {
    std::printf("%s: %" PRIu32 " of %" PRIu32 " %s damaged%s\n", Printable(pkg.file).c_str(),
                damaged, tally.entries, tally.entries == 1 ? "entry" : "entries",
                shape > 0 ? ", and the package's shape is wrong" : "");
  }
  ClosePackage(&pkg);
  return intact ? SPK_EXIT_OK : SPK_EXIT_DAMAGED;
}
