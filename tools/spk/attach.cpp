// spk attach: writes STUB, then PACKAGE, then the 8-byte trailer that gives
// the package's offset, making a self-extracting installer. OUT keeps STUB's
// permission bits. A Windows program is written so that a signing tool can
// sign the result: its length a multiple of 8 (zero bytes between STUB and
// the package), no certificate table named, and its PE checksum computed
// over the whole file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "package/area.h"
#include "package/format.h"
#include "tools/spk/cli.h"
#include "tools/spk/modes.h"
#include "tools/spk/tempfile.h"

static const char kAttachHelp[] =
    "Usage: spk attach [--replace] [-q|-v] STUB PACKAGE -o OUT\n"
    "Write STUB, then PACKAGE, then a trailer giving the package's offset, to OUT:\n"
    "a self-extracting installer. OUT keeps STUB's permission bits. A Windows\n"
    "program is padded to a multiple of 8 bytes before the package and given its\n"
    "PE checksum, so that the installer can be signed as it is; a signed STUB is\n"
    "refused (sign the installer instead), and --replace drops a signature.\n"
    "\n"
    "  -o OUT         the installer to write\n"
    "  --replace      STUB may already carry a package: drop it first\n"
    "  -q, --quiet    print nothing but errors (the default)\n"
    "  -v, --verbose  say where the package and the trailer went\n"
    "\n"
    "Exit status: 0 written, 2 usage, I/O or validation error.\n";

namespace {

// An input, open for reading until it goes out of scope.
struct InputFile {
  std::string name;
  FileDescriptor file;
  int fd = -1;  // file's descriptor
  struct stat st = {};
};

// Opens a regular file for reading; a failure names it.
Status OpenInput(const std::string& name, InputFile* in) {
  in->name = name;
  in->file = FileDescriptor(open(name.c_str(), O_RDONLY | O_CLOEXEC));
  in->fd = in->file.get();
  if (in->fd < 0 || fstat(in->fd, &in->st) != 0)
    return ErrorAt(name, std::string("cannot open: ") + std::strerror(errno));
  if (!S_ISREG(in->st.st_mode)) return ErrorAt(name, "not a regular file");
  return {};
}

// A byte source over an open file, for the package code's PE reader.
struct FdSource {
  ByteSource source;
  int fd;
};

long FdRead(ByteSource* s, void* buffer, unsigned n) {
  return ReadUpTo(reinterpret_cast<FdSource*>(s)->fd, buffer, n);
}

long FdSeek(ByteSource* s, long offset, int origin) {
  return static_cast<long>(lseek(reinterpret_cast<FdSource*>(s)->fd, offset,
                                 origin == SOURCE_SEEK_END ? SEEK_END : SEEK_SET));
}

long FdTell(ByteSource* s) {
  return static_cast<long>(lseek(reinterpret_cast<FdSource*>(s)->fd, 0, SEEK_CUR));
}

// The package area of an open file (package/area.h).
PackageArea AreaOf(const InputFile& in) {
  FdSource source = {{FdRead, FdSeek, FdTell, nullptr}, in.fd};
  PackageArea area;
  PackageFindArea(&source.source, &area);
  return area;
}

// The valid trailer at the end of the package area, if there is one.
bool TrailerOf(const InputFile& in, long areaEnd, PackageTrailer* trailer) {
  if (areaEnd < PACKAGE_TRAILER_SIZE) return false;
  unsigned char bytes[PACKAGE_TRAILER_SIZE];
  if (pread(in.fd, bytes, sizeof bytes, areaEnd - PACKAGE_TRAILER_SIZE) != PACKAGE_TRAILER_SIZE)
    return false;
  DecodePackageTrailer(bytes, trailer);
  return PackageTrailerCheck(trailer->offset) == trailer->check;
}

// The output file as it is written: its position, the PE checksum over what
// was written, and the bytes of the stub's header that are written changed
// (the checksum and the security entry, zero).
struct Output {
  TempOutput file;
  std::uint64_t position = 0;
  PeChecksum sum = {};
  long zeroAt[2] = {0, 0};  // file offsets of fields written as zero
  unsigned zeroSize[2] = {0, 0};
};

// Writes n bytes at the output's position, zeroing the fields named in it;
// false with errno set.
bool Emit(Output* out, char* data, std::size_t n) {
  for (int i = 0; i < 2; ++i) {
    for (unsigned k = 0; k < out->zeroSize[i]; ++k) {
      std::uint64_t at = static_cast<std::uint64_t>(out->zeroAt[i]) + k;
      if (at >= out->position && at < out->position + n) data[at - out->position] = 0;
    }
  }
  if (!WriteAll(out->file.fd, data, n)) return false;
  PeChecksumUpdate(&out->sum, data, n);
  out->position += n;
  return true;
}

// Copies length bytes from the start of in to out.
Status CopyPrefix(const InputFile& in, std::uint64_t length, Output* outFile) {
  const TempOutput& out = outFile->file;
  std::vector<char> buffer(1 << 16);
  std::uint64_t done = 0;
  if (lseek(in.fd, 0, SEEK_SET) != 0)
    return ErrorAt(in.name, std::string("cannot read: ") + std::strerror(errno));
  while (done < length) {
    std::size_t want = length - done < buffer.size() ? static_cast<std::size_t>(length - done)
                                                       : buffer.size();
    long got = ReadUpTo(in.fd, buffer.data(), want);
    if (got <= 0)
      return ErrorAt(in.name, got < 0 ? std::strerror(errno) : "the file shrank while it was read");
    if (!Emit(outFile, buffer.data(), static_cast<std::size_t>(got)))
      return ErrorAt(out.target, std::string("write failed: ") + std::strerror(errno));
    done += static_cast<std::uint64_t>(got);
  }
  return {};
}

// Where the stub ends: its size, or with --replace the offset its trailer
// gives, less the zero bytes an earlier attach put before a Windows
// program's package.
Status StubLength(const InputFile& stub, const PackageArea& area, bool replace,
                  std::uint64_t* length) {
  *length = static_cast<std::uint64_t>(stub.st.st_size);
  if (area.kind == PACKAGE_AREA_BAD_TABLE)
    return ErrorAt(stub.name,
                   Text("its PE header names a certificate table at offset %" PRIu32
                        " of %" PRIu32
                        " bytes that does not end the file exactly; it is no program spk can "
                        "attach to",
                        area.pe.tableOffset, area.pe.tableSize));
  PackageTrailer old;
  if (!TrailerOf(stub, area.end, &old)) {
    if (area.kind == PACKAGE_AREA_SIGNED)
      return ErrorAt(stub.name,
                     "is signed, and a signature does not cover what is appended: attach the "
                     "package to the unsigned program and sign the installer afterwards");
    return {};
  }
  if (!replace)
    return ErrorAt(stub.name, Text("already carries a package at offset %" PRIu32
                                   " (--replace drops it first)",
                                   old.offset));
  if (old.offset > static_cast<std::uint64_t>(area.end) - PACKAGE_TRAILER_SIZE)
    return ErrorAt(stub.name, Text("its trailer gives offset %" PRIu32 ", outside the file",
                                   old.offset));
  *length = old.offset;
  if (area.pe.isPe && old.offset > area.pe.imageEnd &&
      old.offset - area.pe.imageEnd < PACKAGE_TRAILER_SIZE) {
    unsigned char pad[PACKAGE_TRAILER_SIZE];
    std::size_t n = old.offset - static_cast<std::uint64_t>(area.pe.imageEnd);
    if (pread(stub.fd, pad, n, area.pe.imageEnd) == static_cast<ssize_t>(n) &&
        std::all_of(pad, pad + n, [](unsigned char c) { return c == 0; }))
      *length = static_cast<std::uint64_t>(area.pe.imageEnd);
  }
  return {};
}

// Writes the installer from the open inputs; with verbose, *said is what
// -v prints of it.
Status WriteInstaller(const InputFile& stub, const InputFile& package, const std::string& outName,
                      bool replace, bool verbose, std::string* said) {
  PackageArea area = AreaOf(stub);
  std::uint64_t stubLength = 0;
  Status measured = StubLength(stub, area, replace, &stubLength);
  if (!measured.ok()) return measured;

  PackageTrailer old;
  if (TrailerOf(package, static_cast<long>(package.st.st_size), &old))
    return ErrorAt(package.name, "ends with a trailer: it is an installer, not a separate package");
  unsigned char head[PACKAGE_HEADER_SIZE];
  if (pread(package.fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head) ||
      std::memcmp(head, "\x1A" "SPK3.0", 7) != 0)
    return ErrorAt(package.name, "not a package (bad signature)");

  // A Windows program's certificate table must start at an 8-byte boundary,
  // which is where the trailer ends.
  std::uint64_t packageLength = static_cast<std::uint64_t>(package.st.st_size);
  std::uint64_t pad = 0;
  if (area.pe.isPe) pad = (8 - (stubLength + packageLength + PACKAGE_TRAILER_SIZE) % 8) % 8;
  std::uint64_t offset = stubLength + pad;
  if (offset > 0xFFFFFFFFull)
    return ErrorAt(stub.name, "larger than a package offset can reach (4 GiB less one byte)");

  // The output is discarded on every way out but its commit.
  Output out;
  std::string error;
  if (!TempOutputOpen(&out.file, outName, &error) ||
      !TempOutputSetMode(&out.file, stub.st.st_mode & 07777, &error))
    return ErrorAt(outName, error);
  if (area.pe.isPe) {
    out.zeroAt[0] = area.pe.checksumAt;
    out.zeroSize[0] = 4;
    out.zeroAt[1] = area.pe.securityEntryAt;
    out.zeroSize[1] = area.pe.securityEntryAt != 0 ? 8 : 0;
  }
  PeChecksumInit(&out.sum);
  PackageTrailer trailer = {static_cast<std::uint32_t>(offset),
                            PackageTrailerCheck(static_cast<std::uint32_t>(offset))};
  unsigned char trailerBytes[PACKAGE_TRAILER_SIZE];
  EncodePackageTrailer(&trailer, trailerBytes);
  char padding[8] = {};
  Status copied = CopyPrefix(stub, stubLength, &out);
  if (!copied.ok()) return copied;
  if (!Emit(&out, padding, static_cast<std::size_t>(pad)))
    return ErrorAt(outName, std::string("write failed: ") + std::strerror(errno));
  copied = CopyPrefix(package, packageLength, &out);
  if (!copied.ok()) return copied;
  if (!Emit(&out, reinterpret_cast<char*>(trailerBytes), sizeof trailerBytes))
    return ErrorAt(outName, std::string("write failed: ") + std::strerror(errno));
  if (area.pe.isPe) {
    unsigned char sum[4];
    std::uint32_t value = PeChecksumValue(&out.sum);
    for (int i = 0; i < 4; ++i) sum[i] = static_cast<unsigned char>(value >> (8 * i));
    if (pwrite(out.file.fd, sum, sizeof sum, area.pe.checksumAt) != 4)
      return ErrorAt(outName, std::string("write failed: ") + std::strerror(errno));
  }
  if (!TempOutputCommit(&out.file, &error)) return ErrorAt(outName, error);
  if (verbose) {
    std::string zeros = pad != 0 ? std::to_string(pad) + " zero bytes, " : "";
    *said = Text("%s: %" PRIu64 " bytes of %s, %sthe package %s at offset %" PRIu64 " (%" PRIu64
                 " bytes), the trailer at offset %" PRIu64 "%s\n",
                 Printable(outName).c_str(), stubLength, Printable(stub.name).c_str(),
                 zeros.c_str(), Printable(package.name).c_str(), offset, packageLength,
                 offset + packageLength,
                 area.kind == PACKAGE_AREA_SIGNED ? "; the stub's signature is dropped" : "");
  }
  return {};
}

}  // namespace

// Makes an installer of STUB and PACKAGE, written whole or not at all.
int RunAttach(int argc, char** argv) {
  Reporter say({"spk", "attach"});
  ParsedArgs args;
  Status parsed =
      ParseCommandLine(argc, argv, {{'o', "", true}, {0, "replace", false}}, &args);
  if (!parsed.ok()) return say.Finish(parsed);
  if (args.help) {
    std::fputs(kAttachHelp, stdout);
    return SPK_EXIT_OK;
  }
  if (args.operands.size() != 2) return say.Usage("expected STUB and PACKAGE");
  if (!args.Has("o")) return say.Usage("-o OUT is required");

  InputFile stub, package;
  Status done = OpenInput(args.operands[0], &stub);
  if (done.ok()) done = OpenInput(args.operands[1], &package);
  std::string said;
  if (done.ok())
    done = WriteInstaller(stub, package, args.Value("o"), args.Has("replace"),
                          args.common.verbose, &said);
  if (done.ok()) std::fputs(said.c_str(), stdout);
  return say.Finish(done);
}
