/*
 * Serves a ByteSource from an open DOS handle: DosSourceInit stores the handle and the four calls,
 * and each call gets back to the handle through Self. The position is the handle's own, and the
 * handle is not closed here.
 */
#include "package/source.h"

#include "win16/dos.h"

// The cast needs the ByteSource to be the first member of a DosSource.
static DosSource* Self(ByteSource* source) { return reinterpret_cast<DosSource*>(source); }

static long DosSourceRead(ByteSource* source, void* buffer, unsigned n) {
  return dos_read(Self(source)->handle, buffer, n);
}

static long DosSourceSeek(ByteSource* source, long offset, int origin) {
  return dos_lseek(Self(source)->handle, offset,
                   origin == SOURCE_SEEK_END ? DOS_SEEK_END : DOS_SEEK_SET);
}

static long DosSourceTell(ByteSource* source) { return dos_tell(Self(source)->handle); }

static long DosSourceCopy(ByteSource* source, int out, unsigned long n, void* buffer,
                          unsigned size, DosCopySeen seen, void* context) {
  return dos_copy(out, Self(source)->handle, n, buffer, size, seen, context);
}

void DosSourceInit(DosSource* s, int handle) {
  s->source.read = DosSourceRead;
  s->source.seek = DosSourceSeek;
  s->source.tell = DosSourceTell;
  s->source.copy = DosSourceCopy;
  s->handle = handle;
}
