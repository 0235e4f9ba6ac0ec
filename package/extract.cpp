#include "package/extract.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/alloc.h"
#include "package/area.h"
#include "package/crc32.h"
#include "package/nameset.h"
#include "package/outputs.h"
#include "win16/dos.h"

#define COPY_CHUNK 30000u

int ReadPackageTrailer(int handle, std::uint32_t& offset) {
  DosSource file;
  DosSourceInit(&file, handle);
  // A signed program's trailer stands before its certificate table.
  AreaSource source;
  AreaSourceInit(&source, &file.source);
  return PackageReadTrailer(&source.source, offset);
}

namespace {

// The progress call of one copy.
struct CopyProgress {
  const PackageReader* reader;
  const ExtractOptions* options;
};

}  // namespace

static void ReportCopied(void* context, std::uint32_t dataRead) {
  const CopyProgress* p = static_cast<const CopyProgress*>(context);
  p->options->copied(p->reader->name, dataRead, p->options->context);
}

// CopyWithCrc with an optional call after every chunk, told the entry's
// name and the bytes read so far, for callers that show progress within an
// entry. The reader copies to the file through the DOS layer's copy between
// handles (dos_copy), which may move a large entry in pieces larger than
// the extractor's chunk; an entry with no file is only read.
static int CopyWithCrcReporting(int out, PackageReader* in, std::uint32_t& reg,
                                const ExtractOptions& opt) {
  unsigned char* buffer = static_cast<unsigned char*>(AllocOrExit(COPY_CHUNK));
  int result = COPY_DONE;
  if (out >= 0) {
    CopyProgress progress;
    progress.reader = in;
    progress.options = &opt;
    int copy = PackageCopyData(in, out, buffer, COPY_CHUNK, opt.copied ? ReportCopied : nullptr,
                               &progress);
    if (copy == PKG_COPY_WRITEFAIL) result = COPY_WRITEFAIL;
    if (copy == PKG_COPY_SHORT) result = COPY_SHORT;
  } else {
    long n;
    while ((n = PackageReadData(in, buffer, COPY_CHUNK)) > 0) {
      if (opt.copied) opt.copied(in->name, in->dataRead, opt.context);
    }
    // The reader does not wait for data that never comes: the package ended
    // or failed inside the entry.
    if (n < 0) result = COPY_SHORT;
  }
  reg = in->crc;
  std::free(buffer);
  return result;
}

int CopyWithCrc(int out, PackageReader* in, std::uint32_t& reg) {
  static const ExtractOptions kNone = ExtractOptions();
  return CopyWithCrcReporting(out, in, reg, kNone);
}

static void UpperCaseInPlace(char* s) {
  for (; *s != '\0'; ++s) {
    if (*s >= 'a' && *s <= 'z') *s = static_cast<char>(*s - 'a' + 'A');
  }
}

int ExtractPackage(int handle, const char* productId, char* packagePath, const char* prefix,
                   ProgressProc progress, std::uint32_t user) {
  UpperCaseInPlace(packagePath);
  DosSource file;
  DosSourceInit(&file, handle);
  // The entries end at the trailer, also in a signed program.
  AreaSource source;
  AreaSourceInit(&source, &file.source);
  PackageReader reader;
  PackageReaderInit(&reader, &source.source);
  if (PackageReadHeader(&reader, productId) != PKG_OK) return PKG_BADSIG;
  return ExtractEntries(&reader, handle, packagePath, prefix, progress, user, nullptr);
}

// Writes prefix and name one after the other into out, a buffer of size
// bytes; false when they do not fit (out then holds as much as fits, as
// snprintf leaves it). Done for every entry, so the common case is two
// copies rather than a format.
static bool JoinOutputPath(char* out, std::size_t size, const char* prefix, const char* name) {
  std::size_t a = std::strlen(prefix);
  std::size_t b = std::strlen(name);
  if (a < size && b < size - a) {
    std::memcpy(out, prefix, a);
    std::memcpy(out + a, name, b + 1);
    return true;
  }
  std::snprintf(out, size, "%s%s", prefix, name);
  return false;
}

// The name an entry's file stands under until it is complete, in the
// destination folder, where the system keeps no file without a name, and
// when it replaces an earlier file (see PACKAGE_PART_NAME and
// dos_creat_pending). PreparePartFile fills it.
struct PartFile {
  char path[DOS_MAX_PATH];
  bool fits;    // the prefix and the part name fit the path
  bool usable;  // ... and the name is neither the package nor the program
  bool packageKnown;  // the identity of the package being read, read once
  DosFileId package;
};

// Names the part file and removes one that a killed run left there. A file
// of that name that is the package being read or the running program stays,
// and no entry is then created.
static void PreparePartFile(PartFile* part, const char* prefix, int packageHandle) {
  part->fits = JoinOutputPath(part->path, sizeof part->path, prefix, PACKAGE_PART_NAME);
  part->usable = part->fits && !OutputIsPackageOrProgram(part->path, packageHandle);
  part->packageKnown = dos_handle_file_id(packageHandle, &part->package) == 0;
  if (part->usable) dos_unlink(part->path);
}

namespace {

// A few calls on the destination folder in a row, grouped for the span of a
// block (dos_begin_folder_batch) so that they share one look at the
// folder's state; the group ends however the block is left.
struct FolderBatch {
  FolderBatch() { dos_begin_folder_batch(); }
  ~FolderBatch() { dos_end_folder_batch(); }
};

}  // namespace

// Decides what becomes of the current entry and creates its file when
// it gets one; returns the handle, or -1 with the reason in the report. The
// entry's own path is left in outputPath.
static int OpenOutput(PackageReader* r, const char* prefix,
                      const PartFile& part, EntryNameSet* seen, const ExtractOptions& opt,
                      char (&outputPath)[DOS_MAX_PATH], ExtractEntryReport* report) {
  // Only names that stand as they are become files, and each one once.
  if (!PackageEntryNameIsExtractable(r->name)) {
    report->outcome = ENTRY_BAD_NAME;
    return -1;
  }
  // (The name is extractable: the set is asked directly.)
  if (!EntryNameSetAdd(seen, r->name)) {
    report->outcome = ENTRY_DUPLICATE;
    return -1;
  }
  if (!JoinOutputPath(outputPath, sizeof outputPath, prefix, r->name) || !part.fits) {
    report->outcome = ENTRY_PATH_TOO_LONG;
    return -1;
  }
  // What stands under the name decides before anything is written: the
  // package and the program are never replaced, a read-only file is kept,
  // and a directory, a link that leads nowhere or a missing folder cannot be
  // replaced. (One lookup tells them all.) The checks and the create share
  // one look at the folder.
  FolderBatch batch;
  unsigned attributes = 0;
  DosFileId id;
  unsigned code = dos_getfileinfo(outputPath, &attributes, &id);
  if (code == 0 && (attributes & DOS_ATTR_DIRECTORY) == 0 &&
      OutputIdIsPackageOrProgram(id, part.packageKnown ? &part.package : nullptr)) {
    report->outcome = ENTRY_IS_PACKAGE;
    return -1;
  }
  if (opt.mayCreate && !opt.mayCreate(outputPath, &r->entry, opt.context)) {
    report->outcome = ENTRY_REFUSED;
    return -1;
  }
  if (code == 0 && (attributes & DOS_ATTR_DIRECTORY) != 0) code = DOSERR_ACCESS_DENIED;
  if (code == 0 && (attributes & DOS_ATTR_READONLY) != 0) {
    report->createError = DOSERR_ACCESS_DENIED;
    report->outcome = ENTRY_READ_ONLY;
    return -1;
  }
  if (!part.usable && (code == 0 || code == DOSERR_FILE_NOT_FOUND)) code = DOSERR_ACCESS_DENIED;
  if (code != 0 && code != DOSERR_FILE_NOT_FOUND) {
    report->createError = static_cast<int>(code);
    report->outcome = ENTRY_NOT_CREATED;
    return -1;
  }
  int out = dos_creat_pending(part.path);
  if (out >= 0) {
    report->outcome = ENTRY_WRITTEN;
  } else {
    report->createError = dos_lasterror();
    report->outcome = ENTRY_NOT_CREATED;
  }
  return out;
}

// Gives the complete file its date and closes it, and it takes the entry's
// name, replacing an earlier file (dos_close_pending); a file that is not
// complete is closed and removed, and an earlier file stays. On return the
// part name is free again (unless another program took it meanwhile, which
// is then left alone).
static void FinishOutput(int out, const char* outputPath, const PackageEntryHeader& entry,
                         ExtractEntryReport* report) {
  bool complete = report->copy == COPY_DONE;
  // The date is set after the last write and before the close, so the file
  // keeps it.
  if (complete) dos_setftime(out, entry.date, entry.time);
  int closed = dos_close_pending(out, complete ? outputPath : nullptr);
  if (closed == 0 || !complete) return;
  // The last bytes reach the host only at the close, so one refused then is
  // a write that failed; so is a part name that another program took.
  if (closed == DOS_PENDING_INCOMPLETE) {
    report->copy = COPY_WRITEFAIL;
    return;
  }
  // A name that changed since it was looked at (made read-only, or taken by
  // a directory) is kept as it now is.
  report->createError = dos_lasterror();
  report->outcome = OutputIsReadOnlyFile(outputPath) ? ENTRY_READ_ONLY : ENTRY_NOT_CREATED;
}

namespace {

// Frees the names an extraction met when its frame goes: at its return, or
// when the environment ends the task from inside the progress callback's
// message pumping (a run that stops), which leaves the loop otherwise.
struct SeenNames {
  EntryNameSet set;
  SeenNames() { EntryNameSetInit(&set); }
  ~SeenNames() { EntryNameSetFree(&set); }
};

}  // namespace

int ExtractEntries(PackageReader* r, int packageHandle, const char* packagePath,
                   const char* prefix, ProgressProc progress, std::uint32_t user,
                   const ExtractOptions* options) {
  static const ExtractOptions kNone = ExtractOptions();
  const ExtractOptions& opt = options ? *options : kNone;
  int result = PKG_OK;
  bool badCrcSeen = false;
  std::uint16_t index = 0;
  SeenNames seen;

  PartFile part;
  PreparePartFile(&part, prefix, packageHandle);

  // A failure ends the loop before the next header is read.
  while (result == PKG_OK && PackageNextEntry(r)) {
    ExtractEntryReport report = ExtractEntryReport();
    report.name = r->name;
    report.header = &r->entry;

    // The package's own entry: no progress call, no file, no step of the
    // index.
    if (std::strcmp(r->name, packagePath) == 0) {
      report.outcome = ENTRY_PASSED_OVER;
      report.copy = PackageSkipData(r) ? COPY_DONE : COPY_SHORT;
      if (opt.report) opt.report(&report, opt.context);
      if (report.copy != COPY_DONE) result = PKG_SHORT;
      continue;
    }

    if (progress) progress(r->name, index, r->header.fileCount, user);

    // An entry that gets no file is read through all the same, so its CRC
    // is checked and the reader reaches the next header.
    char outputPath[DOS_MAX_PATH];
    int out = OpenOutput(r, prefix, part, &seen.set, opt, outputPath, &report);
    std::uint32_t reg = CRC32_INITIAL;
    report.copy = CopyWithCrcReporting(out, r, reg, opt);
    report.computedCrc = reg;
    report.crcMatches = report.copy != COPY_SHORT && reg == r->entry.crc;
    if (out >= 0) FinishOutput(out, outputPath, r->entry, &report);

    if (report.copy == COPY_SHORT) {
      result = PKG_SHORT;
    } else if (report.copy == COPY_WRITEFAIL) {
      result = PKG_WRITEERR;
    } else if (report.outcome == ENTRY_NOT_CREATED || report.outcome == ENTRY_PATH_TOO_LONG) {
      // A file that cannot be made is a failure, not an entry passed over.
      result = PKG_CREATEERR;
    } else if (reg != r->entry.crc) {
      badCrcSeen = true;
      if (!opt.continueAfterBadCrc) result = PKG_BADCRC;
    }
    if (opt.report) opt.report(&report, opt.context);
    ++index;
  }
  if (result == PKG_OK && badCrcSeen) result = PKG_BADCRC;
  return result;
}
