// The package reader: the header, then the entries in stored order, read
// from a byte source. It does no I/O but the source's read, seek and tell,
// and checks every stored length against what the source holds before it
// relies on it. Every user of the format reads through it: the installer's
// extraction, and the package tool's list, test and extract.
#pragma once

#include <cstdint>

#include "package/format.h"
#include "package/source.h"

// Results of reading a package. The reader's calls give PKG_OK and
// PKG_BADSIG; extraction gives every code but PKG_NOFILE, which belongs to
// callers that cannot open the package.
#define PKG_NOFILE 1    // the package file cannot be opened
#define PKG_BADSIG 2    // the signature is unreadable or not the expected one
#define PKG_BADCRC 3    // an entry's data does not give its stored CRC
#define PKG_OK 4        // every entry read and checked
#define PKG_SHORT 5     // the package ended, or a read failed, inside an entry's data
#define PKG_WRITEERR 6  // an output file could not be written whole (a full disk)

struct PackageReader {
  ByteSource* source;
  long position;             // the source's position, as the reader left it
  PackageHeader header;      // as read: the signature's bytes and the file count
  unsigned headerBytes;      // how many of the header's 20 bytes arrived
  PackageEntryHeader entry;  // the current entry, as stored
  char name[PACKAGE_NAME_FIELD + 1];  // its name, from within its field
  long entryStart;           // where the current entry's header starts
  std::uint32_t dataRead;    // bytes of its data read or passed over so far
  std::uint32_t crc;         // the CRC register over the data read
  bool inEntry;              // an entry has been read and its data not left
};

// Starts a reader at the source's position, which is the package's first
// byte.
void PackageReaderInit(PackageReader* r, ByteSource* source);

// Reads the header: PKG_OK when its 18 signature bytes equal the signature
// for productId exactly (case matters; a NUL among them makes them differ),
// PKG_BADSIG otherwise, also when fewer than 18 arrive. A null productId
// accepts any product's identifier (the caller checks it in r->header); the
// rest must match. The file count is read in any case; bytes of it that do
// not arrive count as 0 (r->headerBytes tells how many did).
int PackageReadHeader(PackageReader* r, const char* productId);

// Reads the next entry's header into r->entry and r->name: 1, or 0 at the
// end of the list, where fewer than 30 bytes remain (the end of the source,
// or an embedded package's trailer) or a read fails. The rest of the
// previous entry's data, when it was not read, is passed over first.
int PackageNextEntry(PackageReader* r);

// Reads up to n bytes (1 to 65535) of the current entry's data into
// buffer, folding them into r->crc, which each entry starts at 0xFFFFFFFF.
// Returns the count read; 0 once the entry's data has all been read; -1
// when the source ends or fails while data is still owed (nothing is folded
// then, and the entry stays incomplete).
long PackageReadData(PackageReader* r, void* buffer, unsigned n);

// Copies the rest of the current entry's data to the DOS file handle out,
// folding each piece into r->crc before it is written, so the register is
// over exactly the bytes written. copied, when not null, is called after each
// piece is folded, with context and the count of the entry's bytes read so
// far. buffer (size bytes, 1 to 65535) carries the bytes where the source
// copies through memory; a source without a copy of its own is read into it
// and written from it. Returns PKG_COPY_DONE, PKG_COPY_SHORT when the source
// ends or a read fails while data is still owed (the entry stays
// incomplete), or PKG_COPY_WRITEFAIL when a write fails or takes fewer bytes.
#define PKG_COPY_DONE 1
#define PKG_COPY_SHORT 0
#define PKG_COPY_WRITEFAIL (-1)
typedef void (*PackageCopied)(void* context, std::uint32_t dataRead);
int PackageCopyData(PackageReader* r, int out, void* buffer, unsigned size, PackageCopied copied,
                    void* context);

// Passes over the rest of the current entry's data, unread. 1, or 0 when the
// data runs past the end of the source (the reader then stands at the end).
int PackageSkipData(PackageReader* r);

// True once all of the current entry's data has been read and its register
// equals the stored CRC.
bool PackageDataIntact(const PackageReader* r);

// 1 and the package's offset when the source ends with a valid trailer,
// else 0 (offset unchanged). The source's position is left anywhere.
int PackageReadTrailer(ByteSource* source, std::uint32_t& offset);
