// Writing a separate package on the host: the header, then one entry per
// file in the order they are added, each with its DOS date and time, the
// archive attribute, both length fields and the CRC of its data. The package
// appears under its name only once it is complete. A package written to a
// stream (standard output) goes out in one pass instead: its count is known
// before the first entry, and each file is read twice, once for the CRC its
// header carries and once for its data.
#pragma once

#include <cstdint>
#include <string>

#include "tools/spk/dosdate.h"
#include "tools/spk/tempfile.h"

// The largest entry and the largest package: lengths and offsets are 32-bit.
#define PACKAGE_MAX_BYTES 0xFFFFFFFFull
#define PACKAGE_MAX_ENTRIES 0xFFFFu

struct PackageWriter {
  TempOutput out;
  int fd = -1;              // where the bytes go: out.fd, or the stream
  bool stream = false;      // written in one pass, nothing patched afterwards
  std::uint16_t count = 0;
  std::uint16_t announced = 0;  // a stream's count, given in its header
  std::uint64_t size = 0;   // bytes written so far
};

// Called while an entry's data is copied, with the bytes copied of it so far.
typedef void (*WriterProgress)(std::uint64_t bytes, void* context);

// Starts a package that will be written to path, carrying the 11-character
// product identifier. False with a description.
bool PackageWriterOpen(PackageWriter* w, const std::string& path, const char* productId,
                       std::string* error);

// Starts a package that goes to the stream fd (which need not seek) and
// will hold count entries. False with a description.
bool PackageWriterOpenStream(PackageWriter* w, int fd, const char* productId,
                             std::uint16_t count, std::string* error);

// Appends an entry named name (a plain DOS name of at most 12 characters)
// whose data are the next length bytes of the open file in. The file must
// give exactly length bytes: fewer, or more, mean it changed while it was
// read, which is an error. For a stream the file is read from its start
// twice and must seek; bytes that differ the second time are an error too.
// False with a description; the package is then unusable and must be
// abandoned.
bool PackageWriterAdd(PackageWriter* w, const char* name, DosStamp stamp, int in,
                      std::uint64_t length, WriterProgress progress, void* context,
                      std::string* error);

// Stores the file count and renames the package into place; for a stream,
// checks that the count it announced was written.
bool PackageWriterFinish(PackageWriter* w, std::string* error);

// Deletes what has been written; harmless after a finish.
void PackageWriterAbandon(PackageWriter* w);
