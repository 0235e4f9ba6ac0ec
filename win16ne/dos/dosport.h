// Shared state of the 16-bit port's DOS file layer: the last DOS error and
// the identity of a file by its fully qualified name.
#pragma once

#include "dosnames.h"
#include "win16/dos.h"

namespace dosport16 {

// Records a DOS error code for dos_lasterror and returns -1.
int Fail(unsigned code);
// The DOS error of the run-time library's last failing call, recorded.
int FailFromRunTime();
// The DOS error code last recorded.
int LastErrorCode();

// The identity of the file a path names: DOS has no file numbers, so two
// names lead to one file when their fully qualified forms (the run time's
// _fullpath, upper-cased as DOS compares names) are equal. The form is kept
// as two independent 64-bit hashes of it. False when the path cannot be
// qualified.
bool IdentityOfName(const char* path, DosFileId* id);

}  // namespace dosport16
