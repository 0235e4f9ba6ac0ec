// Finding the package and writing its files.
#pragma once

#include <cstdint>

#include "package/format.h"
#include "win16/types.h"

// Results of extraction. ExtractPackage returns every code but PKG_NOFILE,
// which belongs to callers that cannot open the package.
#define PKG_NOFILE 1    // the package file cannot be opened
#define PKG_BADSIG 2    // the signature is unreadable or not the expected one
#define PKG_BADCRC 3    // an entry's data does not give its stored CRC
#define PKG_OK 4        // every entry read and checked
#define PKG_SHORT 5     // the package ended, or a read failed, inside an entry's data
#define PKG_WRITEERR 6  // an output file could not be written whole (a full disk)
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
// (offset unchanged). Crc32Table must be built.
int ReadPackageTrailer(int handle, std::uint32_t& offset);

// Extracts the package at the handle's position: each entry is written to
// prefix + name, checked against its CRC and given its DOS date and time.
// packagePath is upper-cased in place; an entry of that name is passed over.
// So is (with a progress call, its data read and checked) an entry whose
// name is not an 8.3 name as it stands or a device's (package/outputs.h), a
// second entry of an earlier entry's name, one whose file would be the
// package or the running program, and one whose file exists read-only. Any
// other entry whose file cannot be created ends extraction with
// PKG_CREATEERR. Returns PKG_BADSIG, PKG_BADCRC, PKG_SHORT, PKG_WRITEERR,
// PKG_CREATEERR or PKG_OK.
int ExtractPackage(int handle, char* packagePath, const char* prefix,
                   ProgressProc progress, std::uint32_t user);

// Results of CopyWithCrc.
#define COPY_DONE 1       // all bytes copied
#define COPY_SHORT 0      // the input ended or failed first
#define COPY_WRITEFAIL -1 // a write failed or wrote fewer bytes

// Copies length bytes from in to out (nothing is written when out is -1) in
// 30000-byte chunks, leaving in reg the CRC register over the bytes read.
int CopyWithCrc(int out, int in, std::uint32_t length, std::uint32_t& reg);

// What became of one entry, for callers that report per entry.
enum ExtractOutcome {
  ENTRY_WRITTEN,      // file written and checked
  ENTRY_PASSED_OVER,  // the name equals the package path
  ENTRY_BAD_NAME,     // not an 8.3 name as it stands, or a device's (PackageEntryNameIsExtractable)
  ENTRY_DUPLICATE,    // an earlier entry has the same name
  ENTRY_IS_PACKAGE,   // the output file is the package being read or the running program
  ENTRY_PATH_TOO_LONG,// prefix and name do not fit the output path
  ENTRY_REFUSED,      // the caller's mayCreate refused it
  ENTRY_READ_ONLY,    // the output file exists read-only and is kept
  ENTRY_NOT_CREATED,  // the output file could not be created (extraction ends)
  ENTRY_NOT_WRITTEN,  // verification only: the data was read and checked
  ENTRY_LISTED,       // listing only: the data was passed over unread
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

// Options for callers beyond the installer (the package tool). All optional.
struct ExtractOptions {
  // Asked before an output file is created; 0 keeps it from being created
  // (its data is read through and checked). Not asked for an entry passed
  // over by the rules above.
  int (*mayCreate)(const char* outputPath, const PackageEntryHeader* entry, void* context);
  // Told about every entry once it has been dealt with.
  void (*report)(const ExtractEntryReport* report, void* context);
  void* context;
  // Create nothing: read and check every entry (verification).
  bool createNothing;
  // Go on after an entry whose CRC does not match (verification).
  bool continueAfterBadCrc;
  // Create nothing and read no data: pass over every entry's data as over
  // the package file's own entry (listing). No CRC is computed.
  bool listOnly;
  // Told, after every chunk of an entry's data, the entry's name and how
  // many of its bytes have been read so far (progress within large entries).
  void (*copied)(const char* name, std::uint32_t bytesSoFar, void* context);
};

int ExtractPackageEx(int handle, char* packagePath, const char* prefix, ProgressProc progress,
                     std::uint32_t user, const ExtractOptions* options);
