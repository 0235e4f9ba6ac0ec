/*
 * Turns the raw bytes of an NE executable into a Module, prints a Module as text, and overwrites
 * the description inside the bytes. Parse finds the NE header, then walks the resident names, the
 * non-resident names and the entry table, with one Reader checking bounds and carrying the error
 * text. SetDescription runs Parse on the same bytes and writes at the text offset it recorded.
 */
#include "tools/nehdr/nehdr.h"

#include <algorithm>
#include <cstdio>

namespace nehdr {

namespace {

// Holds references only, so the bytes and the error string must outlive it. Byte, Word and Long do
// not check their position: a Has call covering the range has to come first.
struct Reader {
  const std::vector<unsigned char>& bytes;
  std::string* error;

  // The sum is taken in 64 bits, so a 32-bit offset such as 0xFFFFFFF0 plus 0x20 gives 0x100000010
  // and is refused instead of wrapping to 0x10.
  bool Has(std::uint64_t offset, std::uint64_t size, const char* what) const {
    if (offset + size <= bytes.size()) return true;
    *error = std::string(what) + " lies beyond the end of the file";
    return false;
  }
  unsigned Byte(std::uint32_t at) const { return bytes[at]; }
  unsigned Word(std::uint32_t at) const { return bytes[at] | (bytes[at + 1] << 8); }
  std::uint32_t Long(std::uint32_t at) const {
    return std::uint32_t(Word(at)) | (std::uint32_t(Word(at + 2)) << 16);
  }
};

// Reads a name table (length-prefixed names, each followed by its ordinal,
// ended by a zero length) from offset to at most end. The first entry is
// the module's name or description; the others are exports.
bool ReadNames(const Reader& r, std::uint32_t offset, std::uint32_t end, bool resident,
               std::string* first, std::uint32_t* firstText, std::vector<Export>* exports) {
  bool atFirst = true;
  for (;;) {
    if (offset >= end || !r.Has(offset, 1, "a name table")) {
      *r.error = "a name table runs past its end without its closing zero";
      return false;
    }
    unsigned length = r.Byte(offset);
    if (length == 0) return true;
    if (offset + 1 + length + 2 > end || !r.Has(offset, 1 + length + 2, "a name")) {
      *r.error = "a name runs past the end of its table";
      return false;
    }
    std::string name(r.bytes.begin() + offset + 1, r.bytes.begin() + offset + 1 + length);
    unsigned ordinal = r.Word(offset + 1 + length);
    if (atFirst) {
      *first = name;
      if (firstText) *firstText = offset + 1;
      atFirst = false;
    } else {
      Export e;
      e.ordinal = ordinal;
      e.name = name;
      e.resident = resident;
      exports->push_back(e);
    }
    // A four-letter name at offset 100 has its text at 101 to 104 and its ordinal at 105, so the
    // next entry starts at 107.
    offset += 1 + length + 2;
  }
}

// Reads the entry table's bundles and notes every ordinal marked exported.
bool ReadEntries(const Reader& r, std::uint32_t offset, std::uint32_t length,
                 std::vector<unsigned>* exported) {
  std::uint32_t end = offset + length;
  if (!r.Has(offset, length, "the entry table")) return false;
  // Ordinals are not stored; they are counted from 1 through the bundles. An unused bundle of 2
  // followed by a bundle of 1 gives that one entry ordinal 3.
  unsigned ordinal = 1;
  while (offset < end) {
    unsigned count = r.Byte(offset);
    if (count == 0) return true;
    if (offset + 2 > end) {
      *r.error = "the entry table ends inside a bundle's header";
      return false;
    }
    unsigned type = r.Byte(offset + 1);
    offset += 2;
    if (type == 0) {  // ordinals that are not used
      ordinal += count;
      continue;
    }
    unsigned size = type == 0xFF ? 6 : 3;  // movable: flags, INT 3Fh, segment, offset
    if (offset + count * size > end) {
      *r.error = "the entry table ends inside a bundle";
      return false;
    }
    for (unsigned i = 0; i < count; ++i, ++ordinal, offset += size) {
      if (r.Byte(offset) & 1) exported->push_back(ordinal);
    }
  }
  // Reaching the end without a zero count is accepted here, whereas ReadNames insists on its
  // closing zero.
  return true;
}

bool FindHeader(const Reader& r, std::uint32_t* at) {
  if (!r.Has(0, 0x40, "the MZ header")) return false;
  if (r.Byte(0) != 'M' || r.Byte(1) != 'Z') {
    *r.error = "the file does not start with an MZ header";
    return false;
  }
  std::uint32_t ne = r.Long(0x3C);
  // These 0x40 bytes cover every fixed header field Parse reads, the last at 0x3F, so those reads
  // need no check of their own.
  if (!r.Has(ne, 0x40, "the NE header")) return false;
  if (r.Byte(ne) != 'N' || r.Byte(ne + 1) != 'E') {
    *r.error = "the MZ header leads to no NE header";
    return false;
  }
  *at = ne;
  return true;
}

}  // namespace

bool Parse(const std::vector<unsigned char>& file, Module* m, std::string* error) {
  Reader r{file, error};
  *m = Module();
  std::uint32_t ne = 0;
  if (!FindHeader(r, &ne)) return false;
  m->headerOffset = ne;
  m->programFlags = r.Byte(ne + 0x0C);
  m->applicationFlags = r.Byte(ne + 0x0D);
  m->heap = r.Word(ne + 0x10);
  m->stack = r.Word(ne + 0x12);
  m->segments = r.Word(ne + 0x1C);
  m->targetOs = r.Byte(ne + 0x36);
  m->windowsMinor = r.Byte(ne + 0x3E);
  m->windowsMajor = r.Byte(ne + 0x3F);

  // The resident names end where the module reference table starts.
  std::uint32_t resident = ne + r.Word(ne + 0x26);
  std::uint32_t residentEnd = ne + r.Word(ne + 0x28);
  if (residentEnd < resident) {
    *error = "the resident name table ends before it starts";
    return false;
  }
  if (!ReadNames(r, resident, residentEnd, true, &m->name, nullptr, &m->exports)) return false;
  // This offset counts from the start of the file, while the resident and entry table offsets
  // count from the NE header: with the header at 0x80, a stored 0x40 means 0xC0 there.
  std::uint32_t nonResident = r.Long(ne + 0x2C);
  std::uint32_t nonResidentEnd = nonResident + r.Word(ne + 0x20);
  if (!ReadNames(r, nonResident, nonResidentEnd, false, &m->description, &m->descriptionOffset,
                 &m->exports))
    return false;
  if (!ReadEntries(r, ne + r.Word(ne + 0x04), r.Word(ne + 0x06), &m->exportedOrdinals))
    return false;
  // Brings the exports of both name tables into one order by ordinal; entries sharing an ordinal
  // may land in either order.
  std::sort(m->exports.begin(), m->exports.end(),
            [](const Export& a, const Export& b) { return a.ordinal < b.ordinal; });
  return true;
}

bool SetDescription(std::vector<unsigned char>* file, const std::string& text, std::string* error) {
  Module m;
  if (!Parse(*file, &m, error)) return false;
  // Equal length keeps the length byte, the ordinal and every later offset valid. With an empty
  // name table the description is empty and its offset 0; only an empty text then passes, and
  // nothing is written.
  if (text.size() != m.description.size()) {
    *error = "the description '" + m.description + "' has " + std::to_string(m.description.size()) +
             " characters, the new one " + std::to_string(text.size());
    return false;
  }
  std::copy(text.begin(), text.end(), file->begin() + m.descriptionOffset);
  return true;
}

std::string Describe(const Module& m) {
  static const char* const kDgroup[] = {"none", "single", "multiple", "invalid"};
  char line[160];
  std::string out;
  out += "module=" + m.name + "\n";
  out += "description=" + m.description + "\n";
  std::snprintf(line, sizeof line, "windows=%u.%u\n", m.windowsMajor, m.windowsMinor);
  out += line;
  out += std::string("target=") + (m.targetOs == 2 ? "windows" : std::to_string(m.targetOs)) + "\n";
  out += std::string("protected-mode-only=") + ((m.programFlags & 0x08) ? "yes" : "no") + "\n";
  // The mask keeps the index within the four names: flags 0x0A give 2, "multiple".
  out += std::string("dgroup=") + kDgroup[m.programFlags & 3] + "\n";
  out += std::string("library=") + ((m.applicationFlags & 0x80) ? "yes" : "no") + "\n";
  std::snprintf(line, sizeof line, "application-type=%u\n", m.applicationFlags & 7);
  out += line;
  std::snprintf(line, sizeof line, "heap=%u\nstack=%u\nsegments=%u\n", m.heap, m.stack, m.segments);
  out += line;
  for (const Export& e : m.exports) {
    bool marked = std::find(m.exportedOrdinals.begin(), m.exportedOrdinals.end(), e.ordinal) !=
                  m.exportedOrdinals.end();
    std::snprintf(line, sizeof line, "export=%u %s%s\n", e.ordinal, e.name.c_str(),
                  marked ? "" : " (not marked exported)");
    out += line;
  }
  return out;
}

}  // namespace nehdr
