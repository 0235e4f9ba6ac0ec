/*
 * Checks the stored form of the package structures byte by byte, apart from any file access.
 * Structures are encoded and decoded against fixed byte patterns, so the layout does not depend on
 * how the host orders or pads its fields. The signature and name helpers are tested at the lengths
 * where a terminating NUL would not fit in the stored field.
 */
#include "package/format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(PackageFormat, EntryFieldsAreLittleEndianAtTheirOffsets) {
  // The fields fill 30 bytes without gaps: time at 14, date at 16, the two lengths at 18 and 22,
  // the CRC at 26. No byte repeats within a number, so a swapped order shows: 4A 6C must read as
  // 0x6C4A.
  const unsigned char stored[PACKAGE_ENTRY_SIZE] = {
      'R', 'E', 'A', 'D', 'M', 'E', '.', 'T', 'X', 'T', 0, 0, 0,  // name
      0x20,                                                        // attribute
      0x4A, 0x6C,                                                  // time
      0x96, 0x2D,                                                  // date
      0x78, 0x56, 0x34, 0x12,                                      // length
      0x21, 0x43, 0x65, 0x87,                                      // second length
      0xEF, 0xBE, 0xAD, 0xDE};                                     // CRC
  PackageEntryHeader e;
  DecodePackageEntry(stored, &e);
  EXPECT_EQ(e.attribute, 0x20);
  EXPECT_EQ(e.time, 0x6C4A);
  EXPECT_EQ(e.date, 0x2D96);
  EXPECT_EQ(e.length, 0x12345678u);
  EXPECT_EQ(e.length2, 0x87654321u);
  EXPECT_EQ(e.crc, 0xDEADBEEFu);
  // One byte more than the field, because a full 13-byte name has no NUL of its own.
  char name[PACKAGE_NAME_FIELD + 1];
  PackageEntryName(&e, name);
  EXPECT_STREQ(name, "README.TXT");

  unsigned char again[PACKAGE_ENTRY_SIZE];
  EncodePackageEntry(&e, again);
  // The comparison takes in the zero bytes after the name, so encoding must keep the whole field.
  EXPECT_EQ(std::memcmp(stored, again, sizeof stored), 0);
}

TEST(PackageFormat, HeaderAndTrailerRoundTrip) {
  PackageHeader h;
  // The hex escape ends before S, which is no hex digit. Eighteen bytes are copied without the
  // literal's NUL, as the signature field holds no terminator.
  std::memcpy(h.signature, "\x1ASPK3.0VANTROQ4826", PACKAGE_SIGNATURE_SIZE);
  h.fileCount = 0x0102;
  unsigned char bytes[PACKAGE_HEADER_SIZE];
  EncodePackageHeader(&h, bytes);
  EXPECT_EQ(bytes[0], 0x1A);
  // The count follows the 18 signature bytes, low byte first: 0x0102 is stored as 02 01.
  EXPECT_EQ(bytes[18], 0x02);
  EXPECT_EQ(bytes[19], 0x01);
  PackageHeader back;
  DecodePackageHeader(bytes, &back);
  EXPECT_EQ(std::memcmp(back.signature, h.signature, PACKAGE_SIGNATURE_SIZE), 0);
  EXPECT_EQ(back.fileCount, 0x0102);

  // The check value is computed from the offset alone, so a reader can test a trailer without the
  // package.
  PackageTrailer t = {0xB412, PackageTrailerCheck(0xB412)};
  EXPECT_EQ(t.check, 0xE6FCE93Bu);
  unsigned char tb[PACKAGE_TRAILER_SIZE];
  EncodePackageTrailer(&t, tb);
  const unsigned char expected[] = {0x12, 0xB4, 0x00, 0x00, 0x3B, 0xE9, 0xFC, 0xE6};
  EXPECT_EQ(std::memcmp(tb, expected, sizeof expected), 0);
}

TEST(PackageFormat, TheSignatureCarriesTheProductIdentifier) {
  char sig[PACKAGE_SIGNATURE_SIZE + 1];
  ASSERT_EQ(PackageSignatureFor(sig, "VANTROQ4826"), 1);
  EXPECT_STREQ(sig, "\x1ASPK3.0VANTROQ4826");
  ASSERT_EQ(PackageSignatureFor(sig, "ABCDEFGHIJK"), 1);
  EXPECT_STREQ(sig, "\x1ASPK3.0ABCDEFGHIJK");
  // Seven fixed bytes leave exactly eleven for the identifier, so twelve and ten characters are
  // both refused.
  EXPECT_EQ(PackageSignatureFor(sig, "TWELVECHARS!"), 0);
  EXPECT_EQ(PackageSignatureFor(sig, "TEN_CHARS!"), 0);
  EXPECT_EQ(PackageSignatureFor(sig, nullptr), 0);
  EXPECT_STREQ(sig, "\x1ASPK3.0ABCDEFGHIJK") << "nothing written for an identifier refused";
}

// A name filling all 13 bytes must end by the field's size, not by a NUL.
TEST(PackageFormat, FullNameFieldWithoutNul) {
  PackageEntryHeader e = {};
  std::memcpy(e.name, "ABCDEFGHIJKLM", PACKAGE_NAME_FIELD);
  e.attribute = 'Z';  // the byte after the field must not join the name
  char name[PACKAGE_NAME_FIELD + 1];
  PackageEntryName(&e, name);
  EXPECT_STREQ(name, "ABCDEFGHIJKLM");
}

TEST(PackageFormat, PlainNames) {
  struct Row {
    const char* name;
    bool plain;
  };
  // Plain means a single name within one directory: not empty, not . or .., and without colon,
  // slash or backslash. Dots alone do not disqualify, so ..X passes.
  const Row rows[] = {{"README.TXT", true}, {"A", true},       {"", false},
                      {".", false},         {"..", false},     {"..X", true},
                      {"C:X.TXT", false},   {"A\\B", false},   {"A/B", false},
                      {"\\", false}};
  for (const Row& r : rows) EXPECT_EQ(PackageEntryNameIsPlain(r.name), r.plain) << r.name;
}

}  // namespace
