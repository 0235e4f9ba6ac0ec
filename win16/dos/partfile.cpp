#include "partfile.h"

#include <string.h>

namespace {

// More than one file pending at a time is rare (an extraction writes one);
// the records are few and searched in turn.
#define PENDING_RECORDS 8

dospart::Pending Records[PENDING_RECORDS];
bool RecordsReady = false;

void Ready() {
  if (RecordsReady) return;
  for (int i = 0; i < PENDING_RECORDS; ++i) Records[i].handle = -1;
  RecordsReady = true;
}

}  // namespace

namespace dospart {

Pending* Note(int handle, const char* partPath, bool unnamed) {
  Ready();
  if (strlen(partPath) >= sizeof Records[0].part) return 0;
  // A record left by a handle that was closed some other way (or by a
  // reset of the layer) goes with its number.
  Forget(Find(handle));
  for (int i = 0; i < PENDING_RECORDS; ++i) {
    if (Records[i].handle < 0) {
      Records[i].handle = handle;
      Records[i].unnamed = unnamed;
      Records[i].drive = -1;
      strcpy(Records[i].part, partPath);
      return &Records[i];
    }
  }
  return 0;
}

Pending* Find(int handle) {
  Ready();
  if (handle < 0) return 0;
  for (int i = 0; i < PENDING_RECORDS; ++i) {
    if (Records[i].handle == handle) return &Records[i];
  }
  return 0;
}

void Forget(Pending* pending) {
  if (pending) pending->handle = -1;
}

void ForgetAll() {
  for (int i = 0; i < PENDING_RECORDS; ++i) Records[i].handle = -1;
  RecordsReady = true;
}

int CreateNamed(const char* partPath) {
  int handle = dos_creat(partPath);
  if (handle < 0) return -1;
  if (!Note(handle, partPath, false)) {
    dos_close(handle);
    dos_unlink(partPath);
    return Fail(DOSERR_TOO_MANY_OPEN);
  }
  return handle;
}

int CloseNamed(int handle, const char* part, const char* to) {
  DosFileId written;
  bool known = dos_handle_file_id(handle, &written) == 0;
  // The layer may hand the last bytes to the host only now, so a close that
  // fails is a write that failed.
  bool closed = dos_close(handle) == 0;
  // The look at the part name and the rename share one look at the folder.
  dos_begin_folder_batch();
  DosFileId named;
  int result = 0;
  if (!known || dos_file_id(part, &named) != 0 || !dos_same_file_id(written, named)) {
    // What stands under the part name now is not this file: it is another
    // program's, and stays.
    result = DOS_PENDING_INCOMPLETE;
  } else if (!closed || to == 0) {
    dos_unlink(part);
    if (!closed) result = DOS_PENDING_INCOMPLETE;
  } else if (dos_replace(part, to) != 0) {
    int error = dos_lasterror();
    dos_unlink(part);
    result = Fail(error);
  }
  dos_end_folder_batch();
  return result;
}

int Close(int handle, const char* to) {
  Pending* pending = Find(handle);
  if (!pending) return Fail(DOSERR_INVALID_HANDLE);
  char part[DOS_MAX_PATH];
  strcpy(part, pending->part);
  Forget(pending);
  return CloseNamed(handle, part, to);
}

unsigned FileInfo(const char* path, unsigned* attributes, DosFileId* id) {
  unsigned a = 0;
  unsigned code = dos_getfileattr(path, &a);
  if (code != 0) return code;
  if (attributes) *attributes = a;
  if (id && (a & DOS_ATTR_DIRECTORY) == 0 && dos_file_id(path, id) != 0) {
    code = unsigned(dos_lasterror());
  }
  return code;
}

}  // namespace dospart
