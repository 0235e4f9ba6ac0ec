/*
 * Alternates dos_read and dos_write through the caller's buffer until n bytes are copied, the
 * source ends or a call fails.
 */
#include "plaincopy.h"

#include "partfile.h"

namespace dospart {

long CopyThroughBuffer(int to, int from, unsigned long n, void* buffer, unsigned size,
                       DosCopySeen seen, void* context) {
  if (size > DOS_COPY_PIECE_MAX) size = DOS_COPY_PIECE_MAX;
  unsigned long done = 0;
  while (done < n) {
    unsigned want = n - done < size ? (unsigned)(n - done) : size;
    int got = dos_read(from, buffer, want);
    if (got < 0) return DOS_COPY_READ_FAILED;
    if (got == 0) break;
    if (seen) seen(context, buffer, (unsigned)got);
    int put = dos_write(to, buffer, (unsigned)got);
    if (put != got) {
      // A negative put leaves the last error as dos_write left it.
      if (put >= 0) Fail(DOSERR_DISK_FULL);
      return DOS_COPY_WRITE_FAILED;
    }
    done += (unsigned)got;
  }
  // Less than n when the source ended early.
  return (long)done;
}

}  // namespace dospart
