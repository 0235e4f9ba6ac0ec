// Creating a destination directory level by level, and placing a file name
// in another path's drive and directory.
#pragma once

#include <cstddef>

#include "win16/types.h"

// The longest path CreateDirectoryChain takes.
#define DIRCHAIN_MAX_PATH 65

// Makes sure every directory along path exists, creating the missing ones
// from the top down. 0 when the whole path exists afterwards, -1 when a level
// cannot be created (or the path is longer than DIRCHAIN_MAX_PATH). For a path
// from the root, the current directory of its drive is left at the deepest
// level that already existed; for a relative or drive-relative path it is
// left where it was.
int CreateDirectoryChain(const char* path);

// Writes into result (size bytes, DOS_MAX_PATH by default) the drive and
// directory of dirSource followed by the name and extension of nameSource.
// The result may be either source.
void ReplaceFileName(char* result, const char* dirSource, const char* nameSource,
                     std::size_t size = 80);

// Fills buffer (80 bytes) with the running module's drive and directory
// followed by the name and extension of fileName.
void ModuleRelativePath(HINSTANCE instance, char* buffer, const char* fileName);
