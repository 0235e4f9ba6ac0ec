// Reads the entries of a package file's bytes with the format's own
// decoders, for checks that do not go through spk's output.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "package/format.h"

struct ParsedEntry {
  std::string name;
  PackageEntryHeader header;
  std::string data;
};

struct ParsedPackage {
  bool ok = false;
  std::string signature;
  std::uint16_t count = 0;
  std::vector<ParsedEntry> entries;
  std::size_t end = 0;  // offset behind the last entry
};

// Parses a separate package that starts at offset and ends at end.
inline ParsedPackage ParsePackage(const std::string& bytes, std::size_t offset, std::size_t end) {
  ParsedPackage p;
  if (end > bytes.size() || offset + PACKAGE_HEADER_SIZE > end) return p;
  PackageHeader h;
  DecodePackageHeader(reinterpret_cast<const unsigned char*>(bytes.data() + offset), &h);
  p.signature.assign(h.signature, PACKAGE_SIGNATURE_SIZE);
  p.count = h.fileCount;
  std::size_t at = offset + PACKAGE_HEADER_SIZE;
  while (at + PACKAGE_ENTRY_SIZE <= end) {
    ParsedEntry e;
    DecodePackageEntry(reinterpret_cast<const unsigned char*>(bytes.data() + at), &e.header);
    char name[PACKAGE_NAME_FIELD + 1];
    PackageEntryName(&e.header, name);
    e.name = name;
    at += PACKAGE_ENTRY_SIZE;
    if (at + e.header.length > end) return p;
    e.data = bytes.substr(at, e.header.length);
    at += e.header.length;
    p.entries.push_back(e);
  }
  p.end = at;
  p.ok = at == end;
  return p;
}
