// The DOS file layer: numeric file handles in binary mode, drives with a
// current directory each, DOS file dates, and DOS path splitting, in the
// manner of the 16-bit C run-time library. Drives are host folders (see
// dosmount.h); a DOS path never resolves outside its drive's folder.
//
// Paths: "\" and "/" both separate; ".." stops at the root of the drive;
// names match without regard to case and are cut to 8.3 as DOS cuts them; a
// path of more than 79 characters is refused (DOSERR_PATH_NOT_FOUND). Handles
// are numbers from 5 up; 0 to 4 are the standard handles, not served here.
//
// Not thread-safe: the environment runs one task at a time.
#pragma once

#include <cstddef>

// Origins for dos_lseek.
#define DOS_SEEK_SET 0
#define DOS_SEEK_CUR 1
#define DOS_SEEK_END 2

// Limits of the parts of a DOS path, each including its terminating NUL.
#define DOS_MAX_PATH 80
#define DOS_MAX_DRIVE 3
#define DOS_MAX_DIR 66
#define DOS_MAX_FNAME 9
#define DOS_MAX_EXT 5

// DOS error codes, as dos_lasterror() reports them.
#define DOSERR_NONE 0
#define DOSERR_INVALID_FUNCTION 1
#define DOSERR_FILE_NOT_FOUND 2
#define DOSERR_PATH_NOT_FOUND 3
#define DOSERR_TOO_MANY_OPEN 4
#define DOSERR_ACCESS_DENIED 5
#define DOSERR_INVALID_HANDLE 6
#define DOSERR_OUT_OF_MEMORY 8
#define DOSERR_INVALID_DATA 13
#define DOSERR_INVALID_DRIVE 15
#define DOSERR_WRITE_FAULT 29
#define DOSERR_READ_FAULT 30
#define DOSERR_DISK_FULL 39
#define DOSERR_FILE_EXISTS 80
#define DOSERR_INVALID_NAME 123

// Opens an existing file for reading. Returns a handle, or -1.
int dos_open_read(const char* path);
// Creates a file for writing, or replaces an existing one; new files get
// normal attributes. An existing file is replaced, never written through:
// its name is given to a new, empty file, so another name of the old file
// (a link) keeps the old content. Fails (-1) when the path cannot be created,
// the file is read-only or the name is a device's.
int dos_creat(const char* path);
// Reads up to n bytes: the count read (fewer only at the end of the file),
// 0 at end of file, -1 on error.
int dos_read(int handle, void* buffer, unsigned n);
// Writes n bytes: the count written (fewer on a full disk), -1 on error or
// when the disk is already full. Writing 0 bytes does nothing and returns 0.
int dos_write(int handle, const void* buffer, unsigned n);
// Moves the file position; returns the new position, or -1 (unknown origin:
// DOSERR_INVALID_FUNCTION; a position before the start: the position stays).
long dos_lseek(int handle, long offset, int origin);
// The current file position, or -1.
long dos_tell(int handle);
// Closes a handle: 0, or -1 for a handle that is not open.
int dos_close(int handle);
// Sets / reads the DOS date and time of an open file (local time, two-second
// steps). 0 on success, else a DOS error code: DOSERR_INVALID_HANDLE, or
// DOSERR_INVALID_DATA for a date or time that names no real moment (month 0,
// 30 February, hour 24), or the write error (DOSERR_DISK_FULL,
// DOSERR_WRITE_FAULT) of earlier bytes the host refused only now, which
// leaves the file without the date. A date set here stays through later
// writes and the close, as DOS keeps it.
unsigned dos_setftime(int handle, unsigned date, unsigned time);
unsigned dos_getftime(int handle, unsigned* date, unsigned* time);

// Changes the current directory of the path's drive (the current drive when
// the path has none); the current drive itself stays. 0 or -1.
int dos_chdir(const char* path);
// Makes one directory. 0 or -1 (it exists, its parent is missing, the name
// is not a valid DOS name, the drive is missing).
int dos_mkdir(const char* path);
// Selects the current drive, 1 for A:. 0, or -1 for a drive not mounted.
int dos_chdrive(int drive);
// The current drive, 1 for A:.
int dos_getdrive();
// Writes the current drive and directory ("C:\APPS") into buffer; returns
// buffer, or nullptr when it does not fit or the current drive is missing.
char* dos_getcwd(char* buffer, int size);
// The current directory of a drive (1 for A:), as dos_getcwd gives it for the
// current drive; nullptr for a drive not mounted or a buffer too small.
char* dos_getdcwd(int drive, char* buffer, int size);
// Deletes a file: 0 or -1.
int dos_unlink(const char* path);
// Gives a file a new name on the same drive, as DOS does: the new name must
// not exist yet. 0 or -1.
int dos_rename(const char* from, const char* to);
// Gives file `from` the name `to` on the same drive, replacing a file of
// that name if there is one, in one step where the system allows it: the
// name `to` leads either to the old file or to the new one, never to none.
// Nothing is written through the old file (another name of it, a link, keeps
// its content). Fails (-1) when `from` is missing or no file, when `to` is a
// read-only file (it stays), a directory or a device's name, or names
// another drive.
int dos_replace(const char* from, const char* to);

// ---- New files that take their name only when complete ----
//
// dos_creat_pending makes a new file for writing; dos_close_pending closes
// it and then either gives it its name or removes it. Until then no name
// shows the file where the system can keep a file without one (the
// environment's layer, on host file systems that allow it), so a program
// killed meanwhile leaves nothing behind; elsewhere the file stands under
// partPath, a name in the folder it is meant for, which the caller clears
// before it starts (a killed program leaves the file there). A file that
// replaces an earlier one stands under partPath for a moment in any case.

// The result of dos_close_pending for a file that did not come through
// whole: a write the host refused only at the close, or the file under the
// part name is no longer this one (another program took the name).
#define DOS_PENDING_INCOMPLETE 1

// Creates a new, empty file for writing meant for the folder of partPath
// (normal attributes, as dos_creat). Returns a handle, which only
// dos_close_pending closes, or -1 as dos_creat fails: partPath is no valid
// name or a device's, its folder is missing or takes no new file; or
// DOSERR_TOO_MANY_OPEN with 8 such files open already.
int dos_creat_pending(const char* partPath);
// Closes a handle of dos_creat_pending. With `to` null the file is removed.
// Otherwise the file gets the name `to` as dos_replace gives it (replacing a
// file of that name in one step, refusing a read-only file, a directory and
// a device's name); `to` must be in partPath's folder. Returns 0 when the
// file has its name (or, with `to` null, is gone); DOS_PENDING_INCOMPLETE
// when it did not come through whole, or -1 (dos_lasterror says why) when it
// could not take the name; in both cases no name was given, the file is
// gone and what stood under `to` is as it was. Another name of an earlier
// file (a link) keeps that file's content.
int dos_close_pending(int handle, const char* to);

// File attributes, as dos_getfileattr reports them.
#define DOS_ATTR_READONLY 0x01
#define DOS_ATTR_DIRECTORY 0x10
#define DOS_ATTR_ARCHIVE 0x20
// Reads the attributes of the file or directory a path names: 0, or a DOS
// error code (DOSERR_FILE_NOT_FOUND, DOSERR_PATH_NOT_FOUND, ...). A file is
// read-only when its owner may not write it.
unsigned dos_getfileattr(const char* path, unsigned* attributes);

// Which file a name or a handle leads to: two names of one file (links)
// give equal identities, two different files different ones.
struct DosFileId {
  unsigned long long volume;
  unsigned long long file;
};
// The identity of the existing file a path names: 0, or -1 when it names
// none (or a directory).
int dos_file_id(const char* path, DosFileId* id);
// The identity of the file open on a handle: 0, or -1.
int dos_handle_file_id(int handle, DosFileId* id);
// True when both identities name one file.
bool dos_same_file_id(const DosFileId& a, const DosFileId& b);
// What stands under a name an extraction is about to write, in one look:
// the attributes, as dos_getfileattr reads them (same result), and for a
// file (not a directory) its identity, as dos_file_id gives it, in *id.
unsigned dos_getfileinfo(const char* path, unsigned* attributes, DosFileId* id);

// A few calls in a row on names of the same folders, with nothing else
// between them (the checks and the create of one file, or the look at a
// finished file and its rename), may share one look at each folder's state:
// between dos_begin_folder_batch and dos_end_folder_batch (they nest), a
// layer that keeps what it knows of a folder between calls looks at the
// folder once, and trusts what it saw and its own changes for the rest of
// the span. Only names are taken from that knowledge: every call still
// reaches the file system as it always does, and one that meets a change
// another program made meanwhile fails or looks again as it would outside
// a batch. A layer with nothing to share does nothing here.
void dos_begin_folder_batch();
void dos_end_folder_batch();

// True when a name (any case, with or without an extension, trailing blanks
// dropped) names a DOS device: CON, PRN, AUX, NUL, COM1 to COM4, LPT1 to
// LPT3 or CLOCK$. The layer creates no file or directory of such a name
// (DOSERR_ACCESS_DENIED).
bool dos_is_device_name(const char* name);

// The DOS error code of the last failing call.
int dos_lasterror();

// Splits a path into its four parts, each written with its limit (drive 3,
// directory 66, name 9, extension 5 bytes with the NUL); any part pointer may
// be null. Leading blanks are skipped, at most 80 characters are considered,
// and longer parts are cut.
void dos_splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
// Merges the four parts (any may be null or empty) into path, writing at most
// size bytes including the NUL. Returns 0, or -1 when the result was cut (it
// is still NUL-terminated when size is not 0). path must not overlap a part.
int dos_makepath(char* path, std::size_t size, const char* drive, const char* dir,
                 const char* fname, const char* ext);

// True when name is a valid DOS file name: 1 to 8 characters, optionally a
// dot and 1 to 3 characters, none of them a blank, a control character or
// one of  " * + , / : ; < = > ? [ \ ] |  and none outside 7-bit ASCII (host
// names are UTF-8, programs here see Windows-1252, so such a byte has no one
// spelling on both sides); "." and ".." are not file names. With upperOnly,
// lower-case letters are refused too.
bool dos_valid_name(const char* name, bool upperOnly = false);

// DOS date and time words. A date before 1980 or after 2107 is clamped to
// the nearest representable day; a month, day, hour, minute or second out of
// its range is clamped into it. Seconds are stored halved (rounded down).
unsigned dos_pack_date(int year, int month, int day);
unsigned dos_pack_time(int hour, int minute, int second);
// The fields of a DOS date and time word (seconds are even); any pointer may
// be null.
void dos_unpack_date(unsigned date, int* year, int* month, int* day);
void dos_unpack_time(unsigned time, int* hour, int* minute, int* second);

// Copying between handles. dos_copy moves up to n bytes from the position of
// handle `from` to that of handle `to`, as dos_read and dos_write in turn
// would, and hands the bytes to `seen` (when not null), in order, in pieces of
// at most DOS_COPY_PIECE_MAX bytes, each after it is read and before it is
// written, so that the caller folds exactly the bytes written (a CRC) and can
// show progress (`seen` may write other files, but must leave the two
// handles alone). buffer (size bytes, at least 1) is the caller's, for a copy
// through memory; a layer may copy a large part through a buffer of its own
// instead, in the pieces its host writes fastest, with no second copy into a
// staging buffer. Returns the count copied, fewer than n only when `from`
// ends; DOS_COPY_READ_FAILED when a read fails (dos_lasterror tells why),
// DOS_COPY_WRITE_FAILED when a write fails or takes fewer bytes than it was
// given (DOSERR_DISK_FULL for a full disk, as dos_write reports it). After a
// failure every byte handed to `seen` was read and the position of `from`
// stands behind the last of them, but the last piece may not have been
// written.
#define DOS_COPY_READ_FAILED (-1L)
#define DOS_COPY_WRITE_FAILED (-2L)
#define DOS_COPY_PIECE_MAX 0xFFFFu
typedef void (*DosCopySeen)(void* context, const void* bytes, unsigned n);
long dos_copy(int to, int from, unsigned long n, void* buffer, unsigned size, DosCopySeen seen,
              void* context);
