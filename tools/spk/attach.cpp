// spk attach: writes STUB, then PACKAGE, then the 8-byte trailer that gives
// the package's offset (the size of STUB), making a self-extracting
// installer. OUT keeps STUB's permission bits.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "package/format.h"
#include "tools/spk/cli.h"
#include "tools/spk/modes.h"
#include "tools/spk/tempfile.h"

static const char kAttachHelp[] =
    "Usage: spk attach [--replace] [-q|-v] STUB PACKAGE -o OUT\n"
    "Write STUB, then PACKAGE, then a trailer giving the package's offset, to OUT:\n"
    "a self-extracting installer. OUT keeps STUB's permission bits.\n"
    "\n"
    "  -o OUT         the installer to write\n"
    "  --replace      STUB may already carry a package: drop it first\n"
    "  -q, --quiet    print nothing but errors (the default)\n"
    "  -v, --verbose  say where the package and the trailer went\n"
    "\n"
    "Exit status: 0 written, 2 usage, I/O or validation error.\n";

namespace {

struct InputFile {
  std::string name;
  int fd = -1;
  struct stat st = {};
};

// Opens a regular file for reading; false after a message naming it.
bool OpenInput(const std::string& name, InputFile* in) {
  in->name = name;
  in->fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (in->fd < 0 || fstat(in->fd, &in->st) != 0) {
    SpkError("%s: cannot open: %s", name.c_str(), std::strerror(errno));
    return false;
  }
  if (!S_ISREG(in->st.st_mode)) {
    SpkError("%s: not a regular file", name.c_str());
    return false;
  }
  return true;
}

// The valid trailer at the end of the file, if there is one.
bool TrailerOf(const InputFile& in, PackageTrailer* trailer) {
  if (in.st.st_size < PACKAGE_TRAILER_SIZE) return false;
  unsigned char bytes[PACKAGE_TRAILER_SIZE];
  if (pread(in.fd, bytes, sizeof bytes, in.st.st_size - PACKAGE_TRAILER_SIZE) !=
      PACKAGE_TRAILER_SIZE)
    return false;
  DecodePackageTrailer(bytes, trailer);
  return PackageTrailerCheck(trailer->offset) == trailer->check;
}

// Copies length bytes from the start of in to out; false after a message.
bool CopyPrefix(const InputFile& in, std::uint64_t length, const TempOutput& out) {
  std::vector<char> buffer(1 << 16);
  std::uint64_t done = 0;
  if (lseek(in.fd, 0, SEEK_SET) != 0) {
    SpkError("%s: cannot read: %s", in.name.c_str(), std::strerror(errno));
    return false;
  }
  while (done < length) {
    std::size_t want = length - done < buffer.size() ? static_cast<std::size_t>(length - done)
                                                       : buffer.size();
    long got = ReadUpTo(in.fd, buffer.data(), want);
    if (got <= 0) {
      SpkError("%s: %s", in.name.c_str(),
               got < 0 ? std::strerror(errno) : "the file shrank while it was read");
      return false;
    }
    if (!WriteAll(out.fd, buffer.data(), static_cast<std::size_t>(got))) {
      SpkError("%s: write failed: %s", out.target.c_str(), std::strerror(errno));
      return false;
    }
    done += static_cast<std::uint64_t>(got);
  }
  return true;
}

// Writes the installer from the open inputs; the exit status.
int WriteInstaller(const InputFile& stub, const InputFile& package, const std::string& outName,
                   bool replace, bool verbose) {
  std::uint64_t stubLength = static_cast<std::uint64_t>(stub.st.st_size);
  PackageTrailer old;
  if (TrailerOf(stub, &old)) {
    if (!replace) {
      SpkError("%s: already carries a package at offset %" PRIu32
               " (--replace drops it first)",
               stub.name.c_str(), old.offset);
      return SPK_EXIT_ERROR;
    }
    if (old.offset > stubLength - PACKAGE_TRAILER_SIZE) {
      SpkError("%s: its trailer gives offset %" PRIu32 ", outside the file", stub.name.c_str(),
               old.offset);
      return SPK_EXIT_ERROR;
    }
    stubLength = old.offset;
  }
  if (stubLength > 0xFFFFFFFFull) {
    SpkError("%s: larger than a package offset can reach (4 GiB less one byte)",
             stub.name.c_str());
    return SPK_EXIT_ERROR;
  }

  if (TrailerOf(package, &old)) {
    SpkError("%s: ends with a trailer: it is an installer, not a separate package",
             package.name.c_str());
    return SPK_EXIT_ERROR;
  }
  unsigned char head[PACKAGE_HEADER_SIZE];
  if (pread(package.fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head) ||
      std::memcmp(head, "\x1A" "SPK3.0", 7) != 0) {
    SpkError("%s: not a package (bad signature)", package.name.c_str());
    return SPK_EXIT_ERROR;
  }

  TempOutput out;
  std::string error;
  if (!TempOutputOpen(&out, outName, &error) ||
      !TempOutputSetMode(&out, stub.st.st_mode & 07777, &error)) {
    SpkError("%s: %s", outName.c_str(), error.c_str());
    TempOutputDiscard(&out);
    return SPK_EXIT_ERROR;
  }
  PackageTrailer trailer = {static_cast<std::uint32_t>(stubLength),
                            PackageTrailerCheck(static_cast<std::uint32_t>(stubLength))};
  unsigned char bytes[PACKAGE_TRAILER_SIZE];
  EncodePackageTrailer(&trailer, bytes);
  if (!CopyPrefix(stub, stubLength, out) ||
      !CopyPrefix(package, static_cast<std::uint64_t>(package.st.st_size), out)) {
    TempOutputDiscard(&out);
    return SPK_EXIT_ERROR;
  }
  if (!WriteAll(out.fd, bytes, sizeof bytes)) {
    SpkError("%s: write failed: %s", outName.c_str(), std::strerror(errno));
    TempOutputDiscard(&out);
    return SPK_EXIT_ERROR;
  }
  if (!TempOutputCommit(&out, &error)) {
    SpkError("%s: %s", outName.c_str(), error.c_str());
    return SPK_EXIT_ERROR;
  }
  if (verbose) {
    std::printf("%s: %" PRIu64 " bytes of %s, the package %s at offset %" PRIu64
                " (%lld bytes), the trailer at offset %" PRIu64 "\n",
                Printable(outName).c_str(), static_cast<std::uint64_t>(stubLength),
                Printable(stub.name).c_str(), Printable(package.name).c_str(),
                static_cast<std::uint64_t>(stubLength), static_cast<long long>(package.st.st_size),
                static_cast<std::uint64_t>(stubLength) +
                    static_cast<std::uint64_t>(package.st.st_size));
  }
  return SPK_EXIT_OK;
}

}  // namespace

// Makes an installer of STUB and PACKAGE, written whole or not at all.
int RunAttach(int argc, char** argv) {
  ParsedArgs args;
  if (!ParseArgs("attach", argc, argv,
                 {{'o', "", true}, {0, "replace", false}, kQuietOption, kVerboseOption},
                 &args))
    return SPK_EXIT_ERROR;
  if (args.help) {
    std::fputs(kAttachHelp, stdout);
    return SPK_EXIT_OK;
  }
  if (args.operands.size() != 2) return UsageError("attach", "expected STUB and PACKAGE");
  if (!args.Has("o")) return UsageError("attach", "-o OUT is required");
  if (args.Has("q") && args.Has("v")) return UsageError("attach", "-q and -v exclude each other");

  InputFile stub, package;
  int rc = SPK_EXIT_ERROR;
  if (OpenInput(args.operands[0], &stub) && OpenInput(args.operands[1], &package))
    rc = WriteInstaller(stub, package, args.Value("o"), args.Has("replace"), args.Has("v"));
  if (stub.fd >= 0) close(stub.fd);
  if (package.fd >= 0) close(package.fd);
  return rc;
}
