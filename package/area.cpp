/*
 * Parses a file's PE header and certificate table to find where its package area ends, and wraps a
 * source so that reading stops there. PackageFindArea takes the layout from PeReadLayout, and the
 * certificate table it names must pass TableIsWhole before the area is shortened. AreaSourceInit
 * runs this search, then puts the inner source back where it stood; from then on the wrapper's
 * position mirrors the inner one, so moving the inner source directly would break reads. The
 * checksum functions stand apart: init, updates over consecutive pieces, then the value.
 */
#include "package/area.h"

#include <climits>
#include <cstring>

// Offsets of the PE structures' fields that are read here.
#define MZ_PE_OFFSET_AT 0x3C
#define PE_COFF_SIZE 24          // "PE\0\0" and the file header
#define COFF_SECTION_COUNT_AT 6    // from the PE signature
#define COFF_OPTIONAL_SIZE_AT 20
#define OPT_MAGIC_PE32 0x10B
#define OPT_MAGIC_PE32_PLUS 0x20B
// The checksum and headers size fields lie at the same offsets in PE32 and PE32+; the directory
// count lies 16 bytes further on in PE32+, hence its two offsets.
#define OPT_CHECKSUM_AT 64
#define OPT_HEADERS_SIZE_AT 60
#define OPT_DIRECTORY_COUNT_AT_PE32 92
#define OPT_DIRECTORY_COUNT_AT_PE32_PLUS 108
#define DIRECTORY_SECURITY 4
#define SECTION_HEADER_SIZE 40
#define SECTION_RAW_SIZE_AT 16
#define SECTION_RAW_POINTER_AT 20
#define CERTIFICATE_HEADER_SIZE 8
#define CERTIFICATE_ALIGNMENT 8

static std::uint16_t Word(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The bytes are widened before shifting, because a high byte of 0x80 or more shifted by 24 would
// not fit a signed int.
static std::uint32_t Dword(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Reads n bytes at offset; false when fewer arrive.
static bool ReadAt(ByteSource* source, long offset, unsigned char* buffer, unsigned n) {
  if (offset < 0 || source->seek(source, offset, SOURCE_SEEK_SET) != offset) return false;
  unsigned got = 0;
  // A source may deliver fewer bytes than asked, so reading goes on until n have arrived; end of
  // data and an error both count as failure.
  while (got < n) {
    long k = source->read(source, buffer + got, n - got);
    if (k <= 0) return false;
    got += static_cast<unsigned>(k);
  }
  return true;
}

// The end of the sections' raw data, at least the end of the headers.
static long ImageEnd(ByteSource* source, long sections, unsigned count, long headersSize) {
  long end = headersSize;
  for (unsigned i = 0; i < count; ++i) {
    unsigned char s[SECTION_HEADER_SIZE];
    // An unreadable section header ends the scan with the largest end found so far.
    if (!ReadAt(source, sections + static_cast<long>(i) * SECTION_HEADER_SIZE, s, sizeof s))
      return end;
    std::uint32_t size = Dword(s + SECTION_RAW_SIZE_AT);
    std::uint32_t at = Dword(s + SECTION_RAW_POINTER_AT);
    // Sections without raw data are passed over, whatever their pointer says. The sum is compared
    // in 64 bits so that it cannot wrap: headers ending at 0x400 and a section of 0x200 bytes at
    // 0x600 give 0x800.
    if (size != 0 && static_cast<long long>(at) + size > end)
      end = static_cast<long>(static_cast<long long>(at) + size);
  }
  return end;
}

bool PeReadLayout(ByteSource* source, PeLayout* layout) {
  std::memset(layout, 0, sizeof *layout);
  unsigned char mz[MZ_PE_OFFSET_AT + 4];
  if (!ReadAt(source, 0, mz, sizeof mz) || mz[0] != 'M' || mz[1] != 'Z') return false;
  long pe = static_cast<long>(Dword(mz + MZ_PE_OFFSET_AT));
  unsigned char head[PE_COFF_SIZE + 2];
  // The upper bound keeps the offsets added to pe below within a 32-bit long. The two extra bytes
  // of head are the optional header's magic.
  if (pe <= 0 || pe > 0x10000000L || !ReadAt(source, pe, head, sizeof head) ||
      std::memcmp(head, "PE\0\0", 4) != 0)
    return false;
  unsigned optionalSize = Word(head + COFF_OPTIONAL_SIZE_AT);
  unsigned sectionCount = Word(head + COFF_SECTION_COUNT_AT);
  long optional = pe + PE_COFF_SIZE;
  unsigned magic = Word(head + PE_COFF_SIZE);
  long countAt;
  if (magic == OPT_MAGIC_PE32)
    countAt = OPT_DIRECTORY_COUNT_AT_PE32;
  else if (magic == OPT_MAGIC_PE32_PLUS)
    countAt = OPT_DIRECTORY_COUNT_AT_PE32_PLUS;
  else
    return false;
  // The optional header must reach past the directory count: at least 96 bytes for PE32, 112 for
  // PE32+.
  if (static_cast<long>(optionalSize) < countAt + 4) return false;
  unsigned char fields[4];
  if (!ReadAt(source, optional + OPT_HEADERS_SIZE_AT, fields, 4)) return false;
  long headersSize = static_cast<long>(Dword(fields));
  if (!ReadAt(source, optional + countAt, fields, 4)) return false;
  std::uint32_t directories = Dword(fields);
  layout->isPe = true;
  layout->checksumAt = optional + OPT_CHECKSUM_AT;
  // Directory entries are 8 bytes each and follow the count, so the security entry lies at 92 + 4
  // + 32 = 128 in a PE32 optional header and at 144 in PE32+.
  long entry = optional + countAt + 4 + DIRECTORY_SECURITY * 8;
  // The entry must be both counted and inside the declared optional header. Otherwise the table
  // fields stay 0 and the file is still a PE image.
  if (directories > DIRECTORY_SECURITY && entry + 8 <= optional + static_cast<long>(optionalSize)) {
    unsigned char e[8];
    if (ReadAt(source, entry, e, sizeof e)) {
      layout->securityEntryAt = entry;
      layout->tableOffset = Dword(e);
      layout->tableSize = Dword(e + 4);
    }
  }
  layout->imageEnd = ImageEnd(source, optional + optionalSize, sectionCount, headersSize);
  return true;
}

// True when the certificate entries from offset fill exactly size bytes,
// each at least its own header long and the next one at an 8-byte boundary.
static bool TableIsWhole(ByteSource* source, std::uint32_t offset, std::uint32_t size) {
  std::uint64_t at = offset;
  std::uint64_t end = static_cast<std::uint64_t>(offset) + size;
  while (at < end) {
    unsigned char h[CERTIFICATE_HEADER_SIZE];
    if (end - at < CERTIFICATE_HEADER_SIZE || !ReadAt(source, static_cast<long>(at), h, sizeof h))
      return false;
    std::uint32_t length = Dword(h);
    // The minimum length also guarantees progress: an entry of length 0 would keep the loop in
    // place forever.
    if (length < CERTIFICATE_HEADER_SIZE || length > end - at) return false;
    // A length of 13 advances by 16. The table's size must include that padding, or at passes end
    // and the table is refused.
    at += (static_cast<std::uint64_t>(length) + CERTIFICATE_ALIGNMENT - 1) &
          ~static_cast<std::uint64_t>(CERTIFICATE_ALIGNMENT - 1);
  }
  return at == end;
}

void PackageFindArea(ByteSource* source, PackageArea* area) {
  std::memset(area, 0, sizeof *area);
  area->fileSize = source->seek(source, 0, SOURCE_SEEK_END);
  if (area->fileSize < 0) area->fileSize = 0;
  area->end = area->fileSize;
  area->kind = PACKAGE_AREA_WHOLE;
  if (!PeReadLayout(source, &area->pe)) return;
  const PeLayout& pe = area->pe;
  if (pe.tableOffset == 0 && pe.tableSize == 0) return;
  // The table is trusted only where it can be nothing else: at the file's
  // end, on an 8-byte boundary, its entries filling the size it is given.
  bool atEnd = static_cast<std::uint64_t>(pe.tableOffset) + pe.tableSize ==
               static_cast<std::uint64_t>(area->fileSize);
  // The end test comes first: it bounds the table by the file size before its offset is used for
  // reading.
  if (!atEnd || pe.tableSize == 0 || pe.tableOffset % CERTIFICATE_ALIGNMENT != 0 ||
      !TableIsWhole(source, pe.tableOffset, pe.tableSize)) {
    area->kind = PACKAGE_AREA_BAD_TABLE;
    area->end = 0;
    return;
  }
  area->kind = PACKAGE_AREA_SIGNED;
  area->end = static_cast<long>(pe.tableOffset);
}

void PeChecksumInit(PeChecksum* c) { std::memset(c, 0, sizeof *c); }

// Adds one word, folding the carry back in.
static void AddWord(PeChecksum* c, std::uint32_t word) {
  // For example, 0xFFFF plus 2 is 0x10001, which folds to 2.
  c->sum += word;
  c->sum = (c->sum & 0xFFFFu) + (c->sum >> 16);
}

void PeChecksumUpdate(PeChecksum* c, const void* bytes, std::size_t n) {
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  c->length += n;
  std::size_t i = 0;
  // A byte left by the previous call is the low half of a word completed by p[0], so the way the
  // data is split does not change the sum.
  if (c->odd && n > 0) {
    AddWord(c, c->low | (static_cast<std::uint32_t>(p[0]) << 8));
    c->odd = false;
    i = 1;
  }
  for (; i + 1 < n; i += 2) AddWord(c, Word(p + i));
  if (i < n) {
    c->low = p[i];
    c->odd = true;
  }
}

// Works on a copy, so more bytes may be added afterwards; a leftover byte counts as a word with a
// zero high half.
std::uint32_t PeChecksumValue(const PeChecksum* c) {
  PeChecksum last = *c;
  if (last.odd) AddWord(&last, last.low);
  std::uint32_t folded = (last.sum & 0xFFFFu) + (last.sum >> 16);
  return static_cast<std::uint32_t>((folded & 0xFFFFu) + last.length);
}

// The cast relies on source being the first member of AreaSource.
static AreaSource* Self(ByteSource* source) { return reinterpret_cast<AreaSource*>(source); }

static long AreaRead(ByteSource* source, void* buffer, unsigned n) {
  AreaSource* s = Self(source);
  if (s->position < 0 || s->position >= s->area.end) return 0;
  // With the area ending at 1000 and the position at 990, a request for 64 bytes is cut to 10.
  if (static_cast<long long>(n) > s->area.end - s->position)
    n = static_cast<unsigned>(s->area.end - s->position);
  long k = s->inner->read(s->inner, buffer, n);
  if (k > 0) s->position += k;
  return k;
}

static long AreaSeek(ByteSource* source, long offset, int origin) {
  AreaSource* s = Self(source);
  // Seeks from the end are turned into absolute ones, as the inner source's own end may lie behind
  // the certificate table.
  long long target = origin == SOURCE_SEEK_END ? static_cast<long long>(s->area.end) + offset
                                               : static_cast<long long>(offset);
  if (target < 0 || target > LONG_MAX) return -1;
  long at = s->inner->seek(s->inner, static_cast<long>(target), SOURCE_SEEK_SET);
  if (at >= 0) s->position = at;
  return at;
}

static long AreaTell(ByteSource* source) { return Self(source)->position; }

static long AreaCopy(ByteSource* source, int out, unsigned long n, void* buffer, unsigned size,
                     DosCopySeen seen, void* context) {
  AreaSource* s = Self(source);
  if (s->position < 0 || s->position >= s->area.end) return 0;
  if (static_cast<unsigned long>(s->area.end - s->position) < n)
    n = static_cast<unsigned long>(s->area.end - s->position);
  long k = s->inner->copy(s->inner, out, n, buffer, size, seen, context);
  if (k >= 0) {
    s->position += k;
  } else {
    // The inner source stands behind the bytes it handed out.
    s->position = s->inner->tell(s->inner);
  }
  return k;
}

void AreaSourceInit(AreaSource* s, ByteSource* inner) {
  s->source.read = AreaRead;
  s->source.seek = AreaSeek;
  s->source.tell = AreaTell;
  // Copying is offered only when the inner source has it, since AreaCopy calls it without a check.
  s->source.copy = inner->copy != nullptr ? AreaCopy : nullptr;
  s->inner = inner;
  // The position must be taken before the search, which moves the inner source.
  long start = inner->tell(inner);
  PackageFindArea(inner, &s->area);
  s->position = start >= 0 ? inner->seek(inner, start, SOURCE_SEEK_SET) : -1;
}
