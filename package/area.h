// Where an installer's package area ends. A Windows program that has been
// signed after its package was attached carries a certificate table behind
// the trailer, at the very end of the file, named by the security entry of
// its PE header's data directory. The trailer then stands just before that
// table, and only there; in any other file it stands at the end. Nothing
// of the package format changes: the area is what the reader sees.
#pragma once

#include <cstdint>

#include "package/source.h"

// What a file's PE header says of its certificate table.
#define PACKAGE_AREA_WHOLE 0      // no PE image, or one naming no certificate table
#define PACKAGE_AREA_SIGNED 1     // a certificate table ends the file; the area ends where it starts
#define PACKAGE_AREA_BAD_TABLE 2  // a certificate table is named but does not end the file,
                                  // or its entries do not fill exactly the size given

// The PE facts spk and the installer use. Offsets are file offsets; 0 for
// a field the file does not have.
struct PeLayout {
  bool isPe;                   // "MZ", a PE signature and an optional header with a checksum
  long checksumAt;             // the optional header's CheckSum field
  long securityEntryAt;        // the data directory's security entry (offset, size), or 0
  std::uint32_t tableOffset;   // the certificate table, as the entry names it
  std::uint32_t tableSize;
  long imageEnd;               // the end of the headers and the sections' raw data
};

struct PackageArea {
  int kind;          // PACKAGE_AREA_*
  long end;          // where the area ends: the trailer's last byte is end - 1
  long fileSize;     // the source's size
  PeLayout pe;
};

// Reads the PE header of the source, if it has one. False for a source
// that is no PE image (the layout then says isPe false). The position is
// left anywhere.
bool PeReadLayout(ByteSource* source, PeLayout* layout);

// Decides the package area of the source; the position is left anywhere.
// For PACKAGE_AREA_BAD_TABLE the area is empty (end 0): no trailer is
// looked for anywhere else.
void PackageFindArea(ByteSource* source, PackageArea* area);

// The PE checksum, folded over a file's bytes in order (its CheckSum field
// read as zero): the 16-bit little-endian words summed with their carries
// folded back, plus the file's length.
struct PeChecksum {
  std::uint32_t sum;
  std::uint64_t length;
  bool odd;             // a byte of a word waits for its high half
  unsigned char low;
};

void PeChecksumInit(PeChecksum* c);
void PeChecksumUpdate(PeChecksum* c, const void* bytes, std::size_t n);
std::uint32_t PeChecksumValue(const PeChecksum* c);

// A source over the package area of another: reads stop at the area's end,
// a seek from the end counts from there, and the position is the other
// source's. The package reader and the trailer's reader see the area as the
// whole file.
struct AreaSource {
  ByteSource source;
  ByteSource* inner;
  long position;
  PackageArea area;
};

// Finds inner's package area and stands over it at the position inner had
// (-1 when inner cannot tell it: reads then give nothing).
void AreaSourceInit(AreaSource* s, ByteSource* inner);
