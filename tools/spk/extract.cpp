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
    "Usage: spk extract [-d DIR] [-k] [--keep-going] [-q|-v] [--id ID] FILE [NAME...]\n"
    "Extract a package (or an installer's package) into DIR, as the installer\n"
    "does: every file is checked against its CRC and gets its stored DOS date\n"
    "and time; extraction stops at the first damaged entry. NAME... extracts\n"
    "only the entries that match: names or DOS wildcards (* and ?), without\n"
    "regard to case.\n"
    "\n"
    "  -d DIR        extract into DIR (made when missing; default: the current directory)\n"
    "  -k            keep existing files: an entry whose file exists is an error\n"
    "  --keep-going  go on past an entry whose CRC does not match, extract every\n"
    "                intact one and name the damaged ones at the end\n"
    "  -q            quiet: do not list the files extracted\n"
    "  -v            list each file with its size, date and time\n"
    "  --id ID       the package must carry this product identifier\n"
    "\n"
    "An entry whose name is not a DOS 8.3 name as it stands (or names a device),\n"
    "a second entry of an earlier name, and an entry that would overwrite the\n"
    "package itself are not created and are named on stderr. Each file is written\n"
    "as ~INSPART.TMP and takes its name only once complete: an existing file is\n"
    "replaced then, never written through a link, and kept when the new one does\n"
    "not come through whole. Nothing is ever written outside DIR.\n"
    "A file that cannot be created stops the extraction.\n"
    "Exit status: 0 all extracted, 1 damaged or foreign package, 2 usage or I/O\n"
    "error (1 wins when both occur).\n";

namespace {

struct ExtractWalk {
  const ReadablePackage* pkg;
  EntryTally tally;
  ProgressBar* bar;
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

// An entry not asked for: only damage that stops the extraction is told.
void ReportUnselected(ExtractWalk* walk, const ExtractEntryReport* r, const std::string& name) {
  const char* file = walk->pkg->file.c_str();
  if (r->copy == COPY_DONE && !r->crcMatches && !walk->keepGoing) {
    SpkError("%s: %s: CRC mismatch: stored %08" PRIX32 ", computed %08" PRIX32
             "; extraction stops",
             file, name.c_str(), r->header->crc, r->computedCrc);
    ++walk->damaged;
  } else if (r->copy == COPY_SHORT) {
    SpkError("%s: %s: truncated: the package ends inside its %" PRIu32 " bytes", file,
             name.c_str(), r->header->length);
    ++walk->damaged;
  }
}

// Why a selected entry got no file, when it got none.
void ReportOutcome(ExtractWalk* walk, const ExtractEntryReport* r, const std::string& name) {
  const char* file = walk->pkg->file.c_str();
  switch (r->outcome) {
    case ENTRY_WRITTEN:
      break;
    case ENTRY_BAD_NAME:
    case ENTRY_PASSED_OVER:
      SpkError("%s: %s: %s", file, name.c_str(), EntryNameProblem(r->name).c_str());
      ++walk->damaged;
      break;
    case ENTRY_DUPLICATE:
      SpkError("%s: %s: %s", file, name.c_str(), kDuplicateProblem);
      ++walk->damaged;
      break;
    case ENTRY_IS_PACKAGE:
      SpkError("%s: %s: not created: it is the package being read", file, name.c_str());
      ++walk->failed;
      break;
    case ENTRY_PATH_TOO_LONG:
      SpkError("%s: %s: not created: the path is too long; extraction stops", file, name.c_str());
      ++walk->failed;
      break;
    case ENTRY_REFUSED:
      SpkError("%s: %s: %s", file, name.c_str(), walk->refusal.c_str());
      ++walk->failed;
      break;
    case ENTRY_READ_ONLY:
      SpkError("%s: %s: cannot create: access denied: the file is read-only and is kept", file,
               name.c_str());
      ++walk->failed;
      break;
    case ENTRY_NOT_CREATED:
      SpkError("%s: %s: cannot create: %s (%d); extraction stops", file, name.c_str(),
               DosErrorText(r->createError), r->createError);
      ++walk->failed;
      break;
  }
}

// How a selected entry's data came through: cut, not written whole, damaged,
// or extracted (listed on stdout unless -q).
void ReportCopy(ExtractWalk* walk, const ExtractEntryReport* r, const std::string& name) {
  const char* file = walk->pkg->file.c_str();
  if (r->copy == COPY_SHORT) {
    SpkError("%s: %s: truncated: the package ends inside its %" PRIu32
             " bytes; extraction stops%s",
             file, name.c_str(), r->header->length,
             r->outcome == ENTRY_WRITTEN ? " (no file is left under its name; an earlier one stays)" : "");
    ++walk->damaged;
  } else if (r->copy == COPY_WRITEFAIL) {
    SpkError("%s: %s: write failed (disk full?); extraction stops", file, name.c_str());
    ++walk->failed;
  } else if (!r->crcMatches) {
    SpkError("%s: %s: CRC mismatch: stored %08" PRIX32 ", computed %08" PRIX32 "%s%s",
             file, name.c_str(), r->header->crc, r->computedCrc,
             walk->keepGoing ? "" : "; extraction stops",
             r->outcome == ENTRY_WRITTEN ? " (the file stays as the package holds it)" : "");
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

// Names every entry that was not extracted whole, and why, on stderr; lists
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

// Makes DIR (and its parents) when missing; false after a message.
bool PrepareFolder(const std::string& dir, std::string* real) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  char buf[PATH_MAX];
  struct stat st;
  if (ec || realpath(dir.c_str(), buf) == nullptr || stat(buf, &st) != 0 ||
      !S_ISDIR(st.st_mode)) {
    SpkError("%s: cannot use as the output folder: %s", dir.c_str(),
             ec ? ec.message().c_str() : std::strerror(errno != 0 ? errno : ENOTDIR));
    return false;
  }
  *real = buf;
  return true;
}

}  // namespace

// Extracts the package named by the first operand (or the entries the
// others choose) into -d's folder, as the installer extracts it.
int RunExtract(int argc, char** argv) {
  ParsedArgs args;
  ReadablePackage pkg;
  int rc;
  if (!StartReadingMode("extract", kExtractHelp, argc, argv,
                        {{'d', "", true}, {'k', "", false}, {0, "keep-going", false},
                         {'q', "", false}, {'v', "", false}, {0, "id", true}},
                        &args, &pkg, &rc))
    return rc;
  std::string folder;
  errno = 0;
  if (!PrepareFolder(args.Value("d", "."), &folder) || !DosMount('C', folder) ||
      dos_chdrive(3) != 0 || dos_chdir("C:\\") != 0) {
    int err = errno;
    if (!folder.empty())
      SpkError("%s: cannot mount as a drive%s", args.Value("d", ".").c_str(),
               DescriptorsExhausted(err) ? ": " SPK_TOO_MANY_OPEN : "");
    ClosePackage(&pkg);
    return SPK_EXIT_ERROR;
  }

  ProgressBar bar("extracting", static_cast<std::uint64_t>(pkg.fileSize) - pkg.offset);
  ExtractWalk walk;
  walk.pkg = &pkg;
  walk.bar = &bar;
  walk.keep = args.Has("k");
  walk.keepGoing = args.Has("keep-going");
  walk.verbosity = args.Has("q") ? -1 : args.Has("v") ? 1 : 0;
  MemberSelection members({args.operands.begin() + 1, args.operands.end()});
  walk.members = &members;
  TallyStart(pkg, &walk.tally);
  ExtractOptions options = {};
  options.continueAfterBadCrc = walk.keepGoing;
  options.mayCreate = MayCreate;
  options.report = ReportEntry;
  options.copied = OnCopied;
  options.context = &walk;
  // Each file is written under the part name and renamed when complete; a
  // run ended by a signal takes its unfinished file with it. (One ended by
  // SIGKILL leaves it, and the next extraction into DIR removes it.)
  TempOutputWatch(folder + "/" + PACKAGE_PART_NAME);
  int result = ExtractEntries(&pkg.reader, pkg.handle, pkg.dosPath, "", nullptr, 0, &options);
  TempOutputWatch("");
  bar.Finish();

  bool whole = result == PKG_OK || (walk.keepGoing && result == PKG_BADCRC);
  int shape = whole ? ReportShapeProblems(pkg, walk.tally) : 0;
  if (walk.keepGoing && !walk.damagedNames.empty()) {
    std::string list;
    for (const std::string& n : walk.damagedNames) list += (list.empty() ? "" : ", ") + n;
    SpkError("%s: %zu %s damaged, the others extracted: %s", pkg.file.c_str(),
             walk.damagedNames.size(), walk.damagedNames.size() == 1 ? "entry" : "entries",
             list.c_str());
  }
  // Names not asked for in a package that was read through are errors;
  // when extraction stopped early, the rest was never seen.
  int unmatched = whole ? members.ReportUnmatched(pkg.file) : 0;
  ClosePackage(&pkg);
  if (walk.damaged > 0 || shape > 0 || result == PKG_BADCRC || result == PKG_SHORT)
    return SPK_EXIT_DAMAGED;
  if (walk.failed > 0 || unmatched > 0 || result == PKG_WRITEERR || result == PKG_CREATEERR)
    return SPK_EXIT_ERROR;
  return SPK_EXIT_OK;
}
