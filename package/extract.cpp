#include "package/extract.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dlgkit/alloc.h"
#include "package/crc32.h"
#include "package/nameset.h"
#include "package/outputs.h"
#include "win16/dos.h"

#define COPY_CHUNK 30000u

// Reads until n bytes have arrived or the file ends or fails; returns the
// count that arrived.
static int ReadFully(int handle, void* buffer, unsigned n) {
  unsigned char* p = static_cast<unsigned char*>(buffer);
  unsigned got = 0;
  while (got < n) {
    int r = dos_read(handle, p + got, n - got);
    if (r <= 0) break;
    got += static_cast<unsigned>(r);
  }
  return static_cast<int>(got);
}

int ReadPackageTrailer(int handle, std::uint32_t& offset) {
  unsigned char bytes[PACKAGE_TRAILER_SIZE];
  dos_lseek(handle, -PACKAGE_TRAILER_SIZE, DOS_SEEK_END);
  if (ReadFully(handle, bytes, 4) < 4) return 0;
  if (ReadFully(handle, bytes + 4, 4) < 4) return 0;
  std::uint32_t reg = CRC32_INITIAL;
  Crc32Update(reg, bytes, 4);
  PackageTrailer trailer;
  DecodePackageTrailer(bytes, &trailer);
  if (reg != trailer.check) return 0;
  offset = trailer.offset;
  return 1;
}

// CopyWithCrc with an optional call after every chunk, told the entry's
// name and the bytes read so far, for callers that show progress within an
// entry.
static int CopyWithCrcReporting(int out, int in, std::uint32_t length, std::uint32_t& reg,
                                const char* name, const ExtractOptions& opt) {
  reg = CRC32_INITIAL;
  unsigned char* buffer = static_cast<unsigned char*>(AllocOrExit(COPY_CHUNK));
  int result = COPY_DONE;
  std::uint32_t done = 0;
  do {
    std::uint32_t remaining = length - done;
    unsigned chunk = remaining >= COPY_CHUNK ? COPY_CHUNK : static_cast<unsigned>(remaining);
    int n = dos_read(in, buffer, chunk);
    if (n < 0) n = 0;
    Crc32Update(reg, buffer, static_cast<std::uint16_t>(n));
    if (out >= 0 && n > 0 && dos_write(out, buffer, static_cast<unsigned>(n)) != n) {
      result = COPY_WRITEFAIL;
      break;
    }
    done += static_cast<std::uint32_t>(n);
    if (opt.copied) opt.copied(name, done, opt.context);
    // A read that brings nothing while data is still owed means the package
    // ended or failed: stop rather than wait for bytes that never come.
    if (n == 0 && done < length) {
      result = COPY_SHORT;
      break;
    }
  } while (done < length);
  std::free(buffer);
  return result;
}

int CopyWithCrc(int out, int in, std::uint32_t length, std::uint32_t& reg) {
  static const ExtractOptions kNone = {};
  return CopyWithCrcReporting(out, in, length, reg, "", kNone);
}

// Passes over an entry's data. Returns 0 when the data would run past the
// end of the file.
static int SkipEntryData(int handle, std::uint32_t length) {
  long here = dos_tell(handle);
  long end = dos_lseek(handle, 0, DOS_SEEK_END);
  long target = here + static_cast<long>(length);
  if (here < 0 || end < 0) return 0;
  dos_lseek(handle, target, DOS_SEEK_SET);
  return target <= end;
}

static void UpperCaseInPlace(char* s) {
  for (; *s != '\0'; ++s) {
    if (*s >= 'a' && *s <= 'z') *s = static_cast<char>(*s - 'a' + 'A');
  }
}

int ExtractPackage(int handle, char* packagePath, const char* prefix, ProgressProc progress,
                   std::uint32_t user) {
  return ExtractPackageEx(handle, packagePath, prefix, progress, user, nullptr);
}

int ExtractPackageEx(int handle, char* packagePath, const char* prefix, ProgressProc progress,
                     std::uint32_t user, const ExtractOptions* options) {
  static const ExtractOptions kNone = {};
  const ExtractOptions& opt = options ? *options : kNone;

  Crc32InitTable();
  int result = PKG_OK;
  UpperCaseInPlace(packagePath);

  char expected[PACKAGE_SIGNATURE_SIZE + 1];
  PackageExpectedSignature(expected);
  char* signature = static_cast<char*>(AllocOrExit(PACKAGE_SIGNATURE_SIZE + 1));
  int got = ReadFully(handle, signature, PACKAGE_SIGNATURE_SIZE);
  signature[got < 0 ? 0 : got] = '\0';
  unsigned char countBytes[2] = {0, 0};
  ReadFully(handle, countBytes, 2);
  std::uint16_t fileCount = static_cast<std::uint16_t>(countBytes[0] | (countBytes[1] << 8));
  std::uint16_t index = 0;
  bool badCrcSeen = false;

  // The stored bytes must equal the expected string exactly: a NUL among
  // them ends the string early and makes it differ.
  if (got < PACKAGE_SIGNATURE_SIZE || std::strcmp(signature, expected) != 0) {
    result = PKG_BADSIG;
  }

  EntryNameSet seen;
  EntryNameSetInit(&seen);
  while (result == PKG_OK) {
    unsigned char bytes[PACKAGE_ENTRY_SIZE];
    if (ReadFully(handle, bytes, PACKAGE_ENTRY_SIZE) < PACKAGE_ENTRY_SIZE) break;
    PackageEntryHeader entry;
    DecodePackageEntry(bytes, &entry);
    char name[PACKAGE_NAME_FIELD + 1];
    PackageEntryName(&entry, name);

    ExtractEntryReport report = {};
    report.name = name;
    report.header = &entry;

    if (std::strcmp(name, packagePath) == 0) {
      report.outcome = ENTRY_PASSED_OVER;
      report.copy = SkipEntryData(handle, entry.length) ? COPY_DONE : COPY_SHORT;
      if (opt.report) opt.report(&report, opt.context);
      if (report.copy != COPY_DONE) result = PKG_SHORT;
      continue;
    }

    if (progress) progress(name, index, fileCount, user);

    // Only names that stand as they are become files, and each one once.
    bool extractable = PackageEntryNameIsExtractable(name);
    bool duplicate = extractable && !EntryNameSetAdd(&seen, name);

    if (opt.listOnly) {
      report.outcome = duplicate ? ENTRY_DUPLICATE : ENTRY_LISTED;
      report.copy = SkipEntryData(handle, entry.length) ? COPY_DONE : COPY_SHORT;
      if (opt.report) opt.report(&report, opt.context);
      if (report.copy != COPY_DONE) result = PKG_SHORT;
      ++index;
      continue;
    }

    char outputPath[DOS_MAX_PATH];
    int out = -1;
    if (!extractable) {
      report.outcome = opt.createNothing ? ENTRY_NOT_WRITTEN : ENTRY_BAD_NAME;
    } else if (duplicate) {
      report.outcome = ENTRY_DUPLICATE;
    } else if (opt.createNothing) {
      report.outcome = ENTRY_NOT_WRITTEN;
    } else if (std::snprintf(outputPath, sizeof outputPath, "%s%s", prefix, name) >=
               static_cast<int>(sizeof outputPath)) {
      report.outcome = ENTRY_PATH_TOO_LONG;
    } else if (OutputIsPackageOrProgram(outputPath, handle)) {
      report.outcome = ENTRY_IS_PACKAGE;
    } else if (opt.mayCreate && !opt.mayCreate(outputPath, &entry, opt.context)) {
      report.outcome = ENTRY_REFUSED;
    } else {
      out = dos_creat(outputPath);
      if (out >= 0) {
        report.outcome = ENTRY_WRITTEN;
      } else {
        report.createError = dos_lasterror();
        report.outcome = OutputIsReadOnlyFile(outputPath) ? ENTRY_READ_ONLY : ENTRY_NOT_CREATED;
      }
    }

    std::uint32_t reg = CRC32_INITIAL;
    report.copy = CopyWithCrcReporting(out, handle, entry.length, reg, name, opt);
    report.computedCrc = reg;
    report.crcMatches = report.copy != COPY_SHORT && reg == entry.crc;

    if (report.copy == COPY_SHORT) {
      result = PKG_SHORT;
    } else if (report.copy == COPY_WRITEFAIL) {
      result = PKG_WRITEERR;
    } else if (report.outcome == ENTRY_NOT_CREATED || report.outcome == ENTRY_PATH_TOO_LONG) {
      // A file that cannot be made is a failure, not an entry passed over.
      result = PKG_CREATEERR;
    } else if (reg != entry.crc) {
      badCrcSeen = true;
      if (!opt.continueAfterBadCrc) result = PKG_BADCRC;
    }
    if (out >= 0) {
      // The date is set after the last write and before the close, so the
      // file keeps it; a file that could not be completed keeps none.
      if (report.copy == COPY_DONE) dos_setftime(out, entry.date, entry.time);
      // The file layer may hand the last bytes to the host only now, so a
      // close that fails is a write that failed.
      if (dos_close(out) != 0 && report.copy == COPY_DONE) {
        report.copy = COPY_WRITEFAIL;
        result = PKG_WRITEERR;
      }
    }
    if (opt.report) opt.report(&report, opt.context);
    ++index;
  }
  EntryNameSetFree(&seen);

  std::free(signature);
  if (result == PKG_OK && badCrcSeen) result = PKG_BADCRC;
  return result;
}
