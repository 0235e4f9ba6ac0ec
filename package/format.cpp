/*
 * Converts package records between their stored bytes and structs, and builds the signature and
 * trailer check that stored ones are compared with. A record's decoder and encoder use the same
 * fixed offsets, so a change to one must be made in the other. They take no length: the caller
 * supplies a whole record.
 */
#include "package/format.h"

#include <cstring>

#include "package/crc32.h"

// The length test comes first because 7 prefix bytes and 11 identifier bytes must fill exactly 18,
// which puts the NUL at out[18].
int PackageSignatureFor(char* out, const char* productId) {
  if (productId == nullptr || std::strlen(productId) != PACKAGE_PRODUCT_ID_SIZE) return 0;
  std::memcpy(out, PACKAGE_SIGNATURE_PREFIX, PACKAGE_SIGNATURE_PREFIX_SIZE);
  std::memcpy(out + PACKAGE_SIGNATURE_PREFIX_SIZE, productId, PACKAGE_PRODUCT_ID_SIZE);
  out[PACKAGE_SIGNATURE_SIZE] = '\0';
  return 1;
}

static std::uint16_t Get16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened before its shift; as an int, a top byte of 0x80 or more would shift into
// the sign bit.
static std::uint32_t Get32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

static void Put16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

static void Put32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

// Lays the offset out in stored order first, so the check does not depend on the machine's byte
// order.
std::uint32_t PackageTrailerCheck(std::uint32_t offset) {
  unsigned char bytes[4];
  Put32(bytes, offset);
  std::uint32_t reg = CRC32_INITIAL;
  Crc32Update(reg, bytes, 4);
  return reg;
}

void DecodePackageTrailer(const unsigned char* bytes, PackageTrailer* trailer) {
  trailer->offset = Get32(bytes);
  trailer->check = Get32(bytes + 4);
}

void EncodePackageTrailer(const PackageTrailer* trailer, unsigned char* bytes) {
  Put32(bytes, trailer->offset);
  Put32(bytes + 4, trailer->check);
}

void DecodePackageHeader(const unsigned char* bytes, PackageHeader* header) {
  std::memcpy(header->signature, bytes, PACKAGE_SIGNATURE_SIZE);
  header->fileCount = Get16(bytes + 18);
}

void EncodePackageHeader(const PackageHeader* header, unsigned char* bytes) {
  std::memcpy(bytes, header->signature, PACKAGE_SIGNATURE_SIZE);
  Put16(bytes + 18, header->fileCount);
}

// Copying the bytes over the struct would not do: length is stored at byte 18, but a compiler that
// aligns 32-bit fields to four puts it at 20.
void DecodePackageEntry(const unsigned char* bytes, PackageEntryHeader* entry) {
  std::memcpy(entry->name, bytes, PACKAGE_NAME_FIELD);
  entry->attribute = bytes[13];
  entry->time = Get16(bytes + 14);
  entry->date = Get16(bytes + 16);
  entry->length = Get32(bytes + 18);
  entry->length2 = Get32(bytes + 22);
  entry->crc = Get32(bytes + 26);
}

void EncodePackageEntry(const PackageEntryHeader* entry, unsigned char* bytes) {
  std::memcpy(bytes, entry->name, PACKAGE_NAME_FIELD);
  bytes[13] = entry->attribute;
  Put16(bytes + 14, entry->time);
  Put16(bytes + 16, entry->date);
  Put32(bytes + 18, entry->length);
  Put32(bytes + 22, entry->length2);
  Put32(bytes + 26, entry->crc);
}

// The bound is tested before name[n] is read; a field of 13 bytes without a NUL puts the
// terminator at out[13].
void PackageEntryName(const PackageEntryHeader* entry, char* out) {
  std::size_t n = 0;
  while (n < PACKAGE_NAME_FIELD && entry->name[n] != '\0') {
    out[n] = entry->name[n];
    ++n;
  }
  out[n] = '\0';
}

bool PackageEntryNameIsPlain(const char* name) {
  if (name[0] == '\0') return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  return std::strpbrk(name, ":\\/") == nullptr;
}
