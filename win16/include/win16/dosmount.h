// Host side of the DOS file layer: which host folder each drive letter is,
// and what the layer holds. Called by the host entry, the package tool and
// tests, never by a program running in the environment.
#pragma once

#include <string>

// Mounts drive letter ('A' to 'Z') on a host folder, which must exist. The
// drive's current directory becomes its root. Returns false when the folder
// does not exist.
bool DosMount(char letter, const std::string& hostFolder);
void DosUnmount(char letter);
// Unmounts every drive, closes every handle and selects drive C:.
void DosReset();
// The host folder of a mounted drive, or "" when it is not mounted.
std::string DosDriveFolder(char letter);
// The host path that a DOS path names (the file need not exist, its folder
// must), or "" when it cannot be resolved.
std::string DosResolve(const char* dosPath);
// The DOS path under which a host file shows, when it lies inside a mounted
// drive's folder (for instance "A:\INSTALL.EXE"), or "".
std::string DosPathOfHost(const std::string& hostPath);
// The DOS name under which a host name shows in its folder: its upper-case
// spelling when that is a valid 8.3 name, else a stable alias.
std::string DosNameOfHost(const std::string& hostPath);
// Number of open handles (accounting).
int DosOpenHandleCount();
// Makes the next write on any handle fail after count more bytes, as on a
// full disk; a negative count turns this off. For tests.
void DosSimulateDiskFull(long count);
