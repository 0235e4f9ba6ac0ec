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

void ReportEntry(const ExtractEntryReport* r, void* context) {
  auto* walk = static_cast<TestWalk*>(context);
  TallyEntry(&walk->tally, r);
  walk->bar->Clear();
  std::string name = EntryLabel(r->name);
  if (r->copy == COPY_SHORT) {
    std::printf("%-12s  truncated: the package ends inside its %" PRIu32 " bytes\n",
                name.c_str(), r->header->length);
    ++walk->damaged;
  } else if (!r->crcMatches) {
    std::printf("%-12s  CRC mismatch: stored %08" PRIX32 ", computed %08" PRIX32 "\n",
                name.c_str(), r->header->crc, r->computedCrc);
    ++walk->damaged;
  } else if (!PackageEntryNameIsPlain(r->name)) {
    std::printf("%-12s  bad name: not a plain file name, the installer creates nothing\n",
                name.c_str());
    ++walk->damaged;
  } else {
    std::printf("%-12s  OK\n", name.c_str());
  }
  std::fflush(stdout);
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
