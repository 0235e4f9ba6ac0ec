// Host side of the DOS file layer: which host folder each drive letter is,
// and what the layer holds. Called by the host entry, the package tool and
// tests, never by a program running in the environment.
#pragma once

#include <string>

#include "win16/dos.h"

// The "current" state of the layer: the current drive and each drive's
// current directory. Windows keeps these per task, so the kernel gives every
// task its own record and makes it live with DosSwapCurrent while the task
// runs. A plain record: copy it to hand a new task its parent's state.
struct DosCurrent {
  int drive;                  // the current drive, 0 for A:
  unsigned mount[26];         // mount serial each directory belongs to
  char dir[26][DOS_MAX_DIR];  // DOS spelling without the drive: "\" or "\APPS\NEW"
};

// Fills a record with the start state: drive C: current, every drive at its
// root. A directory recorded under an earlier mount of a drive counts as the
// root of the new one.
void DosCurrentInit(DosCurrent* current);
// Makes *current the live record (nullptr: the layer's own record) and
// returns the record that was live. The layer keeps only the pointer; the
// caller keeps the record alive while it is live.
DosCurrent* DosSwapCurrent(DosCurrent* current);

// Mounts drive letter ('A' to 'Z', or lower case) on a host folder, which
// must exist; a drive already mounted is moved. The drive's current directory
// becomes its root. Returns false when the letter is not one or the folder
// does not exist. Handles already open stay open.
// Symbolic links inside the folder are followed while they stay inside it;
// one that leads out of it, or nowhere, cannot be opened, entered, replaced
// or deleted through the drive. A folder that another program swaps for a
// link while a call works in it is not followed either: the call fails
// (path not found or access denied) and nothing outside is touched.
bool DosMount(char letter, const std::string& hostFolder);
// Makes the drive a missing drive. Handles open on it stay open.
void DosUnmount(char letter);
// Unmounts every drive, closes every handle, forgets every cached folder,
// makes the layer's own record live again with drive C: selected, and ends
// any disk-full simulation.
void DosReset();
// The host folder of a mounted drive (with symbolic links resolved), or ""
// when it is not mounted.
std::string DosDriveFolder(char letter);
// The absolute host path that a DOS path names, links inside the drive
// resolved (the file need not exist, its folder must; a name that does not
// exist is given in the DOS spelling it would be created under), or "" when
// it cannot be resolved.
std::string DosResolve(const char* dosPath);
// DosResolve, also telling whether the path names an entry that exists, as
// the layer's view of the folder (kept in step with the folder's
// modification time) has it: no look at the host is needed for a name the
// folder does not hold.
std::string DosResolveEntry(const char* dosPath, bool* exists);
// The DOS path under which a host file shows, when it lies inside a mounted
// drive's folder (for instance "A:\INSTALL.EXE"), or "".
std::string DosPathOfHost(const std::string& hostPath);
// The DOS name under which a host name shows in its folder: its upper-case
// spelling when that is a valid 8.3 name, else a stable alias (see
// win16/dos/folders.cpp for the rules); "" when there is no such entry.
std::string DosNameOfHost(const std::string& hostPath);
// Number of open handles (accounting).
int DosOpenHandleCount();
// Makes the next write on any handle fail after count more bytes, as on a
// full disk; a negative count turns this off. For tests.
void DosSimulateDiskFull(long count);
// On (the default), paths are resolved by the kernel where it can keep a
// resolution beneath a drive's folder and free of links (openat2); off, the
// layer walks each path itself a folder at a time, as on a kernel without
// that. For tests.
void DosUseKernelResolution(bool on);
// On, the layer acts as on a file system that keeps no file without a name
// (dos_creat_pending then makes its file under the part name); off (the
// default), it makes such files where the file system allows. For tests.
void DosSimulateNoUnnamedFiles(bool on);
// On, linkat acts as on older kernels, which link an open file by its /proc
// name only (AT_EMPTY_PATH answers ENOENT); off (the default), as this
// kernel does. For tests.
void DosSimulateOldLinkat(bool on);
