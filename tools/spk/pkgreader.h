// Opening a package or an installer for list, test and extract. The file is
// read through the DOS file layer, as the installer reads it: its folder is
// mounted as drive A: and the file opened there, and the installer's package
// reader walks the entries. A valid trailer means the embedded form at the
// offset it gives; otherwise, and when the trailer leads to no package in a
// file that starts with one, the package starts at offset 0. In a signed
// Windows program the trailer is read just before the certificate table
// (package/area.h). Standard input
// is read into memory and walked from there: no file, no DOS drive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "package/area.h"
#include "package/extract.h"
#include "package/format.h"
#include "package/nameset.h"
#include "package/reader.h"
#include "package/source.h"
#include "tools/spk/cli.h"
#include "win16/dos.h"

// An open package: the handle and the drive it is read through, or
// standard input's bytes, given back when it goes out of scope. The reader
// points into it, so it stays where it was made.
struct ReadablePackage {
  ReadablePackage() = default;
  ~ReadablePackage() { Close(); }
  ReadablePackage(const ReadablePackage&) = delete;
  ReadablePackage& operator=(const ReadablePackage&) = delete;
  // Closes the handle, unmounts the drives and lets standard input's bytes
  // go; harmless when nothing is open.
  void Close();

  std::string file;               // as named on the command line, for messages
  std::string hostPath;           // with links resolved
  char dosPath[DOS_MAX_PATH] = {};  // where the DOS layer shows it: "A:\NAME"
  int handle = -1;                // -1 for standard input
  DosSource dosSource = {};       // the handle, for the reader
  MemorySource memory = {};       // standard input's bytes, for the reader
  AreaSource area = {};           // the package area of one of the two
  ByteSource* source = nullptr;   // the area, once located
  PackageReader reader = {};      // past the header once the package is open
  long fileSize = 0;              // the package area's size: the file's, less a certificate table
  bool signedProgram = false;     // a certificate table ends the file, after the area
  std::uint32_t tableSize = 0;    // its size
  bool embedded = false;
  std::uint32_t offset = 0;       // of the package's first byte
  // "-": standard input, read whole.
  bool standardInput = false;
  std::vector<unsigned char> bytes;
  // A separate package whose last 8 bytes form a valid trailer that leads
  // to no package (read from offset 0, as the installer reads it).
  bool strayTrailer = false;
  std::uint32_t strayOffset = 0;
  PackageHeader header = {};
  std::string productId;
};

// Opens file and reads its header, which pkg->reader stands behind for the
// entries. wantId, when not empty, is the product identifier the package
// must carry; any is accepted otherwise. A failure names the file.
Status OpenPackage(const std::string& file, const std::string& wantId, ReadablePackage* pkg);

// The start that list, test and extract share: parses the mode's options
// (-q, -v and --id among them), checks them with check when given, and
// opens the package named by the first operand, unless --help is asked
// for (args->help: nothing is opened then).
Status StartReadingMode(int argc, char** argv, const std::vector<OptionSpec>& specs,
                        ParsedArgs* args, ReadablePackage* pkg,
                        Status (*check)(const ParsedArgs&) = nullptr);

// What a walk over the entries saw, for the checks of the package's shape.
struct EntryTally {
  std::uint32_t entries = 0;     // entries dealt with
  std::uint64_t end = 0;         // file offset behind the last entry's data
  std::uint64_t dataBytes = 0;   // sum of the data lengths
  std::string lastName;
  std::uint32_t lastLength = 0;  // the last entry's data length
};

// Starts a tally at the package's first entry.
void TallyStart(const ReadablePackage& pkg, EntryTally* tally);
// Counts one entry.
void TallyEntry(EntryTally* tally, const char* name, const PackageEntryHeader& header);

// Checks what a complete walk found against the package's shape: the stored
// count, bytes left behind the last entry (a cut header), an entry running
// into the trailer. One failure for each problem found.
std::vector<Failure> ShapeProblems(const ReadablePackage& pkg, const EntryTally& tally);

// "" when an entry's name can name a file the installer creates; otherwise
// why not (a drive or directory part, "." or "..", not a valid DOS 8.3 name
// as it stands, a device's name).
std::string EntryNameProblem(const char* name);

// What is wrong with an entry whose name an earlier entry has already.
extern const char kDuplicateProblem[];

// The entry's name for messages, with unprintable bytes escaped.
std::string EntryLabel(const char* name);
