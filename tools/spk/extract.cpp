// spk extract: extracts a package (or an installer's package) exactly as the
// installer does, through the installer's extraction loop and the DOS file
// layer: DIR is mounted as drive C: and made current, so no entry can land
// outside it.
#include <sys/stat.h>

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "package/outputs.h"
#include "tools/spk/cli.h"
#include "tools/spk/dosdate.h"
#include "tools/spk/members.h"
#include "tools/spk/modes.h"
#include "tools/spk/pkgreader.h"
#include "tools/spk/progress.h"
#include "tools/spk/tempfile.h"
#include "win16/dosmount.h"

static const char kExtractHelp[] =
    "Usage: spk extract [-d DIR] [-k] [--keep-going] [-p] [-q|-v] [--id ID]\n"
    "                   FILE [NAME...]\n"
    "Extract a package (or an installer's package) into DIR, as the installer\n"
    "does: every file is checked against its CRC and gets its stored DOS date\n"
    "and time; extraction stops at the first damaged entry. NAME... extracts\n"
    "only the entries that match: names or DOS wildcards (* and ?), without\n"
    "regard to case.\n"
    "\n"
    "  -d DIR, -C DIR     extract into DIR (made when missing; default: the\n"
    "                     current directory)\n"
    "  -k                 keep existing files: an entry whose file exists is an error\n"
    "  --keep-going       go on past an entry whose CRC does not match, extract every\n"
    "                     intact one and name the damaged ones at the end\n"
    "  -p, -O, --to-stdout\n"
    "                     write the entries' data to standard output, one after\n"
    "                     another, instead of files (no DIR, no -k)\n"
    "  -q, --quiet        do not list the files extracted\n"
    "  -v, --verbose      list each file with its size, date and time (on stderr\n"
    "                     with -p)\n"
    "  --id ID            the package must carry this product identifier\n"
    "\n"
    "An entry whose name is not a DOS 8.3 name as it stands (or names a device),\n"
    "a second entry of an earlier name, and an entry that would overwrite the\n"
    "package itself are not created and are named on stderr. Each file is written\n"
    "without a name (as ~INSPART.TMP where the file system keeps no file without\n"
    "one) and takes its name only once complete: an existing file is\n"
    "replaced then, never written through a link, and kept when the new one does\n"
    "not come through whole. Nothing is ever written outside DIR.\n"
    "A file that cannot be created stops the extraction too; the entries asked\n"
    "for that a stopped extraction did not reach are named.\n"
    "Exit status: 0 all extracted, 1 damaged or foreign package (or an entry\n"
    "passed over for its name), 2 usage or I/O error (1 wins when both occur).\n";

namespace {

struct ExtractWalk {
  const ReadablePackage* pkg;
  EntryTally tally;
  ProgressBar* bar;
  const Reporter* say;  // the mode's: each entry not extracted is named as the walk goes
  bool keep = false;
  bool keepGoing = false;
  int verbosity = 0;    // -1 quiet, 1 verbose
  MemberSelection* members;
  std::vector<std::string> damagedNames;  // for the summary of --keep-going
  std::string refusal;  // why mayCreate refused the current entry
  std::uint32_t damaged = 0;
  std::uint32_t failed = 0;
  std::uint32_t written = 0;
};

// Refuses an output file that exists when -k is given. (The package being
// read is never overwritten: extraction itself passes over that entry.)
int MayCreate(const char* outputPath, const PackageEntryHeader*, void* context) {
  auto* walk = static_cast<ExtractWalk*>(context);
  walk->refusal.clear();
  // The output path is the entry's name: extraction runs in DIR.
  if (!walk->members->Selects(outputPath)) return 0;
  if (!walk->keep) return 1;
  // A name its folder does not hold needs no look at the host (in a large
  // folder that look is dearer than the create): the layer creates new files
  // exclusively, so nothing that appeared meanwhile can be overwritten.
  bool exists = false;
  std::string host = DosResolveEntry(outputPath, &exists);
  struct stat st;
  if (host.empty() || !exists || lstat(host.c_str(), &st) != 0) return 1;
  walk->refusal = "not created: the file exists (kept, -k)";
  return 0;
}

// Moves the bar on within an entry: the entries done, this entry's header
// and the bytes of it read so far.
void OnCopied(const char* name, std::uint32_t bytes, void* context) {
  auto* walk = static_cast<ExtractWalk*>(context);
  walk->bar->Update(walk->tally.end - walk->pkg->offset + PACKAGE_ENTRY_SIZE + bytes, name);
}

// An entry not asked for: only its damage is told. Without --keep-going
// that damage stops the extraction; with it, the entry is among the damaged
// ones named at the end.
void ReportUnselected(ExtractWalk* walk, const ExtractEntryReport* r, const std::string& name) {
  const std::string& file = walk->pkg->file;
  if (r->copy == COPY_DONE && !r->crcMatches) {
    walk->say->Say(file, Text("%s: CRC mismatch: stored %08" PRIX32 ", computed %08" PRIX32 "%s",
                              name.c_str(), r->header->crc, r->computedCrc,
                              walk->keepGoing ? " (not asked for: no file is made)"
                                              : "; extraction stops"));
    ++walk->damaged;
    if (walk->keepGoing) walk->damagedNames.push_back(name);
  } else if (r->copy == COPY_SHORT) {
    walk->say->Say(file, Text("%s: truncated: the package ends inside its %" PRIu32 " bytes",
                              name.c_str(), r->header->length));
    ++walk->damaged;
  }
}

// Why a selected entry got no file, when it got none.
void ReportOutcome(ExtractWalk* walk, const ExtractEntryReport* r, const std::string& name) {
  const std::string& file = walk->pkg->file;
  switch (r->outcome) {
    case ENTRY_WRITTEN:
      break;
    case ENTRY_BAD_NAME:
    case ENTRY_PASSED_OVER:
      walk->say->Say(file, Text("%s: %s", name.c_str(), EntryNameProblem(r->name).c_str()));
      ++walk->damaged;
      break;
    case ENTRY_DUPLICATE:
      walk->say->Say(file, Text("%s: %s", name.c_str(), kDuplicateProblem));
      ++walk->damaged;
      break;
    case ENTRY_IS_PACKAGE:
      walk->say->Say(file, Text("%s: not created: it is the package being read", name.c_str()));
      ++walk->failed;
      break;
    case ENTRY_PATH_TOO_LONG:
      walk->say->Say(file,
                     Text("%s: not created: the path is too long; extraction stops", name.c_str()));
      ++walk->failed;
      break;
    case ENTRY_REFUSED:
      walk->say->Say(file, Text("%s: %s", name.c_str(), walk->refusal.c_str()));
      ++walk->failed;
      break;
    case ENTRY_READ_ONLY:
      walk->say->Say(file,
                     Text("%s: cannot create: access denied: the file is read-only and is kept",
                          name.c_str()));
      ++walk->failed;
      break;
    case ENTRY_NOT_CREATED:
      walk->say->Say(file, Text("%s: cannot create: %s (%d); extraction stops", name.c_str(),
                                DosErrorText(r->createError), r->createError));
      ++walk->failed;
      break;
  }
}

// How a selected entry's data came through: cut, not written whole, damaged,
// or extracted (listed on stdout unless -q).
void ReportCopy(ExtractWalk* walk, const ExtractEntryReport* r, const std::string& name) {
  const std::string& file = walk->pkg->file;
  if (r->copy == COPY_SHORT) {
    walk->say->Say(
        file,
        Text("%s: truncated: the package ends inside its %" PRIu32 " bytes; extraction stops%s",
             name.c_str(), r->header->length,
             r->outcome == ENTRY_WRITTEN ? " (no file is left under its name; an earlier one stays)"
                                         : ""));
    ++walk->damaged;
  } else if (r->copy == COPY_WRITEFAIL) {
    walk->say->Say(file, Text("%s: write failed (disk full?); extraction stops", name.c_str()));
    ++walk->failed;
  } else if (!r->crcMatches) {
    walk->say->Say(
        file,
        Text("%s: CRC mismatch: stored %08" PRIX32 ", computed %08" PRIX32 "%s%s", name.c_str(),
             r->header->crc, r->computedCrc, walk->keepGoing ? "" : "; extraction stops",
             r->outcome == ENTRY_WRITTEN ? " (the file stays as the package holds it)" : ""));
    ++walk->damaged;
    walk->damagedNames.push_back(name);
  } else if (r->outcome == ENTRY_WRITTEN) {
    ++walk->written;
    if (walk->verbosity > 0) {
      std::printf("%-12s  %10" PRIu32 "  %s  %s\n", name.c_str(), r->header->length,
                  FormatDosDate(r->header->date).c_str(), FormatDosTime(r->header->time).c_str());
    } else if (walk->verbosity == 0) {
      std::printf("%s\n", name.c_str());
    }
    std::fflush(stdout);
  }
}

// Names every entry that was not extracted whole, and why, through the
// mode's reporter; lists
// the extracted ones on stdout unless -q.
void ReportEntry(const ExtractEntryReport* r, void* context) {
  auto* walk = static_cast<ExtractWalk*>(context);
  TallyEntry(&walk->tally, r->name, *r->header);
  walk->bar->Clear();
  std::string name = EntryLabel(r->name);
  if (walk->members->Selects(r->name)) {
    ReportOutcome(walk, r, name);
    ReportCopy(walk, r, name);
  } else {
    ReportUnselected(walk, r, name);
  }
  walk->bar->Update(walk->tally.end - walk->pkg->offset, r->name);
}

// Makes DIR (and its parents) when missing.
Status PrepareFolder(const std::string& dir, std::string* real) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  char buf[PATH_MAX];
  struct stat st;
  if (ec || realpath(dir.c_str(), buf) == nullptr || stat(buf, &st) != 0 ||
      !S_ISDIR(st.st_mode)) {
    return ErrorAt(dir, std::string("cannot use as the output folder: ") +
                            (ec ? ec.message().c_str()
                                : std::strerror(errno != 0 ? errno : ENOTDIR)));
  }
  *real = buf;
  return {};
}

// What an extraction came to: the lines it ends with, for the mode to say
// in this order, and whether it met damage or errors (damage wins).
struct Outcome {
  std::vector<Failure> closing;
  bool damage = false;
  bool error = false;

  void Add(std::vector<Failure> failures) {
    for (Failure& f : failures) closing.push_back(std::move(f));
  }
};

// Once extraction has stopped at an entry, the entries behind it that the
// run asked for are read (their headers only) and named, so that a run
// asked for C.DAT does not end with a word on B.DAT alone; for a CRC
// mismatch, --keep-going is pointed at. True when the rest of the package
// was read to its end.
bool NameWhatWasNotReached(ReadablePackage* pkg, MemberSelection* members,
                           const std::string& stoppedAt, bool damage, Outcome* outcome) {
  std::vector<std::string> left;
  bool whole = true;
  while (whole && PackageNextEntry(&pkg->reader)) {
    const char* name = pkg->reader.name;
    if (members->Selects(name) && EntryNameProblem(name).empty()) left.push_back(EntryLabel(name));
    whole = PackageSkipData(&pkg->reader) == 1;
  }
  if (!left.empty()) {
    const std::size_t shown = 10;
    std::string list;
    for (std::size_t i = 0; i < left.size() && i < shown; ++i)
      list += (i ? ", " : "") + left[i];
    if (left.size() > shown) list += " and " + std::to_string(left.size() - shown) + " more";
    outcome->closing.push_back(
        ErrorAt(pkg->file, "not extracted, as extraction stopped at " + stoppedAt + ": " + list +
                               (damage ? " (--keep-going goes on past a damaged entry)" : "")));
  }
  return whole;
}

// The folder -d or -C names ("." for none); a usage failure when the two
// name different folders.
Status OutputFolderOf(const ParsedArgs& args, std::string* folder) {
  *folder = "";
  for (const auto& o : args.options) {
    if (o.first != "d" && o.first != "C") continue;
    if (!folder->empty() && *folder != o.second)
      return UsageFailure("the output folder is named twice (-d, -C): '%s' and '%s'",
                          folder->c_str(), o.second.c_str());
    *folder = o.second;
  }
  if (folder->empty()) *folder = ".";
  return {};
}

// What extraction to standard output has seen.
struct StdoutWalk {
  std::uint32_t damaged = 0;   // truncated or a CRC mismatch
  std::uint32_t passedOver = 0;
  bool failed = false;         // standard output would not take the data
  std::vector<std::string> damagedNames;
  std::string stoppedAt;       // the damaged entry that stopped the run
};

// Writes the data of every entry asked for to standard output, one after
// another, and checks each against its CRC, as extraction into files does:
// the same entries are passed over for their names, and a damaged entry
// stops the run unless --keep-going. The data has gone out by the time its
// CRC is known, so a damaged entry is named (through the mode's reporter)
// after its bytes.
void ExtractToStdout(ReadablePackage* pkg, MemberSelection* members, bool keepGoing,
                     bool verbose, ProgressBar* bar, const Reporter& say, StdoutWalk* walk,
                     EntryTally* tally, bool* whole) {
  const std::string& file = pkg->file;
  PackageReader* r = &pkg->reader;
  EntryNameSet seen;
  EntryNameSetInit(&seen);
  std::vector<unsigned char> buffer(30000);
  *whole = true;
  while (PackageNextEntry(r)) {
    bool duplicate = PackageEntryRepeatsName(&seen, r->name);
    std::string name = EntryLabel(r->name);
    std::string problem = EntryNameProblem(r->name);
    if (problem.empty() && duplicate) problem = kDuplicateProblem;
    bool selected = members->Selects(r->name);
    bool write = selected && problem.empty();
    std::uint64_t before = tally->end - pkg->offset;
    long n;
    while ((n = PackageReadData(r, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
      if (write && !walk->failed && !WriteAll(1, buffer.data(), static_cast<std::size_t>(n))) {
        say.Say(file, Text("%s: cannot write to standard output: %s", name.c_str(),
                           std::strerror(errno)));
        walk->failed = true;
      }
      bar->Update(before + PACKAGE_ENTRY_SIZE + r->dataRead, r->name);
    }
    TallyEntry(tally, r->name, r->entry);
    bar->Clear();
    if (walk->failed) break;
    if (n < 0) {
      say.Say(file, Text("%s: truncated: the package ends inside its %" PRIu32 " bytes%s",
                         name.c_str(), r->entry.length,
                         write ? " (its bytes so far went out)" : ""));
      ++walk->damaged;
      *whole = false;
      break;
    }
    if (!PackageDataIntact(r)) {
      say.Say(file, Text("%s: CRC mismatch: stored %08" PRIX32 ", computed %08" PRIX32 "%s%s",
                         name.c_str(), r->entry.crc, r->crc,
                         write      ? " (its bytes went out as the package holds them)"
                         : selected ? " (passed over for its name: nothing went out)"
                                    : " (not asked for: nothing went out)",
                         keepGoing ? "" : "; extraction stops"));
      ++walk->damaged;
      if (!keepGoing) {
        walk->stoppedAt = name;
        break;
      }
      walk->damagedNames.push_back(name);
    } else if (selected && !problem.empty()) {
      say.Say(file, name + ": " + problem);
      ++walk->passedOver;
    } else if (write && verbose) {
      std::fprintf(stderr, "%-12s  %10" PRIu32 "  %s  %s\n", name.c_str(), r->entry.length,
                   FormatDosDate(r->entry.date).c_str(), FormatDosTime(r->entry.time).c_str());
    }
    bar->Update(tally->end - pkg->offset, r->name);
  }
  EntryNameSetFree(&seen);
}

// Names the damaged entries --keep-going went past, in one line.
std::vector<Failure> KeptGoingSummary(const ReadablePackage& pkg,
                                      const std::vector<std::string>& names) {
  if (names.empty()) return {};
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
  return {DamageAt(pkg.file, std::to_string(names.size()) +
                                 (names.size() == 1 ? " entry" : " entries") +
                                 " damaged, the others extracted: " + list)};
}

// spk extract -p: the entries' data to standard output.
Outcome ExtractToStdoutRun(const ParsedArgs& args, ReadablePackage* pkg,
                           MemberSelection* members, Reporter* say) {
  bool keepGoing = args.Has("keep-going");
  ProgressBar bar("extracting", static_cast<std::uint64_t>(pkg->fileSize) - pkg->offset);
  say->SetBar(&bar);
  StdoutWalk walk;
  EntryTally tally;
  TallyStart(*pkg, &tally);
  bool whole = true;
  ExtractToStdout(pkg, members, keepGoing, args.common.verbose, &bar, *say, &walk, &tally,
                  &whole);
  bar.Finish();
  say->SetBar(nullptr);
  Outcome outcome;
  bool readThrough = whole && !walk.failed && walk.stoppedAt.empty();
  bool seenAll = readThrough;
  if (!walk.stoppedAt.empty())
    seenAll = NameWhatWasNotReached(pkg, members, walk.stoppedAt, true, &outcome);
  std::vector<Failure> shape;
  if (readThrough) shape = ShapeProblems(*pkg, tally);
  outcome.damage = walk.damaged > 0 || walk.passedOver > 0 || !shape.empty();
  outcome.Add(std::move(shape));
  if (keepGoing) outcome.Add(KeptGoingSummary(*pkg, walk.damagedNames));
  std::vector<Failure> unmatched;
  if (seenAll) unmatched = members->Unmatched(pkg->file);
  outcome.error = walk.failed || !unmatched.empty();
  outcome.Add(std::move(unmatched));
  return outcome;
}

// A drive of the DOS layer mounted on a host folder, unmounted when it goes
// out of scope.
class MountedDrive {
 public:
  explicit MountedDrive(char letter) : letter_(letter) {}
  ~MountedDrive() {
    if (mounted_) DosUnmount(letter_);
  }
  MountedDrive(const MountedDrive&) = delete;
  MountedDrive& operator=(const MountedDrive&) = delete;
  bool Mount(const std::string& folder) { return mounted_ = DosMount(letter_, folder); }

 private:
  char letter_;
  bool mounted_ = false;
};

// spk extract into a folder, through the installer's extraction loop.
Outcome ExtractToFolderRun(const ParsedArgs& args, const std::string& dir, ReadablePackage* pkg,
                           MemberSelection* members, Reporter* say) {
  Outcome outcome;
  std::string folder;
  Status prepared = PrepareFolder(dir, &folder);
  if (!prepared.ok()) {
    outcome.closing.push_back(prepared.failure());
    outcome.error = true;
    return outcome;
  }
  MountedDrive drive('C');
  errno = 0;
  if (!drive.Mount(folder) || dos_chdrive(3) != 0 || dos_chdir("C:\\") != 0) {
    int err = errno;
    outcome.closing.push_back(ErrorAt(
        dir, std::string("cannot mount as a drive") +
                 (DescriptorsExhausted(err) ? ": " SPK_TOO_MANY_OPEN : "")));
    outcome.error = true;
    return outcome;
  }

  ProgressBar bar("extracting", static_cast<std::uint64_t>(pkg->fileSize) - pkg->offset);
  say->SetBar(&bar);
  ExtractWalk walk;
  walk.pkg = pkg;
  walk.bar = &bar;
  walk.say = say;
  walk.keep = args.Has("k");
  walk.keepGoing = args.Has("keep-going");
  walk.verbosity = args.common.verbosity();
  walk.members = members;
  TallyStart(*pkg, &walk.tally);
  ExtractOptions options = {};
  options.continueAfterBadCrc = walk.keepGoing;
  options.mayCreate = MayCreate;
  options.report = ReportEntry;
  options.copied = OnCopied;
  options.context = &walk;
  // A file stands under the part name while it is written where the file
  // system keeps no file without a name, and for a moment when it replaces
  // an earlier file; a run ended by a signal takes such a file with it.
  // (One ended by SIGKILL leaves it, and the next extraction into DIR
  // removes it.)
  TempOutputWatch(folder + "/" + PACKAGE_PART_NAME);
  int result = ExtractEntries(&pkg->reader, pkg->handle, pkg->dosPath, "", nullptr, 0, &options);
  TempOutputWatch("");
  bar.Finish();
  say->SetBar(nullptr);

  bool whole = result == PKG_OK || (walk.keepGoing && result == PKG_BADCRC);
  // A damaged entry and a file that cannot be made stop the extraction with
  // the entry read through: the rest can still be looked at.
  bool seenAll = whole;
  if (!whole && (result == PKG_BADCRC || result == PKG_CREATEERR))
    seenAll = NameWhatWasNotReached(pkg, members, EntryLabel(walk.tally.lastName.c_str()),
                                    result == PKG_BADCRC, &outcome);
  std::vector<Failure> shape;
  if (whole) shape = ShapeProblems(*pkg, walk.tally);
  outcome.damage =
      walk.damaged > 0 || !shape.empty() || result == PKG_BADCRC || result == PKG_SHORT;
  outcome.Add(std::move(shape));
  if (walk.keepGoing) outcome.Add(KeptGoingSummary(*pkg, walk.damagedNames));
  // Names not asked for in a package that was read through are errors;
  // when the package was cut short, the rest was never seen.
  std::vector<Failure> unmatched;
  if (seenAll) unmatched = members->Unmatched(pkg->file);
  outcome.error = walk.failed > 0 || !unmatched.empty() || result == PKG_WRITEERR ||
                  result == PKG_CREATEERR;
  outcome.Add(std::move(unmatched));
  return outcome;
}

// The combinations of options extract refuses, found before the package is
// opened.
Status CheckExtractOptions(const ParsedArgs& args) {
  std::string folder;
  Status named = OutputFolderOf(args, &folder);
  if (!named.ok()) return named;
  if ((args.Has("p") || args.Has("O")) && (args.Has("d") || args.Has("C") || args.Has("k")))
    return UsageFailure("-p writes to standard output: -d, -C and -k have no folder to act on");
  return {};
}

}  // namespace

// Extracts the package named by the first operand (or the entries the
// others choose) into -d's folder, as the installer extracts it, or with -p
// to standard output.
int RunExtract(int argc, char** argv) {
  Reporter say({"spk", "extract"});
  ParsedArgs args;
  ReadablePackage pkg;
  Status started = StartReadingMode(argc, argv,
                                    {{'d', "", true}, {'C', "", true}, {'k', "", false},
                                     {0, "keep-going", false}, {'p', "to-stdout", false},
                                     {'O', "", false}, {0, "id", true}},
                                    &args, &pkg, CheckExtractOptions);
  if (!started.ok()) return say.Finish(started);
  if (args.help) {
    std::fputs(kExtractHelp, stdout);
    return SPK_EXIT_OK;
  }
  MemberSelection members({args.operands.begin() + 1, args.operands.end()});
  std::string folder;
  (void)OutputFolderOf(args, &folder);  // checked before the package was opened
  Outcome outcome = args.Has("p") || args.Has("O")
                        ? ExtractToStdoutRun(args, &pkg, &members, &say)
                        : ExtractToFolderRun(args, folder, &pkg, &members, &say);
  say.SayAll(outcome.closing);
  if (outcome.damage) return SPK_EXIT_DAMAGED;
  return outcome.error ? SPK_EXIT_ERROR : SPK_EXIT_OK;
}
