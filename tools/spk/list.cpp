// spk list: the form, offset, product and count of a package or installer,
// then a row per entry and a totals line.
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "tools/spk/cli.h"
#include "tools/spk/dosdate.h"
#include "tools/spk/modes.h"
#include "tools/spk/pkgreader.h"

static const char kListHelp[] =
    "Usage: spk list [--id ID] FILE\n"
    "List the entries of a package, or of the package embedded in an installer.\n"
    "\n"
    "FILE is an installer when it ends with a valid trailer, else a package.\n"
    "  --id ID   the package must carry this product identifier\n"
    "\n"
    "Exit status: 0 listed, 1 damaged or foreign package, 2 usage or I/O error.\n";

namespace {

struct ListRow {
  std::string name;
  PackageEntryHeader header;
  bool duplicate;
};

struct ListWalk {
  std::vector<ListRow> rows;
  EntryTally tally;
};

void CollectRow(const ExtractEntryReport* report, void* context) {
  auto* walk = static_cast<ListWalk*>(context);
  walk->rows.push_back({report->name, *report->header, report->outcome == ENTRY_DUPLICATE});
  TallyEntry(&walk->tally, report);
}

}  // namespace

int RunList(int argc, char** argv) {
  ParsedArgs args;
  if (!ParseArgs("list", argc, argv, {{0, "id", true}}, &args)) return SPK_EXIT_ERROR;
  if (args.help) {
    std::fputs(kListHelp, stdout);
    return SPK_EXIT_OK;
  }
  if (args.operands.size() != 1) return UsageError("list", "expected one FILE");

  ReadablePackage pkg;
  int rc = OpenPackage(args.operands[0], args.Value("id"), &pkg);
  if (rc != SPK_EXIT_OK) {
    ClosePackage(&pkg);
    return rc;
  }

  ListWalk walk;
  TallyStart(pkg, &walk.tally);
  const std::vector<ListRow>& rows = walk.rows;
  const EntryTally& tally = walk.tally;
  ExtractOptions options = {};
  options.listOnly = true;
  options.report = CollectRow;
  options.context = &walk;
  int result = ExtractPackageEx(pkg.handle, pkg.dosPath, "", nullptr, 0, &options);

  std::printf("Package:  %s\n", Printable(pkg.file).c_str());
  if (pkg.embedded)
    std::printf("Form:     embedded at offset %" PRIu32 "\n", pkg.offset);
  else
    std::printf("Form:     separate, at offset 0\n");
  std::printf("Product:  %s\n", pkg.productId.c_str());
  std::printf("Count:    %u\n", static_cast<unsigned>(pkg.header.fileCount));
  std::printf("\n      Size  Date        Time      CRC       Name\n");
  std::printf("----------  ----------  --------  --------  ------------\n");
  for (const ListRow& row : rows) {
    std::printf("%10" PRIu32 "  %s  %s  %08" PRIX32 "  %s\n", row.header.length,
                FormatDosDate(row.header.date).c_str(), FormatDosTime(row.header.time).c_str(),
                row.header.crc, EntryLabel(row.name.c_str()).c_str());
  }
  std::printf("----------                                  ------------\n");
  std::printf("%10" PRIu64 "                                  %u %s\n", tally.dataBytes,
              static_cast<unsigned>(rows.size()), rows.size() == 1 ? "file" : "files");
  std::fflush(stdout);

  rc = SPK_EXIT_OK;
  for (const ListRow& row : rows) {
    std::string problem = EntryNameProblem(row.name.c_str());
    if (problem.empty() && row.duplicate) problem = kDuplicateProblem;
    if (!problem.empty()) {
      SpkError("%s: %s: %s", pkg.file.c_str(), EntryLabel(row.name.c_str()).c_str(),
               problem.c_str());
      rc = SPK_EXIT_DAMAGED;
    }
  }
  if (result == PKG_SHORT) {
    SpkError("%s: %s: truncated: the entry's %" PRIu32 " bytes run past the end of the file",
             pkg.file.c_str(), EntryLabel(rows.back().name.c_str()).c_str(),
             rows.back().header.length);
    rc = SPK_EXIT_DAMAGED;
  } else if (ReportShapeProblems(pkg, tally) > 0) {
    rc = SPK_EXIT_DAMAGED;
  }
  ClosePackage(&pkg);
  return rc;
}
