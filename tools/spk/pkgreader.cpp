#include "tools/spk/pkgreader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "package/outputs.h"
#include "tools/spk/cli.h"
#include "win16/dosmount.h"

// What is wrong with the package, as damage.
static Failure Damaged(const ReadablePackage* pkg, const std::string& what) {
  return DamageAt(pkg->file, what);
}

// Whether the package signature's fixed part starts at offset.
static bool SignatureAt(ByteSource* source, std::uint32_t offset) {
  unsigned char bytes[PACKAGE_SIGNATURE_PREFIX_SIZE];
  if (source->seek(source, static_cast<long>(offset), SOURCE_SEEK_SET) != static_cast<long>(offset))
    return false;
  long got = 0;
  while (got < PACKAGE_SIGNATURE_PREFIX_SIZE) {
    long n = source->read(source, bytes + got,
                          static_cast<unsigned>(PACKAGE_SIGNATURE_PREFIX_SIZE - got));
    if (n <= 0) break;
    got += n;
  }
  return got == PACKAGE_SIGNATURE_PREFIX_SIZE &&
         std::memcmp(bytes, PACKAGE_SIGNATURE_PREFIX, PACKAGE_SIGNATURE_PREFIX_SIZE) == 0;
}

// Reads standard input whole into pkg->bytes and stands the reader's source
// over them.
static Status ReadStandardInput(ReadablePackage* pkg) {
  pkg->standardInput = true;
  pkg->file = "(standard input)";
  std::vector<unsigned char> buf(1 << 16);
  for (;;) {
    ssize_t n = read(0, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrorAt(pkg->file, std::string("cannot read: ") + std::strerror(errno));
    if (n == 0) break;
    if (pkg->bytes.size() + static_cast<std::size_t>(n) > static_cast<std::size_t>(LONG_MAX))
      return ErrorAt(pkg->file, "cannot read: too large");
    pkg->bytes.insert(pkg->bytes.end(), buf.data(), buf.data() + n);
  }
  pkg->fileSize = static_cast<long>(pkg->bytes.size());
  MemorySourceInit(&pkg->memory, pkg->bytes.data(), pkg->fileSize);
  pkg->source = &pkg->memory.source;
  // Standard input has no DOS path. Its label is longer than an entry's name
  // field, so extraction takes no entry for the package itself.
  static_assert(sizeof "(standard input)" > PACKAGE_NAME_FIELD + 1, "no entry name can match");
  std::snprintf(pkg->dosPath, sizeof pkg->dosPath, "%s", pkg->file.c_str());
  return {};
}

// Opens file through the DOS layer: its folder mounted as drive A:, the
// path upper-cased as the installer has it.
static Status OpenHostFile(const std::string& file, ReadablePackage* pkg) {
  char real[PATH_MAX];
  struct stat st;
  if (realpath(file.c_str(), real) == nullptr || stat(real, &st) != 0)
    return ErrorAt(file, std::string("cannot open: ") + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return ErrorAt(file, "not a regular file");
  pkg->hostPath = real;

  std::string folder = pkg->hostPath.substr(0, pkg->hostPath.rfind('/'));
  if (folder.empty()) folder = "/";
  DosReset();
  std::string dos;
  errno = 0;
  if (DosMount('A', folder)) dos = DosPathOfHost(pkg->hostPath);
  if (dos.empty() || dos.size() >= sizeof pkg->dosPath) {
    int err = errno;
    // The mount and the folder's listing each need a descriptor: with none
    // left, the folder is readable but cannot be read now.
    DosReset();
    return ErrorAt(file, std::string("cannot open: ") +
                             (!dos.empty()              ? "its DOS path is too long"
                              : DescriptorsExhausted(err) ? SPK_TOO_MANY_OPEN
                                                          : "its folder cannot be read"));
  }
  std::memcpy(pkg->dosPath, dos.c_str(), dos.size() + 1);
  // Extraction passes over an entry named like the package, as the installer
  // does with its upper-cased path.
  for (char* p = pkg->dosPath; *p != '\0'; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  pkg->handle = dos_open_read(pkg->dosPath);
  if (pkg->handle < 0) {
    int code = dos_lasterror();
    // The DOS layer reports a folder it could not list as a path not
    // found, whatever stopped it: when no descriptor can be opened now,
    // that is what did.
    if (code != DOSERR_TOO_MANY_OPEN && DescriptorsExhausted(0)) code = DOSERR_TOO_MANY_OPEN;
    DosReset();
    return ErrorAt(file, std::string("cannot open: ") + DosErrorText(code) + " (DOS error " +
                             std::to_string(code) + ")");
  }
  pkg->fileSize = dos_lseek(pkg->handle, 0, DOS_SEEK_END);
  DosSourceInit(&pkg->dosSource, pkg->handle);
  pkg->source = &pkg->dosSource.source;
  return {};
}

// Decides where the package starts: at a valid trailer's offset (the
// embedded form), or at 0.
static Status LocatePackage(ReadablePackage* pkg) {
  std::uint32_t offset = 0;
  AreaSourceInit(&pkg->area, pkg->source);
  const PackageArea& area = pkg->area.area;
  if (area.kind == PACKAGE_AREA_BAD_TABLE) {
    std::uint64_t tableEnd =
        static_cast<std::uint64_t>(area.pe.tableOffset) + area.pe.tableSize;
    std::string what = "its PE header names a certificate table at offset " +
                       std::to_string(area.pe.tableOffset) + " of " +
                       std::to_string(area.pe.tableSize) + " bytes, ";
    if (tableEnd != static_cast<std::uint64_t>(area.fileSize))
      what += "which does not end the file (" + std::to_string(area.fileSize) + " bytes)";
    else
      what += "whose entries do not fill it as given";
    return Damaged(pkg, what + "; the package is looked for only before it");
  }
  pkg->source = &pkg->area.source;
  pkg->fileSize = area.end;
  pkg->signedProgram = area.kind == PACKAGE_AREA_SIGNED;
  pkg->tableSize = area.pe.tableSize;
  ByteSource* source = pkg->source;
  if (PackageReadTrailer(source, offset)) {
    long area = pkg->fileSize - PACKAGE_TRAILER_SIZE;
    bool inside = static_cast<long>(offset) <= area - PACKAGE_HEADER_SIZE;
    // The installer looks for a trailer only in its own program; it reads a
    // separate package from its start, whatever its last 8 bytes are. A
    // file that starts with a package and whose trailer leads to none is
    // such a package.
    if (!(inside && SignatureAt(source, offset)) && SignatureAt(source, 0)) {
      pkg->strayTrailer = true;
      pkg->strayOffset = offset;
    } else {
      pkg->embedded = true;
      pkg->offset = offset;
      if (!inside) {
        return Damaged(pkg, "the trailer gives offset " + std::to_string(offset) +
                                ", but the file has only " + std::to_string(area) +
                                " bytes before its trailer");
      }
    }
  }
  if (pkg->embedded && pkg->standardInput)
    return ErrorAt(pkg->file,
                   "an installer: its package is found from the end of the file, so give the "
                   "installer as a file, not on standard input");
  return {};
}

// Reads the header at the package's offset and checks its product
// identifier.
static Status ReadHeader(const std::string& wantId, ReadablePackage* pkg) {
  ByteSource* source = pkg->source;
  source->seek(source, static_cast<long>(pkg->offset), SOURCE_SEEK_SET);
  PackageReaderInit(&pkg->reader, source);
  if (PackageReadHeader(&pkg->reader, nullptr) != PKG_OK)
    return Damaged(pkg, "not a package (bad signature)");
  const PackageHeader& header = pkg->reader.header;
  pkg->productId.assign(header.signature + PACKAGE_SIGNATURE_PREFIX_SIZE, PACKAGE_PRODUCT_ID_SIZE);
  for (unsigned char c : pkg->productId)
    if (c < 0x20 || c >= 0x7F)
      return Damaged(pkg, "bad signature: the product identifier '" + Printable(pkg->productId) +
                              "' has unprintable bytes");
  if (pkg->reader.headerBytes < PACKAGE_HEADER_SIZE)
    return Damaged(pkg, "the package ends inside its header");
  if (!wantId.empty() && wantId != pkg->productId)
    return Damaged(pkg, "the package is for product " + pkg->productId + ", not " + wantId);
  pkg->header = header;
  return {};
}

Status OpenPackage(const std::string& file, const std::string& wantId, ReadablePackage* pkg) {
  pkg->file = file;
  Status opened = file == "-" ? ReadStandardInput(pkg) : OpenHostFile(file, pkg);
  if (!opened.ok()) return opened;
  Status located = LocatePackage(pkg);
  return located.ok() ? ReadHeader(wantId, pkg) : located;
}

void ReadablePackage::Close() {
  if (handle >= 0) dos_close(handle);
  handle = -1;
  DosReset();
  source = nullptr;
  std::vector<unsigned char>().swap(bytes);
}

Status StartReadingMode(int argc, char** argv, const std::vector<OptionSpec>& specs,
                        ParsedArgs* args, ReadablePackage* pkg,
                        Status (*check)(const ParsedArgs&)) {
  Status parsed = ParseCommandLine(argc, argv, specs, args);
  if (!parsed.ok() || args->help) return parsed;
  if (args->operands.empty()) return UsageFailure("expected a FILE");
  if (check != nullptr) {
    Status checked = check(*args);
    if (!checked.ok()) return checked;
  }
  return OpenPackage(args->operands[0], args->Value("id"), pkg);
}

void TallyStart(const ReadablePackage& pkg, EntryTally* tally) {
  *tally = EntryTally();
  tally->end = pkg.offset + PACKAGE_HEADER_SIZE;
}

void TallyEntry(EntryTally* tally, const char* name, const PackageEntryHeader& header) {
  ++tally->entries;
  tally->end += PACKAGE_ENTRY_SIZE + static_cast<std::uint64_t>(header.length);
  tally->dataBytes += header.length;
  tally->lastName = name;
  tally->lastLength = header.length;
}

std::vector<Failure> ShapeProblems(const ReadablePackage& pkg, const EntryTally& tally) {
  std::vector<Failure> problems;
  std::uint64_t area = static_cast<std::uint64_t>(pkg.fileSize) -
                       (pkg.embedded ? PACKAGE_TRAILER_SIZE : 0);
  if (tally.end > area) {
    problems.push_back(DamageAt(pkg.file, EntryLabel(tally.lastName.c_str()) +
                                              ": the entry runs into the trailer"));
  } else if (pkg.strayTrailer && area - tally.end == PACKAGE_TRAILER_SIZE) {
    problems.push_back(DamageAt(
        pkg.file, "its last 8 bytes are a trailer, but the trailer gives offset " +
                      std::to_string(pkg.strayOffset) +
                      ", where no package starts; read from its start as the installer reads a "
                      "separate package, the file has them left over"));
  } else if (tally.end < area) {
    problems.push_back(DamageAt(pkg.file, std::to_string(area - tally.end) +
                                              " bytes after the last entry: the package ends "
                                              "inside an entry header"));
  }
  if (tally.entries != pkg.header.fileCount) {
    problems.push_back(DamageAt(pkg.file, "the header counts " +
                                              std::to_string(pkg.header.fileCount) +
                                              " files, but the package holds " +
                                              std::to_string(tally.entries)));
  }
  return problems;
}

std::string EntryNameProblem(const char* name) {
  if (!PackageEntryNameIsPlain(name))
    return "not a plain file name (a drive or directory part, or empty, \".\" or \"..\"): "
           "nothing is extracted for it";
  if (!dos_valid_name(name))
    return "not a valid DOS file name as it stands (DOS would cut or change it): nothing is "
           "extracted for it";
  if (dos_is_device_name(name)) return "it names a DOS device: nothing is extracted for it";
  if (PackageEntryNameIsPartName(name))
    return "extraction writes its unfinished files under this name: nothing is extracted for it";
  return "";
}

const char kDuplicateProblem[] =
    "a second entry of this name: nothing is extracted for it (the first one stands)";

std::string EntryLabel(const char* name) {
  if (name[0] == '\0') return "(entry without a name)";
  return Printable(name);
}
