/*
 * Writes a package front to back, either into a temporary output or straight to a stream. Opening
 * writes the header, PackageWriterAdd appends entries, and PackageWriterFinish or
 * PackageWriterAbandon ends the run. The two forms differ in when the count and the CRCs are
 * known: a file gets provisional values that are patched in place later, while a stream must carry
 * the final ones from the start. The running size in PackageWriter doubles as the offset of the
 * next entry header, which the patching relies on.
 */
#include "tools/spk/pkgwriter.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "package/crc32.h"
#include "package/format.h"

// Chunks of data: small enough for one CRC update call (16-bit count).
#define WRITER_CHUNK 32768u

static std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Writes the header with the product identifier and count; false with a
// description.
static bool WriteHeader(PackageWriter* w, const char* productId, std::uint16_t count,
                        std::string* error) {
  PackageHeader header;
  std::memcpy(header.signature, PACKAGE_SIGNATURE_PREFIX, PACKAGE_SIGNATURE_PREFIX_SIZE);
  std::memcpy(header.signature + PACKAGE_SIGNATURE_PREFIX_SIZE, productId, PACKAGE_PRODUCT_ID_SIZE);
  header.fileCount = count;
  unsigned char bytes[PACKAGE_HEADER_SIZE];
  EncodePackageHeader(&header, bytes);
  if (!WriteAll(w->fd, bytes, sizeof bytes)) {
    *error = Errno("write failed");
    return false;
  }
  // From here on, size is also the position at which the first entry header goes.
  w->count = 0;
  w->size = PACKAGE_HEADER_SIZE;
  return true;
}

// Must pass before WriteHeader, which copies a fixed number of bytes from productId without
// looking for its end.
static bool ProductIdFits(const char* productId, std::string* error) {
  if (productId == nullptr || std::strlen(productId) != PACKAGE_PRODUCT_ID_SIZE) {
    *error = "the product identifier must have 11 characters";
    return false;
  }
  return true;
}

bool PackageWriterOpen(PackageWriter* w, const std::string& path, const char* productId,
                       std::string* error) {
  if (!ProductIdFits(productId, error)) return false;
  if (!TempOutputOpen(&w->out, path, error)) return false;
  w->fd = w->out.fd;
  w->stream = false;
  // The count 0 holds the place until PackageWriterFinish overwrites it.
  if (!WriteHeader(w, productId, 0, error)) {
    TempOutputDiscard(&w->out);
    return false;
  }
  return true;
}

bool PackageWriterOpenStream(PackageWriter* w, int fd, const char* productId,
                             std::uint16_t count, std::string* error) {
  if (!ProductIdFits(productId, error)) return false;
  // The descriptor stays the caller's: nothing here closes it, and w->out is left unopened.
  w->fd = fd;
  w->stream = true;
  w->announced = count;
  return WriteHeader(w, productId, count, error);
}

// Reads exactly length bytes of in, folding them into *reg and, when out is
// not -1, writing them there; progress is told as they come. False with a
// description when the file gives fewer or more.
static bool CopyData(int in, std::uint64_t length, int out, std::uint32_t* reg,
                     WriterProgress progress, void* context, std::string* error) {
  std::vector<unsigned char> buffer(WRITER_CHUNK);
  std::uint64_t done = 0;
  while (done < length) {
    std::uint64_t want = length - done < WRITER_CHUNK ? length - done : WRITER_CHUNK;
    long got = ReadUpTo(in, buffer.data(), static_cast<std::size_t>(want));
    if (got < 0) {
      *error = Errno("read failed");
      return false;
    }
    if (got == 0) {
      *error = "the file shrank while it was read";
      return false;
    }
    // A chunk is at most 32768 bytes, so the cast to 16 bits loses nothing.
    Crc32Update(*reg, buffer.data(), static_cast<std::uint16_t>(got));
    if (out >= 0 && !WriteAll(out, buffer.data(), static_cast<std::size_t>(got))) {
      *error = Errno("write failed");
      return false;
    }
    done += static_cast<std::uint64_t>(got);
    if (progress) progress(done, context);
  }
  // Asks for one byte past the expected end to notice growth. With length 0 the loop is skipped
  // and this is the only read.
  unsigned char extra;
  long more = ReadUpTo(in, &extra, 1);
  if (more < 0) {
    *error = Errno("read failed");
    return false;
  }
  if (more > 0) {
    *error = "the file grew while it was read";
    return false;
  }
  return true;
}

bool PackageWriterAdd(PackageWriter* w, const char* name, DosStamp stamp, int in,
                      std::uint64_t length, WriterProgress progress, void* context,
                      std::string* error) {
  std::size_t nameLength = std::strlen(name);
  // A name must be shorter than its field, so at least one zero byte follows it in the zeroed
  // entry.
  if (nameLength == 0 || nameLength >= PACKAGE_NAME_FIELD || !PackageEntryNameIsPlain(name)) {
    *error = "not a plain DOS file name";
    return false;
  }
  if (w->count == PACKAGE_MAX_ENTRIES) {
    *error = "a package holds at most 65535 files";
    return false;
  }
  // Tested before the sum below, so that a huge length cannot wrap the 64-bit addition and slip
  // under the limit.
  if (length > PACKAGE_MAX_BYTES) {
    *error = "larger than a package entry can hold (4 GiB less one byte)";
    return false;
  }
  if (w->size + PACKAGE_ENTRY_SIZE + length > PACKAGE_MAX_BYTES) {
    *error = "the package would grow beyond 4 GiB less one byte";
    return false;
  }

  // Refused before anything of the entry is written, as the count in the stream's header can no
  // longer be changed.
  if (w->stream && w->count == w->announced) {
    *error = "more files than the package's header announced";
    return false;
  }

  PackageEntryHeader entry = {};
  std::memcpy(entry.name, name, nameLength);
  entry.attribute = PACKAGE_ATTRIBUTE_ARCHIVE;
  entry.time = stamp.time;
  entry.date = stamp.date;
  entry.length = static_cast<std::uint32_t>(length);
  entry.length2 = entry.length;
  entry.crc = CRC32_INITIAL;
  // A stream cannot be gone back over: the CRC comes from a first reading.
  if (w->stream) {
    // This pass only computes the CRC: out is -1, so nothing is written, and no progress is told,
    // which would otherwise run twice for one file.
    if (!CopyData(in, length, -1, &entry.crc, nullptr, nullptr, error)) return false;
    if (lseek(in, 0, SEEK_SET) != 0) {
      *error = Errno("cannot read it again");
      return false;
    }
  }
  unsigned char bytes[PACKAGE_ENTRY_SIZE];
  EncodePackageEntry(&entry, bytes);
  // size still excludes this entry, so it is the offset of the header about to be written; the CRC
  // is patched there later.
  off_t headerAt = static_cast<off_t>(w->size);
  if (!WriteAll(w->fd, bytes, sizeof bytes)) {
    *error = Errno("write failed");
    return false;
  }

  // The data, copied and folded into the CRC as it comes.
  std::uint32_t reg = CRC32_INITIAL;
  if (!CopyData(in, length, w->fd, &reg, progress, context, error)) return false;
  if (w->stream) {
    // The header with the first CRC has already gone out, so a mismatch can only be reported, not
    // repaired.
    if (reg != entry.crc) {
      *error = "the file changed while it was read (its bytes differ the second time)";
      return false;
    }
  } else {
    entry.crc = reg;
    EncodePackageEntry(&entry, bytes);
    // pwrite leaves the file position alone, so the next entry still lands behind this one's data.
    if (pwrite(w->fd, bytes, sizeof bytes, headerAt) != static_cast<ssize_t>(sizeof bytes)) {
      *error = Errno("write failed");
      return false;
    }
  }
  // Advanced only once the whole entry is in place; after a failure part of it may be in the
  // output while size and count still describe the entries before it.
  w->size += PACKAGE_ENTRY_SIZE + length;
  ++w->count;
  return true;
}

bool PackageWriterFinish(PackageWriter* w, std::string* error) {
  if (w->stream) {
    // PackageWriterAdd refuses entries beyond the announced count, so a difference here means too
    // few.
    if (w->count == w->announced) return true;
    *error = "fewer files than the package's header announced";
    return false;
  }
  // Stored low byte first: 300 files (0x012C) become 0x2C, 0x01.
  unsigned char count[2] = {static_cast<unsigned char>(w->count),
                            static_cast<unsigned char>(w->count >> 8)};
  if (pwrite(w->fd, count, 2, PACKAGE_SIGNATURE_SIZE) != 2) {
    *error = Errno("write failed");
    TempOutputDiscard(&w->out);
    return false;
  }
  return TempOutputCommit(&w->out, error);
}

// Bytes already sent to a stream cannot be taken back, so only a temporary output is discarded.
void PackageWriterAbandon(PackageWriter* w) {
  if (!w->stream) TempOutputDiscard(&w->out);
}
