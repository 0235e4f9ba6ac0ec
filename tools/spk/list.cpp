// spk list: the form, offset, product and count of a package or installer,
// then a row per entry and a totals line.
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "package/outputs.h"
#include "tools/spk/cli.h"
#include "tools/spk/dosdate.h"
#include "tools/spk/members.h"
#include "tools/spk/modes.h"
#include "tools/spk/pkgreader.h"

static const char kListHelp[] =
    "Usage: spk list [--id ID] [-q|-v|--porcelain] FILE [NAME...]\n"
    "List the entries of a package, or of the package embedded in an installer.\n"
    "\n"
    "FILE is an installer when it ends with a valid trailer that leads to a\n"
    "package, else a package. NAME... lists only the entries that match: names\n"
    "or DOS wildcards (* and ?), without regard to case.\n"
    "  --id ID        the package must carry this product identifier\n"
    "  -q, --quiet    print only the entries' names, one a line\n"
    "  -v, --verbose  also print each entry's offset and attribute byte\n"
    "  --porcelain    for scripts: one line per entry and nothing else, its\n"
    "                 fields separated by tabs: size, date and time\n"
    "                 (YYYY-MM-DDTHH:MM:SS), CRC (8 hex digits), name\n"
    "\n"
    "Exit status: 0 listed, 1 damaged or foreign package (or an entry passed\n"
    "over for its name), 2 usage or I/O error (a NAME that matches no entry).\n";

namespace {

struct ListRow {
  std::string name;
  PackageEntryHeader header;
  bool duplicate;
  std::uint64_t offset;  // of the entry's header in the file
};

// Every entry's header, its data passed over unread; a row for each one
// selected. False when the last entry's data runs past the end.
bool ReadRows(ReadablePackage* pkg, MemberSelection& members, std::vector<ListRow>* rows,
              EntryTally* tally) {
  TallyStart(*pkg, tally);
  EntryNameSet seen;
  EntryNameSetInit(&seen);
  bool truncated = false;
  while (!truncated && PackageNextEntry(&pkg->reader)) {
    const PackageReader& r = pkg->reader;
    std::uint64_t offset = tally->end;
    TallyEntry(tally, r.name, r.entry);
    bool duplicate = PackageEntryRepeatsName(&seen, r.name);
    if (members.Selects(r.name)) rows->push_back({r.name, r.entry, duplicate, offset});
    truncated = PackageSkipData(&pkg->reader) == 0;
  }
  EntryNameSetFree(&seen);
  return !truncated;
}

// The package's form, product and count, a row per entry (with its offset
// and attribute when verbose) and the totals line.
void PrintTable(const ReadablePackage& pkg, const std::vector<ListRow>& rows, bool verbose) {
  std::uint64_t shownBytes = 0;
  for (const ListRow& row : rows) shownBytes += row.header.length;
  std::printf("Package:  %s\n", Printable(pkg.file).c_str());
  if (pkg.embedded && pkg.signedProgram)
    std::printf("Form:     embedded at offset %" PRIu32 ", signed (a certificate table of %" PRIu32
                " bytes follows the trailer)\n",
                pkg.offset, pkg.tableSize);
  else if (pkg.embedded)
    std::printf("Form:     embedded at offset %" PRIu32 "\n", pkg.offset);
  else
    std::printf("Form:     separate, at offset 0\n");
  std::printf("Product:  %s\n", pkg.productId.c_str());
  std::printf("Count:    %u\n", static_cast<unsigned>(pkg.header.fileCount));
  const char* extraHead = verbose ? "    Offset  Attr  " : "";
  const char* extraRule = verbose ? "----------  ----  " : "";
  const char* extraGap = verbose ? "                  " : "";
  std::printf("\n%s      Size  Date        Time      CRC       Name\n", extraHead);
  std::printf("%s----------  ----------  --------  --------  ------------\n", extraRule);
  for (const ListRow& row : rows) {
    if (verbose)
      std::printf("%10" PRIu64 "    %02X  ", row.offset, row.header.attribute);
    std::printf("%10" PRIu32 "  %s  %s  %08" PRIX32 "  %s\n", row.header.length,
                FormatDosDate(row.header.date).c_str(), FormatDosTime(row.header.time).c_str(),
                row.header.crc, EntryLabel(row.name.c_str()).c_str());
  }
  std::printf("%s----------                                  ------------\n", extraRule);
  std::printf("%s%10" PRIu64 "                                  %u %s\n", extraGap, shownBytes,
              static_cast<unsigned>(rows.size()), rows.size() == 1 ? "file" : "files");
}

// Names each listed entry that extraction would not create, and says so
// when the entries ran past the end or the package's shape is wrong; the
// exit status those give.
int ReportProblems(const ReadablePackage& pkg, const std::vector<ListRow>& rows,
                   const EntryTally& tally, bool whole) {
  int rc = SPK_EXIT_OK;
  for (const ListRow& row : rows) {
    std::string problem = EntryNameProblem(row.name.c_str());
    if (problem.empty() && row.duplicate) problem = kDuplicateProblem;
    if (!problem.empty()) {
      SpkError("%s: %s: %s", pkg.file.c_str(), EntryLabel(row.name.c_str()).c_str(),
               problem.c_str());
      rc = SPK_EXIT_DAMAGED;
    }
  }
  if (!whole) {
    SpkError("%s: %s: truncated: the entry's %" PRIu32 " bytes run past the end of the file",
             pkg.file.c_str(), EntryLabel(tally.lastName.c_str()).c_str(), tally.lastLength);
    rc = SPK_EXIT_DAMAGED;
  } else if (ReportShapeProblems(pkg, tally) > 0) {
    rc = SPK_EXIT_DAMAGED;
  }
  return rc;
}

// One line per entry for scripts: size, date and time, CRC and name,
// separated by tabs. The name comes last, escaped as everywhere, so no field holds a
// tab or a line end.
void PrintPorcelain(const std::vector<ListRow>& rows) {
  for (const ListRow& row : rows)
    std::printf("%" PRIu32 "\t%sT%s\t%08" PRIX32 "\t%s\n", row.header.length,
                FormatDosDate(row.header.date).c_str(), FormatDosTime(row.header.time).c_str(),
                row.header.crc, EntryLabel(row.name.c_str()).c_str());
}

// --porcelain is a listing of its own: with -q or -v it is refused.
bool CheckListOptions(const ParsedArgs& args) {
  if (args.Has("porcelain") && (args.Has("q") || args.Has("v"))) {
    UsageError("list", "--porcelain has one form: -q and -v do not go with it");
    return false;
  }
  return true;
}

}  // namespace

// Lists the package named by the first operand: its entries, or those the
// other operands choose, then what is wrong with them.
int RunList(int argc, char** argv) {
  ParsedArgs args;
  ReadablePackage pkg;
  int rc;
  if (!StartReadingMode("list", kListHelp, argc, argv,
                        {{0, "id", true}, kQuietOption, kVerboseOption, {0, "porcelain", false}},
                        &args, &pkg, &rc, CheckListOptions))
    return rc;
  MemberSelection members({args.operands.begin() + 1, args.operands.end()});
  std::vector<ListRow> rows;
  EntryTally tally;
  bool whole = ReadRows(&pkg, members, &rows, &tally);
  if (args.Has("porcelain")) {
    PrintPorcelain(rows);
  } else if (args.Has("q")) {
    for (const ListRow& row : rows) std::printf("%s\n", EntryLabel(row.name.c_str()).c_str());
  } else {
    PrintTable(pkg, rows, args.Has("v"));
  }
  std::fflush(stdout);

  rc = ReportProblems(pkg, rows, tally, whole);
  if (members.ReportUnmatched(pkg.file) > 0 && rc == SPK_EXIT_OK) rc = SPK_EXIT_ERROR;
  ClosePackage(&pkg);
  return rc;
}
