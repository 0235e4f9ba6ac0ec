// The rules for an entry's output file that every extraction follows, the
// installer's and the package tool's alike.
#pragma once

// The name a file being extracted stands under in its own folder where the
// system keeps no file without a name until it is complete and dated (and,
// for a moment, one that is to replace an earlier file); only then does it
// take the entry's name, replacing an earlier file of that name. A file left
// under it by a run that was killed is removed by the next extraction into
// that folder.
#define PACKAGE_PART_NAME "~INSPART.TMP"

// True when a name is PACKAGE_PART_NAME, compared as DOS compares names. No
// entry of that name is extracted: the next run would remove its file.
bool PackageEntryNameIsPartName(const char* name);

// True when a stored entry name may become a file as it stands: a valid DOS
// 8.3 name that DOS would neither cut nor change (no blanks, no dot without
// an extension, no drive or directory part), that names no device (CON,
// NUL, LPT1, ... with any extension) and that is not PACKAGE_PART_NAME. Any
// other name is passed over.
bool PackageEntryNameIsExtractable(const char* name);

struct EntryNameSet;
// True when the name is extractable and an earlier entry noted in seen has
// it already (compared as DOS compares names): that entry is passed over.
// Notes an extractable name that is new.
bool PackageEntryRepeatsName(EntryNameSet* seen, const char* name);

// Notes the file open on handle as the running program, which extraction
// must never replace. FindEmbeddedPackage notes the module it looks at.
void PackageNoteProgramFile(int handle);
// Forgets the running program's file.
void PackageForgetProgramFile();

// True when the output path names an existing file that is, by identity (not
// by name), the package open on packageHandle or the running program: such
// an entry is passed over, so extraction never destroys what it reads.
bool OutputIsPackageOrProgram(const char* outputPath, int packageHandle);
// The same for the identity of an existing output file, with the package's
// identity (nullptr when it is not known).
struct DosFileId;
bool OutputIdIsPackageOrProgram(const DosFileId& output, const DosFileId* package);

// True when the output path names an existing read-only file, which
// extraction keeps as it is (its entry is passed over).
bool OutputIsReadOnlyFile(const char* outputPath);
