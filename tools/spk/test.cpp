// spk test: reads every entry, checks its CRC, and reports each entry and a
// summary. Exit 0 only when every entry is intact and the package whole.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "package/outputs.h"
#include "tools/spk/cli.h"
#include "tools/spk/members.h"
#include "tools/spk/modes.h"
#include "tools/spk/pkgreader.h"
#include "tools/spk/progress.h"

static const char kTestHelp[] =
    "Usage: spk test [--id ID] [-q|-v] FILE [NAME...]\n"
    "Read every entry of a package (or of an installer's package) and check\n"
    "its CRC; print a line per entry and a summary. NAME... tests only the\n"
    "entries that match: names or DOS wildcards (* and ?), without regard to\n"
    "case.\n"
    "\n"
    "  --id ID        the package must carry this product identifier\n"
    "  -q, --quiet    print only the damage, on stderr\n"
    "  -v, --verbose  also print each entry's size and CRC\n"
    "\n"
    "A damaged entry is named once: on its line, and on stderr too when that\n"
    "is not where stdout goes. So is an entry whose data is intact but whose\n"
    "name extraction passes over (not an 8.3 name as it stands, a device's, a\n"
    "second entry of a name): the summary counts those apart.\n"
    "Exit status: 0 every entry intact, 1 damaged or foreign package (or an\n"
    "entry passed over for its name), 2 usage or I/O error.\n";

namespace {

struct TestWalk {
  const ReadablePackage* pkg;
  EntryTally tally;
  ProgressBar* bar;
  const Reporter* say;  // the mode's: damage is named as the walk goes
  MemberSelection* members;
  int verbosity = 0;      // -1 quiet, 1 verbose
  bool sayAgain = true;   // name damage on stderr as well as on its line
  std::uint32_t tested = 0;
  std::uint32_t damaged = 0;     // truncated, or a CRC mismatch
  std::uint32_t passedOver = 0;  // intact, but extraction makes no file of it
};

// Reads the current entry's data through, moving the bar on with each
// chunk; false when the package ends inside it.
bool ReadThrough(TestWalk* walk, PackageReader* r, std::vector<unsigned char>* buffer) {
  std::uint64_t before = walk->tally.end - walk->pkg->offset;
  long n;
  while ((n = PackageReadData(r, buffer->data(), static_cast<unsigned>(buffer->size()))) > 0)
    walk->bar->Update(before + PACKAGE_ENTRY_SIZE + r->dataRead, r->name);
  return n == 0;
}

// What is wrong with an entry read through: "" when nothing is. *damage
// tells whether it is damage (truncated, a CRC mismatch) rather than a name
// that extraction passes over.
std::string EntryProblem(const PackageReader* r, bool complete, bool duplicate, bool* damage) {
  char problem[160] = "";
  *damage = true;
  if (!complete) {
    std::snprintf(problem, sizeof problem,
                  "truncated: the package ends inside its %" PRIu32 " bytes", r->entry.length);
  } else if (!PackageDataIntact(r)) {
    std::snprintf(problem, sizeof problem, "CRC mismatch: stored %08" PRIX32 ", computed %08" PRIX32,
                  r->entry.crc, r->crc);
  } else {
    *damage = false;
    if (!EntryNameProblem(r->name).empty()) return EntryNameProblem(r->name);
    if (duplicate) return kDuplicateProblem;
  }
  return problem;
}

// Reads a selected entry and checks it; prints its line on stdout and, for a
// damaged entry, a message naming the file and the entry on stderr. An
// entry not selected is passed over. False when the package ends inside the
// entry.
bool TestEntry(TestWalk* walk, PackageReader* r, bool duplicate,
               std::vector<unsigned char>* buffer) {
  bool selected = walk->members->Selects(r->name);
  bool complete = selected ? ReadThrough(walk, r, buffer) : PackageSkipData(r) == 1;
  TallyEntry(&walk->tally, r->name, r->entry);
  walk->bar->Clear();
  if (selected) {
    std::string name = EntryLabel(r->name);
    bool damage = false;
    std::string problemText = EntryProblem(r, complete, duplicate, &damage);
    const char* problem = problemText.c_str();
    ++walk->tested;
    if (walk->verbosity >= 0) {
      if (walk->verbosity > 0)
        std::printf("%-12s  %10" PRIu32 "  %08" PRIX32 "  %s\n", name.c_str(), r->entry.length,
                    r->entry.crc, problem[0] ? problem : "OK");
      else
        std::printf("%-12s  %s\n", name.c_str(), problem[0] ? problem : "OK");
      std::fflush(stdout);
    }
    if (problem[0]) {
      if (walk->sayAgain || walk->verbosity < 0)
        walk->say->Say(walk->pkg->file, name + ": " + problem);
      ++(damage ? walk->damaged : walk->passedOver);
    }
  }
  walk->bar->Update(walk->tally.end - walk->pkg->offset, r->name);
  return complete;
}

// Every entry in turn, a damaged one named; only a package cut inside an
// entry ends the walk early. False then.
bool TestEntries(TestWalk* walk, ReadablePackage* pkg) {
  EntryNameSet seen;
  EntryNameSetInit(&seen);
  std::vector<unsigned char> buffer(30000);
  bool complete = true;
  while (complete && PackageNextEntry(&pkg->reader)) {
    bool duplicate = PackageEntryRepeatsName(&seen, pkg->reader.name);
    complete = TestEntry(walk, &pkg->reader, duplicate, &buffer);
  }
  EntryNameSetFree(&seen);
  return complete;
}

// The summary line: on stdout, or on stderr with -q when something is
// wrong (through the mode's reporter). It counts the damaged entries, those
// passed over for their names, and the ones the header counts but the
// package does not hold.
void PrintSummary(const TestWalk& walk, const ReadablePackage& pkg,
                  const MemberSelection& members, bool intact, int shape) {
  std::string missing;
  std::uint32_t counted = pkg.header.fileCount;
  if (members.Everything() && walk.tally.entries < counted) {
    std::uint32_t n = counted - walk.tally.entries;
    missing = "; " + std::to_string(n) + " of the " + std::to_string(counted) + " " +
              (counted == 1 ? "entry" : "entries") + " the header counts " +
              (n == 1 ? "is" : "are") + " missing";
  }
  const char* noun = walk.tested == 1 ? "entry" : "entries";
  if (intact) {
    if (walk.verbosity >= 0)
      std::printf("%s: %" PRIu32 " %s, all intact\n", Printable(pkg.file).c_str(), walk.tested,
                  noun);
    return;
  }
  std::string summary;
  if (walk.damaged > 0 || (missing.empty() && walk.passedOver == 0))
    summary = std::to_string(walk.damaged) + " of " + std::to_string(walk.tested) + " " + noun +
              " damaged";
  else
    summary = std::to_string(walk.tested) + " " + noun + " intact";
  if (walk.passedOver > 0)
    summary += "; " + std::to_string(walk.passedOver) + " passed over by extraction for " +
               (walk.passedOver == 1 ? "its name" : "their names");
  summary += missing;
  if (shape > 0 && missing.empty()) summary += ", and the package's shape is wrong";
  if (walk.verbosity >= 0)
    std::printf("%s: %s\n", Printable(pkg.file).c_str(), summary.c_str());
  else
    walk.say->Say(pkg.file, summary);
}

}  // namespace

// Reads every entry of the package named by the first operand (or those the
// other operands choose) and checks it against its CRC.
int RunTest(int argc, char** argv) {
  Reporter say({"spk", "test"});
  ParsedArgs args;
  ReadablePackage pkg;
  Status started = StartReadingMode(argc, argv, {{0, "id", true}}, &args, &pkg);
  if (!started.ok()) return say.Finish(started);
  if (args.help) {
    std::fputs(kTestHelp, stdout);
    return SPK_EXIT_OK;
  }

  MemberSelection members({args.operands.begin() + 1, args.operands.end()});
  ProgressBar bar("testing", static_cast<std::uint64_t>(pkg.fileSize) - pkg.offset);
  say.SetBar(&bar);
  TestWalk walk;
  walk.pkg = &pkg;
  walk.bar = &bar;
  walk.say = &say;
  walk.members = &members;
  walk.verbosity = args.common.verbosity();
  walk.sayAgain = !StdoutIsStderr();
  TallyStart(pkg, &walk.tally);
  bool complete = TestEntries(&walk, &pkg);
  bar.Finish();

  int shape = complete ? say.SayAll(ShapeProblems(pkg, walk.tally)) : 0;
  bool intact = walk.damaged == 0 && walk.passedOver == 0 && shape == 0 && complete;
  PrintSummary(walk, pkg, members, intact, shape);
  int unmatched = say.SayAll(members.Unmatched(pkg.file));
  if (!intact) return SPK_EXIT_DAMAGED;
  return unmatched > 0 ? SPK_EXIT_ERROR : SPK_EXIT_OK;
}
