// dos_copy as a read and a write at a time through the caller's buffer,
// written in the DOS calls alone: the Windows port and the 16-bit port copy
// this way throughout, the environment's DOS layer for copies too small for
// its staging buffer. Plain C++ that every compiler of the three layers
// takes.
#pragma once

#include "win16/dos.h"

namespace dospart {

// dos_copy through buffer (size bytes, at most DOS_COPY_PIECE_MAX at a
// time): a write that takes fewer bytes than were read is a full disk.
long CopyThroughBuffer(int to, int from, unsigned long n, void* buffer, unsigned size,
                       DosCopySeen seen, void* context);

}  // namespace dospart
