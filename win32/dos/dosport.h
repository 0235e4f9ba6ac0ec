// Shared state of the port's DOS file layer: the last error, the current
// drive and each drive's current directory, and DOS path resolution onto
// Windows paths.
#pragma once

#include <string>

#include "dosrules.h"
#include "win16/dos.h"
#include "win16/types.h"

namespace dosport {

// Records a DOS error code for dos_lasterror (and returns -1 for callers'
// convenience).
int Fail(int code);
// The DOS error code for the calling thread's last Windows error.
int FromWindowsError(DWORD error);
// The last DOS error code recorded.
int LastErrorCode();

// Turns a DOS path into the absolute Windows path it names: the drive's
// current directory for a relative path, "." and ".." applied (".." stops at
// the root), each name upper-cased and cut to 8.3 as DOS cuts it. False, with
// the DOS error recorded, for a path longer than 79 characters, a drive that
// does not exist, or a name that is no valid DOS name.
// A path the program's own folder is known by (below) resolves into that
// folder.
bool Resolve(const char* path, std::string* out);

// The DOS path by which the program knows its own file, from the Windows
// path of the file (longPath) and the short form Windows gives for it
// (shortPath; the long path itself where a volume keeps no short names).
// The short form where the DOS layer takes it as it stands; otherwise (a
// name with blanks, a path over 79 characters) the stand-in folder
// "D:\~SETUP" of the file's drive, which the DOS layer resolves to the
// file's own folder from then on, and in it the file's name, or SETUP.EXE
// for a name DOS cannot spell (then that name is the program's file). The
// stand-in shows, as DOS would, where a message names the file; the files
// beside the program (a separate package) are found through it.
std::string ProgramPath(const std::string& longPath, const std::string& shortPath);

// 1 for A:; 0 for none.
int DriveOfLetter(char c);
bool DriveExists(int drive);
// The current directory of a drive as "C:\APPS" (root: "C:\").
std::string CurrentDirectory(int drive);
void SetCurrentDirectoryOf(int drive, const std::string& dir);
int CurrentDrive();
void SetCurrentDrive(int drive);

}  // namespace dosport
