// Finding the package and writing its files: the installer's extraction, a
// loop over the package reader (package/reader.h).
#pragma once

#include <cstdint>

#include "package/format.h"
#include "package/reader.h"
#include "win16/types.h"

// Results of extraction beyond the reader's (package/reader.h).
#define PKG_CREATEERR 7 // an entry's output file could not be created

// Called before each extracted file with its name, the number of entries
// handed to extraction before it, the stored file count and the caller's
// value. The name is valid during the call only. The result is ignored.
typedef std::uint16_t (*ProgressProc)(const char* name, std::uint16_t index,
                                      std::uint16_t count, std::uint32_t user);

// 1 and the package's offset when the running executable ends with a valid
// trailer, else 0 (offset unchanged).
int FindEmbeddedPackage(HINSTANCE instance, std::uint32_t& offset);

// 1 and the offset when the open file ends with a valid trailer, else 0
// (offset unchanged).
int ReadPackageTrailer(int handle, std::uint32_t& offset);

// Extracts the package at the handle's position, whose signature must carry
// productId: each entry is written to a new file in the folder prefix names
// (dos_creat_pending: a file without a name where the system keeps one, else
// prefix + PACKAGE_PART_NAME), checked against its CRC, given its DOS date
// and time, and only then given the name prefix + name, replacing an earlier
// file of that name as the DOS layer's dos_replace does
// (dos_close_pending). A file whose data did not come through whole (the
// package ends inside it, a write fails) is removed and an earlier file
// stays; one whose CRC does not match is kept, dated, under its name. A part
// file left by a killed run is removed first. packagePath is upper-cased in
// place; an entry of that name is passed over. So is (with a progress call,
// its data read and checked) an entry whose name is not an 8.3 name as it
// stands, a device's or the part file's (package/outputs.h), a second entry
// of an earlier entry's name,
// one whose file would be the package or the running program, and one whose
// file exists read-only. Any other entry whose file cannot be created ends
// extraction with PKG_CREATEERR. Returns PKG_BADSIG, PKG_BADCRC, PKG_SHORT,
// PKG_WRITEERR, PKG_CREATEERR or PKG_OK.
int ExtractPackage(int handle, const char* productId, char* packagePath, const char* prefix,
                   ProgressProc progress, std::uint32_t user);

// Results of CopyWithCrc.
#define COPY_DONE 1       // all bytes copied
#define COPY_SHORT 0      // the input ended or failed first
#define COPY_WRITEFAIL -1 // a write failed or wrote fewer bytes

// Copies the data of the reader's current entry to out (nothing is written
// when out is -1) in 30000-byte chunks, leaving in reg the CRC register over
// the bytes read.
int CopyWithCrc(int out, PackageReader* in, std::uint32_t& reg);

// What became of one entry, for callers that report per entry.
enum ExtractOutcome {
  ENTRY_WRITTEN,      // file written and checked
  ENTRY_PASSED_OVER,  // the name equals the package path
  ENTRY_BAD_NAME,     // not an 8.3 name as it stands, a device's or the part file's
                      // (PackageEntryNameIsExtractable)
  ENTRY_DUPLICATE,    // an earlier entry has the same name
  ENTRY_IS_PACKAGE,   // the output file is the package being read or the running program
  ENTRY_PATH_TOO_LONG,// prefix and name do not fit the output path
  ENTRY_REFUSED,      // the caller's mayCreate refused it
  ENTRY_READ_ONLY,    // the output file exists read-only and is kept
  ENTRY_NOT_CREATED,  // the output file could not be created (extraction ends)
};

struct ExtractEntryReport {
  const char* name;                 // from within the 13-byte field
  const PackageEntryHeader* header; // as stored
  ExtractOutcome outcome;
  int copy;                         // COPY_DONE, COPY_SHORT or COPY_WRITEFAIL
  std::uint32_t computedCrc;        // register over the bytes read
  bool crcMatches;                  // complete data that gives the stored CRC
  int createError;                  // the DOS error of a file not created, else 0
};

// Hooks for callers beyond the installer (the package tool). All optional.
struct ExtractOptions {
  // Asked before an output file is created; 0 keeps it from being created
  // (its data is read through and checked). Not asked for an entry passed
  // over by the rules above.
  int (*mayCreate)(const char* outputPath, const PackageEntryHeader* entry, void* context);
  // Told about every entry once it has been dealt with.
  void (*report)(const ExtractEntryReport* report, void* context);
  // Told, after every chunk of an entry's data, the entry's name and how
  // many of its bytes have been read so far (progress within large entries).
  void (*copied)(const char* name, std::uint32_t bytesSoFar, void* context);
  void* context;
  // Go on after an entry whose CRC does not match (salvage); the result is
  // PKG_BADCRC all the same once every entry has been dealt with.
  bool continueAfterBadCrc;
};

// The loop of ExtractPackage over a reader that has read the package's
// header: the entries, by the rules above. packagePath is compared as it
// stands; packageHandle is the package's open file (-1 when the package is
// not one), which no entry may replace.
int ExtractEntries(PackageReader* reader, int packageHandle, const char* packagePath,
                   const char* prefix, ProgressProc progress, std::uint32_t user,
                   const ExtractOptions* options);
