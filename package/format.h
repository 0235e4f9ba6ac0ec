// The package format. A package is a 20-byte header (signature and file
// count) followed by entries, each a 30-byte header and its data stored as
// is. Embedded behind an executable, an 8-byte trailer at the very end of the
// file gives the package's offset. All integers are little-endian; records
// are read and written field by field, never by laying a struct over bytes.
#pragma once

#include <cstdint>

#define PACKAGE_TRAILER_SIZE 8
#define PACKAGE_HEADER_SIZE 20
#define PACKAGE_ENTRY_SIZE 30
#define PACKAGE_SIGNATURE_SIZE 18
#define PACKAGE_PRODUCT_ID_SIZE 11
#define PACKAGE_NAME_FIELD 13
#define PACKAGE_ATTRIBUTE_ARCHIVE 0x20

// The signature's first bytes, which every package carries: 0x1A and
// "SPK3.0"; the product identifier follows.
#define PACKAGE_SIGNATURE_PREFIX "\x1A" "SPK3.0"
#define PACKAGE_SIGNATURE_PREFIX_SIZE 7

// The trailer: the package's absolute offset and a CRC register over the
// four offset bytes in stored order.
struct PackageTrailer {
  std::uint32_t offset;
  std::uint32_t check;
};

// The package header: signature (0x1A, "SPK3.0", the product identifier;
// no terminator stored) and the file count, which serves progress only.
struct PackageHeader {
  char signature[PACKAGE_SIGNATURE_SIZE];
  std::uint16_t fileCount;
};

// One entry's header. The name field holds a DOS 8.3 name, NUL-padded; it
// need not hold a NUL when all 13 bytes are used.
struct PackageEntryHeader {
  char name[PACKAGE_NAME_FIELD];
  std::uint8_t attribute;
  std::uint16_t time;
  std::uint16_t date;
  std::uint32_t length;
  std::uint32_t length2;
  std::uint32_t crc;
};

// Writes the signature that carries productId, NUL-terminated, into a
// buffer of at least PACKAGE_SIGNATURE_SIZE + 1 bytes. Returns 1, or 0 (and
// writes nothing) when the identifier is not exactly 11 characters.
int PackageSignatureFor(char* out, const char* productId);

// The check word of a trailer for a package at the given offset.
std::uint32_t PackageTrailerCheck(std::uint32_t offset);

// Decoding from and encoding to the stored bytes.
void DecodePackageTrailer(const unsigned char* bytes, PackageTrailer* trailer);
void EncodePackageTrailer(const PackageTrailer* trailer, unsigned char* bytes);
void DecodePackageHeader(const unsigned char* bytes, PackageHeader* header);
void EncodePackageHeader(const PackageHeader* header, unsigned char* bytes);
void DecodePackageEntry(const unsigned char* bytes, PackageEntryHeader* entry);
void EncodePackageEntry(const PackageEntryHeader* entry, unsigned char* bytes);

// The entry's name as a NUL-terminated string, taken from within its 13-byte
// field only, into a buffer of at least PACKAGE_NAME_FIELD + 1 bytes.
void PackageEntryName(const PackageEntryHeader* entry, char* out);
// True when an entry name may become a file: not empty, not "." or "..",
// and without a drive or directory part (":", "\" or "/").
bool PackageEntryNameIsPlain(const char* name);
