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

// What is wrong with the listed entries: each one that extraction would not
// create, entries that ran past the end, the package's shape. All of it is
// damage.
std::vector<Failure> Problems(const ReadablePackage& pkg, const std::vector<ListRow>& rows,
                              const EntryTally& tally, bool whole) {
  std::vector<Failure> problems;
  for (const ListRow& row : rows) {
    std::string problem = EntryNameProblem(row.name.c_str());
    if (problem.empty() && row.duplicate) problem = kDuplicateProblem;
    if (!problem.empty())
      problems.push_back(DamageAt(pkg.file, EntryLabel(row.name.c_str()) + ": " + problem));
  }
  if (!whole) {
    problems.push_back(DamageAt(pkg.file, EntryLabel(tally.lastName.c_str()) +
                                              ": truncated: the entry's " +
                                              std::to_string(tally.lastLength) +
                                              " bytes run past the end of the file"));
  } else {
    for (Failure& f : ShapeProblems(pkg, tally)) problems.push_back(std::move(f));
  }
  return problems;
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
Status CheckListOptions(const ParsedArgs& args) {
  if (args.Has("porcelain") && args.common.verbosity() != 0)
    return UsageFailure("--porcelain has one form: -q and -v do not go with it");
  return {};
}

}  // namespace

// Lists the package named by the first operand: its entries, or those the
// other operands choose, then what is wrong with them.
int RunList(int argc, char** argv) {
  Reporter say({"spk", "list"});
  ParsedArgs args;
  ReadablePackage pkg;
  Status started = StartReadingMode(argc, argv, {{0, "id", true}, {0, "porcelain", false}},
                                    &args, &pkg, CheckListOptions);
  if (!started.ok()) return say.Finish(started);
  if (args.help) {
    std::fputs(kListHelp, stdout);
    return SPK_EXIT_OK;
  }
  MemberSelection members({args.operands.begin() + 1, args.operands.end()});
  std::vector<ListRow> rows;
  EntryTally tally;
  bool whole = ReadRows(&pkg, members, &rows, &tally);
  if (args.Has("porcelain")) {
    PrintPorcelain(rows);
  } else if (args.common.quiet) {
    for (const ListRow& row : rows) std::printf("%s\n", EntryLabel(row.name.c_str()).c_str());
  } else {
    PrintTable(pkg, rows, args.common.verbose);
  }
  std::fflush(stdout);

  int damage = say.SayAll(Problems(pkg, rows, tally, whole));
  int unmatched = say.SayAll(members.Unmatched(pkg.file));
  if (damage > 0) return SPK_EXIT_DAMAGED;
  return unmatched > 0 ? SPK_EXIT_ERROR : SPK_EXIT_OK;
}
