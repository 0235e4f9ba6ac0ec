#include "package/reader.h"

#include <climits>
#include <cstring>

#include "package/crc32.h"
#include "win16/dos.h"

// Reads until n bytes have arrived or the source ends or fails; returns the
// count that arrived. The bytes of the buffer that did not arrive are 0
// (whatever a short read left in them).
static unsigned ReadFully(PackageReader* r, void* buffer, unsigned n) {
  unsigned char* p = static_cast<unsigned char*>(buffer);
  unsigned got = 0;
  while (got < n) {
    long k = r->source->read(r->source, p + got, n - got);
    if (k <= 0) break;
    got += static_cast<unsigned>(k);
    r->position += k;
  }
  std::memset(p + got, 0, n - got);
  return got;
}

// Moves the source to an absolute position the reader computed; false when
// it does not fit the source's positions.
static bool SeekTo(PackageReader* r, long long target) {
  if (target < 0 || target > LONG_MAX) return false;
  long at = r->source->seek(r->source, static_cast<long>(target), SOURCE_SEEK_SET);
  if (at < 0) return false;
  r->position = at;
  return true;
}

// Where the current entry's data ends.
static long long DataEnd(const PackageReader* r) {
  return static_cast<long long>(r->entryStart) + PACKAGE_ENTRY_SIZE + r->entry.length;
}

void PackageReaderInit(PackageReader* r, ByteSource* source) {
  std::memset(r, 0, sizeof *r);
  r->source = source;
  r->position = source->tell(source);
}

int PackageReadHeader(PackageReader* r, const char* productId) {
  unsigned char bytes[PACKAGE_HEADER_SIZE] = {0};
  r->headerBytes = ReadFully(r, bytes, PACKAGE_SIGNATURE_SIZE);
  if (r->headerBytes == PACKAGE_SIGNATURE_SIZE)
    r->headerBytes += ReadFully(r, bytes + PACKAGE_SIGNATURE_SIZE, 2);
  DecodePackageHeader(bytes, &r->header);
  if (r->headerBytes < PACKAGE_SIGNATURE_SIZE) return PKG_BADSIG;

  // The stored bytes must equal the expected string exactly: a NUL among
  // them ends the string early and makes it differ.
  char stored[PACKAGE_SIGNATURE_SIZE + 1];
  std::memcpy(stored, r->header.signature, PACKAGE_SIGNATURE_SIZE);
  stored[PACKAGE_SIGNATURE_SIZE] = '\0';
  if (productId == nullptr) {
    return std::memcmp(stored, PACKAGE_SIGNATURE_PREFIX, PACKAGE_SIGNATURE_PREFIX_SIZE) == 0
               ? PKG_OK
               : PKG_BADSIG;
  }
  char expected[PACKAGE_SIGNATURE_SIZE + 1];
  if (!PackageSignatureFor(expected, productId)) return PKG_BADSIG;
  return std::strcmp(stored, expected) == 0 ? PKG_OK : PKG_BADSIG;
}

int PackageNextEntry(PackageReader* r) {
  if (r->inEntry && r->dataRead < r->entry.length && !SeekTo(r, DataEnd(r))) {
    r->inEntry = false;
    return 0;
  }
  r->inEntry = false;
  long start = r->position;
  unsigned char bytes[PACKAGE_ENTRY_SIZE];
  if (ReadFully(r, bytes, PACKAGE_ENTRY_SIZE) < PACKAGE_ENTRY_SIZE) return 0;
  DecodePackageEntry(bytes, &r->entry);
  PackageEntryName(&r->entry, r->name);
  r->entryStart = start;
  r->dataRead = 0;
  r->crc = CRC32_INITIAL;
  r->inEntry = true;
  return 1;
}

long PackageReadData(PackageReader* r, void* buffer, unsigned n) {
  if (!r->inEntry) return 0;
  std::uint32_t remaining = r->entry.length - r->dataRead;
  if (remaining == 0) return 0;
  if (n > remaining) n = static_cast<unsigned>(remaining);
  if (n > 0xFFFFu) n = 0xFFFFu;
  if (n == 0) return 0;
  long k = r->source->read(r->source, buffer, n);
  // A read that brings nothing while data is still owed means the package
  // ended or failed: the caller must stop rather than wait for bytes that
  // never come.
  if (k <= 0) return -1;
  Crc32Update(r->crc, buffer, static_cast<std::uint16_t>(k));
  r->dataRead += static_cast<std::uint32_t>(k);
  r->position += k;
  return k;
}

namespace {

// What PackageCopyData's fold keeps between the pieces.
struct CopyFold {
  PackageReader* reader;
  PackageCopied copied;
  void* context;
};

}  // namespace

static void FoldPiece(void* context, const void* bytes, unsigned n) {
  CopyFold* fold = static_cast<CopyFold*>(context);
  PackageReader* r = fold->reader;
  Crc32Update(r->crc, bytes, static_cast<std::uint16_t>(n));
  r->dataRead += static_cast<std::uint32_t>(n);
  r->position += static_cast<long>(n);
  if (fold->copied) fold->copied(fold->context, r->dataRead);
}

int PackageCopyData(PackageReader* r, int out, void* buffer, unsigned size, PackageCopied copied,
                    void* context) {
  if (!r->inEntry) return PKG_COPY_DONE;
  if (size > 0xFFFFu) size = 0xFFFFu;
  if (r->source->copy == nullptr) {
    long n;
    while ((n = PackageReadData(r, buffer, size)) > 0) {
      if (dos_write(out, buffer, static_cast<unsigned>(n)) != n) return PKG_COPY_WRITEFAIL;
      if (copied) copied(context, r->dataRead);
    }
    return n < 0 ? PKG_COPY_SHORT : PKG_COPY_DONE;
  }
  CopyFold fold;
  fold.reader = r;
  fold.copied = copied;
  fold.context = context;
  std::uint32_t remaining = r->entry.length - r->dataRead;
  if (remaining == 0) return PKG_COPY_DONE;
  long k = r->source->copy(r->source, out, remaining, buffer, size, FoldPiece, &fold);
  if (k == DOS_COPY_WRITE_FAILED) return PKG_COPY_WRITEFAIL;
  // A copy that ends before the data does: the package ended or failed.
  if (k < 0 || static_cast<std::uint32_t>(k) < remaining) return PKG_COPY_SHORT;
  return PKG_COPY_DONE;
}

int PackageSkipData(PackageReader* r) {
  if (!r->inEntry || r->dataRead >= r->entry.length) return 1;
  long end = r->source->seek(r->source, 0, SOURCE_SEEK_END);
  if (end >= 0) r->position = end;
  long long target = DataEnd(r);
  if (end < 0 || !SeekTo(r, target)) return 0;
  r->dataRead = r->entry.length;
  return target <= end;
}

bool PackageDataIntact(const PackageReader* r) {
  return r->inEntry && r->dataRead == r->entry.length && r->crc == r->entry.crc;
}

int PackageReadTrailer(ByteSource* source, std::uint32_t& offset) {
  PackageReader r;
  PackageReaderInit(&r, source);
  unsigned char bytes[PACKAGE_TRAILER_SIZE];
  // The seek's result is not examined: a source shorter than the trailer
  // cannot give the eight bytes below from wherever it stands.
  source->seek(source, -PACKAGE_TRAILER_SIZE, SOURCE_SEEK_END);
  if (ReadFully(&r, bytes, 4) < 4) return 0;
  if (ReadFully(&r, bytes + 4, 4) < 4) return 0;
  PackageTrailer trailer;
  DecodePackageTrailer(bytes, &trailer);
  if (PackageTrailerCheck(trailer.offset) != trailer.check) return 0;
  offset = trailer.offset;
  return 1;
}
