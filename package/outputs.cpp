#include "package/outputs.h"

#include <cstring>

#include "package/format.h"
#include "package/nameset.h"
#include "win16/dos.h"

static bool g_programKnown = false;
static DosFileId g_program;

bool PackageEntryNameIsPartName(const char* name) {
  const char* part = PACKAGE_PART_NAME;
  for (; *name != '\0' && *part != '\0'; ++name, ++part) {
    char c = *name;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != *part) return false;
  }
  return *name == *part;
}

bool PackageEntryNameIsExtractable(const char* name) {
  return PackageEntryNameIsPlain(name) && dos_valid_name(name) && !dos_is_device_name(name) &&
         !PackageEntryNameIsPartName(name);
}

// Extractability is tested first, so a name that fails it never enters the set.
bool PackageEntryRepeatsName(EntryNameSet* seen, const char* name) {
  return PackageEntryNameIsExtractable(name) && !EntryNameSetAdd(seen, name);
}

// A failed lookup clears the flag, so an id noted earlier no longer counts.
void PackageNoteProgramFile(int handle) {
  g_programKnown = dos_handle_file_id(handle, &g_program) == 0;
}

void PackageForgetProgramFile() { g_programKnown = false; }

bool OutputIsPackageOrProgram(const char* outputPath, int packageHandle) {
  DosFileId output;
  // A name its folder does not hold is neither (the common case: no more
  // than the lookup that creating the file makes anyway).
  if (dos_file_id(outputPath, &output) != 0) return false;
  DosFileId package;
  bool known = dos_handle_file_id(packageHandle, &package) == 0;
  return OutputIdIsPackageOrProgram(output, known ? &package : nullptr);
}

bool OutputIdIsPackageOrProgram(const DosFileId& output, const DosFileId* package) {
  if (package != nullptr && dos_same_file_id(output, *package)) return true;
  return g_programKnown && dos_same_file_id(output, g_program);
}

bool OutputIsReadOnlyFile(const char* outputPath) {
  unsigned attributes = 0;
  if (dos_getfileattr(outputPath, &attributes) != 0) return false;
  // A directory marked read-only does not count.
  return (attributes & DOS_ATTR_READONLY) != 0 && (attributes & DOS_ATTR_DIRECTORY) == 0;
}
