// The part-file form of dos_creat_pending and dos_close_pending, written in
// the DOS calls alone: the new file stands under its part name while it is
// written and takes its own name by dos_replace. The Windows port and the
// 16-bit port use it as it is; the environment's DOS layer uses it where the
// file system keeps no file without a name. Plain C++ that every compiler of
// the three layers takes; no host call is made here.
#pragma once

#include "win16/dos.h"

namespace dospart {

// What is kept for an open handle of dos_creat_pending.
struct Pending {
  int handle;              // -1: the record is free
  bool unnamed;            // the file has no name yet (the environment's layer)
  int drive;               // ... and the drive it is on, 0 for A:
  char part[DOS_MAX_PATH]; // the part name given to dos_creat_pending
};

// Records a handle with its part name; nullptr when the part name is too
// long or every record is taken.
Pending* Note(int handle, const char* partPath, bool unnamed);
// The record of an open handle of dos_creat_pending, or nullptr.
Pending* Find(int handle);
// Frees a record (nullptr: none).
void Forget(Pending* pending);
// Frees every record (the layer closed all its handles).
void ForgetAll();

// dos_creat_pending with the file made under partPath (dos_creat).
int CreateNamed(const char* partPath);
// dos_close_pending for a file under the part name part (the record already
// forgotten): the file's identity is read from its handle before the close
// and checked under the part name after it, so that a name another program
// took meanwhile is left alone; the file then takes the name `to` by
// dos_replace, or is removed.
int CloseNamed(int handle, const char* part, const char* to);
// dos_close_pending for any handle of CreateNamed.
int Close(int handle, const char* to);

// dos_getfileinfo in two looks: dos_getfileattr, then dos_file_id for a
// file.
unsigned FileInfo(const char* path, unsigned* attributes, DosFileId* id);

// Records a DOS error code as the layer's last error and returns -1 (each
// layer has its own).
int Fail(int code);

}  // namespace dospart
