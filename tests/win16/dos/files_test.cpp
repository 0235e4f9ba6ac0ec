// File handles: numbers, reading, writing, seeking, creating over existing
// and read-only files, deleting, renaming and replacing, the handle limit
// and the full disk.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "win16/dos/dosfixture.h"

namespace {

using DosFiles = DosTest;

// Two files are open as 5 and 6. Closing 5 frees that number, and the next open must return 5
// again although 6 is still in use. The count drops from 2 to 1 at the close, so it follows open
// handles and not the highest number given out.
TEST_F(DosFiles, NumbersHandlesFromFiveAndReusesClosedNumbers) {
  WriteHost(InC("A.TXT"), "a");
  int first = dos_open_read("C:\\A.TXT");
  int second = dos_creat("C:\\B.TXT");
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 6);
  EXPECT_EQ(DosOpenHandleCount(), 2);
  ASSERT_EQ(dos_close(first), 0);
  EXPECT_EQ(DosOpenHandleCount(), 1);
  char byte;
  unsigned date = 0, time = 0;
  // The list mixes the number just closed, numbers below the first file handle, a negative one,
  // and 300, which lies above 259, the highest number that 255 handles counted from 5 would reach.
  for (int bad : {first, 0, 1, 2, 4, -1, 300}) {
    EXPECT_EQ(dos_read(bad, &byte, 1), -1) << bad;
    EXPECT_EQ(dos_lasterror(), DOSERR_INVALID_HANDLE);
    EXPECT_EQ(dos_write(bad, "x", 1), -1) << bad;
    EXPECT_EQ(dos_lseek(bad, 0, DOS_SEEK_SET), -1) << bad;
    EXPECT_EQ(dos_tell(bad), -1) << bad;
    EXPECT_EQ(dos_close(bad), -1) << bad;
    EXPECT_EQ(dos_lasterror(), DOSERR_INVALID_HANDLE);
    // The two date calls hand back the error code itself, with 0 for success, where the other
    // calls return -1 and leave the code in dos_lasterror().
    EXPECT_EQ(dos_getftime(bad, &date, &time), unsigned{DOSERR_INVALID_HANDLE}) << bad;
    EXPECT_EQ(dos_setftime(bad, 0x21, 0), unsigned{DOSERR_INVALID_HANDLE}) << bad;
  }
  // first still holds the number 5, so the closes below only work if the reopened file comes back
  // under it.
  EXPECT_EQ(dos_open_read("C:\\A.TXT"), first);
  EXPECT_EQ(dos_close(first), 0);
  EXPECT_EQ(dos_close(second), 0);
}

// The expected numbers all follow one file position. The 12 bytes written put it at 12, and each
// read or seek below moves it from where the line before left it.
TEST_F(DosFiles, ReadsWritesSeeksAndTells) {
  int h = dos_creat("C:\\DATA.BIN");
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_write(h, "Hello, world", 12), 12);
  EXPECT_EQ(dos_tell(h), 12);
  EXPECT_EQ(dos_write(h, "", 0), 0);
  char buffer[32] = {};
  EXPECT_EQ(dos_lseek(h, 0, DOS_SEEK_SET), 0);
  EXPECT_EQ(dos_read(h, buffer, 5), 5);
  EXPECT_EQ(std::string(buffer, 5), "Hello");
  EXPECT_EQ(dos_tell(h), 5);
  // From 5, two bytes forward is 7, which skips the comma and the blank, so the next read starts
  // at the w.
  EXPECT_EQ(dos_lseek(h, 2, DOS_SEEK_CUR), 7);
  EXPECT_EQ(dos_read(h, buffer, sizeof buffer), 5) << "fewer than asked at the end";
  EXPECT_EQ(std::string(buffer, 5), "world");
  EXPECT_EQ(dos_read(h, buffer, sizeof buffer), 0) << "0 at the end of the file";
  // The end is 12, so -5 leads to 7 again. Reading one byte then leaves the position at 8, the
  // value that the refused seeks below must not disturb.
  EXPECT_EQ(dos_lseek(h, -5, DOS_SEEK_END), 7);
  EXPECT_EQ(dos_read(h, buffer, 1), 1);
  EXPECT_EQ(buffer[0], 'w');
  // Both targets lie before the start of the file: -100 from the start, and 12 - 100 = -88 from
  // the end.
  EXPECT_EQ(dos_lseek(h, -100, DOS_SEEK_SET), -1);
  EXPECT_EQ(dos_lseek(h, -100, DOS_SEEK_END), -1);
  EXPECT_EQ(dos_tell(h), 8) << "a failed seek leaves the position";
  // An origin of 3 is none of the three used above, and it is told apart from a bad handle by its
  // own error code.
  EXPECT_EQ(dos_lseek(h, 0, 3), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_INVALID_FUNCTION);
  // Seeking past the end and writing leaves a gap of zeros.
  EXPECT_EQ(dos_lseek(h, 14, DOS_SEEK_SET), 14);
  EXPECT_EQ(dos_write(h, "!", 1), 1);
  EXPECT_EQ(dos_close(h), 0);
  // The length is given because the expected text holds zero bytes, and a string built from the
  // literal alone would stop at the first one. The 12 bytes of text are followed by zeros at 12
  // and 13 and by the mark at 14, which makes 15.
  EXPECT_EQ(ReadHost(InC("DATA.BIN")), std::string("Hello, world\0\0!", 15));
}

TEST_F(DosFiles, KeepsBytesAsTheyAreInBothDirections) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  // These are the bytes a text mode would change or stop at: a CR LF pair, the DOS end-of-text
  // mark 0x1A, and a lone LF and CR. They bring the content to 261 bytes, so ReadDos, which reads
  // 256 at a time, needs a second read to get the rest.
  all += "\r\n\x1A\n\r";
  ASSERT_TRUE(WriteDos("C:\\BINARY.DAT", all));
  EXPECT_EQ(ReadHost(InC("BINARY.DAT")), all);
  std::string back;
  ASSERT_TRUE(ReadDos("C:\\BINARY.DAT", back));
  EXPECT_EQ(back, all);
}

TEST_F(DosFiles, OpensForReadingOnlyWhatExistsAndOnlyForReading) {
  WriteHost(InC("R.TXT"), "r");
  int h = dos_open_read("C:\\R.TXT");
  ASSERT_GE(h, 0);
  // The handle is valid but was opened for reading, so the write fails with access denied and not
  // with an invalid handle. The host file is checked after the close to show that nothing got
  // through.
  EXPECT_EQ(dos_write(h, "x", 1), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(ReadHost(InC("R.TXT")), "r");
  EXPECT_EQ(dos_open_read("C:\\MISSING.TXT"), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_FILE_NOT_FOUND);
  EXPECT_EQ(dos_open_read("C:\\NODIR\\R.TXT"), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_PATH_NOT_FOUND);
  // A plain file used as a folder counts as a missing path, the same as a folder that does not
  // exist. Only a missing last part gives file not found.
  EXPECT_EQ(dos_open_read("C:\\R.TXT\\X"), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_PATH_NOT_FOUND);
  ASSERT_EQ(mkdir(InC("SUB").c_str(), 0755), 0);
  // The same refusal must come for every spelling of a folder: plain, with a trailing backslash,
  // the root, the drive letter alone, and a path that climbs back to the root through "..".
  for (const char* folder : {"C:\\SUB", "C:\\SUB\\", "C:\\", "C:", "C:\\SUB\\.."}) {
    EXPECT_EQ(dos_open_read(folder), -1) << folder;
    EXPECT_EQ(dos_lasterror(), DOSERR_ACCESS_DENIED) << folder;
    EXPECT_EQ(dos_creat(folder), -1) << folder;
    EXPECT_EQ(dos_lasterror(), DOSERR_ACCESS_DENIED) << folder;
  }
  EXPECT_TRUE(std::filesystem::is_directory(InC("SUB")));
}

TEST_F(DosFiles, RefusesFifosWithoutWaitingForThem) {
  ASSERT_EQ(mkfifo(InC("PIPE").c_str(), 0644), 0);
  // On the host a plain open of a FIFO for reading blocks until some process opens it for writing.
  // A layer that simply opened it would therefore hang this test instead of failing it.
  EXPECT_EQ(dos_open_read("C:\\PIPE"), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(dos_creat("C:\\PIPE"), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_ACCESS_DENIED);
}

TEST_F(DosFiles, CreatingTruncatesAnExistingFile) {
  WriteHost(InC("OLD.TXT"), "a rather long old content");
  int h = dos_creat("C:\\old.txt");
  ASSERT_GE(h, 0);
  // The end is at 0 before anything is written, so the old content went at the create and was not
  // merely overwritten. With 3 new bytes over the old 25, a missing truncation would leave a tail.
  EXPECT_EQ(dos_lseek(h, 0, DOS_SEEK_END), 0);
  EXPECT_EQ(dos_write(h, "new", 3), 3);
  EXPECT_EQ(dos_lseek(h, 0, DOS_SEEK_SET), 0);
  char buffer[8];
  EXPECT_EQ(dos_read(h, buffer, sizeof buffer), 3) << "a created file is open for reading too";
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(ReadHost(InC("OLD.TXT")), "new");
  struct stat st {};
  ASSERT_EQ(stat(InC("OLD.TXT").c_str(), &st), 0);
  // The owner's write bit has to be set on the new file, since the layer refuses to create over or
  // delete a file that has no write permission.
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
}

// Creating over an existing file gives its name a new file: another name of
// the old file (a hard link from outside the drive, a link inside it) keeps
// the old content, and the host name keeps its spelling.
TEST_F(DosFiles, CreatingReplacesAFileNotItsOtherNames) {
  WriteHost(Outside("victim.txt"), "victim");
  // hard.txt and victim.txt are now one file under two names. Writing into it in place would
  // change the file outside the drive, which is what the check on victim.txt below would show.
  ASSERT_EQ(link(Outside("victim.txt").c_str(), InC("hard.txt").c_str()), 0);
  WriteHost(InC("target.txt"), "target");
  ASSERT_EQ(symlink("target.txt", InC("SOFT.TXT").c_str()), 0);
  for (const char* path : {"C:\\HARD.TXT", "C:\\SOFT.TXT"}) {
    ASSERT_TRUE(WriteDos(path, "new")) << path;
    std::string content;
    ASSERT_TRUE(ReadDos(path, content));
    EXPECT_EQ(content, "new") << path;
  }
  EXPECT_EQ(ReadHost(Outside("victim.txt")), "victim");
  EXPECT_EQ(ReadHost(InC("target.txt")), "target");
  // The create asked for HARD.TXT, yet the content is found under the lower-case host name, so the
  // existing spelling was reused and no second entry appeared beside it.
  EXPECT_EQ(ReadHost(InC("hard.txt")), "new");
  struct stat st {};
  // lstat looks at the name itself and does not follow a link. A regular file with a link count of
  // 1 therefore shows that the symbolic link was replaced by a file of its own.
  ASSERT_EQ(lstat(InC("SOFT.TXT").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_nlink, 1u);
}

// A name that another program makes, or removes, while the layer still
// holds the folder's listing from before (the folder's time kept, as within
// one clock tick) is looked up afresh, and the file is made all the same.
TEST_F(DosFiles, CreatingSurvivesANameMadeOrRemovedMeanwhile) {
  struct timespec old[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01
  WriteHost(InC("GONE.TXT"), "gone");
  // The folder gets a fixed time before the layer reads it and the same time again after the
  // changes. A listing that is judged by the folder's time alone then looks current although one
  // name was added and one removed.
  ASSERT_EQ(utimensat(AT_FDCWD, driveC_.c_str(), old, 0), 0);
  std::string content;
  ASSERT_FALSE(ReadDos("C:\\MADE.TXT", content));  // the layer reads C:\ now
  WriteHost(InC("MADE.TXT"), "made by another");
  ASSERT_EQ(unlink(InC("GONE.TXT").c_str()), 0);
  ASSERT_EQ(utimensat(AT_FDCWD, driveC_.c_str(), old, 0), 0);
  // The held listing is wrong in both directions: it lacks MADE.TXT, which now exists, and still
  // has GONE.TXT, which does not. A create that trusted it would expect no file in the first case
  // and a file to replace in the second.
  for (const char* path : {"C:\\MADE.TXT", "C:\\GONE.TXT"}) {
    ASSERT_TRUE(WriteDos(path, "ours")) << path;
    ASSERT_TRUE(ReadDos(path, content));
    EXPECT_EQ(content, "ours") << path;
  }
}

// Device names are refused for new files and folders, in any case and with
// any extension; reading is not affected.
TEST_F(DosFiles, MakesNoFileOrFolderOfADeviceName) {
  // The odd spellings matter here: "PRN." has an empty extension, and "NUL .X" has a blank before
  // the dot, which must not hide the device name.
  for (const char* name : {"CON", "con", "NUL.TXT", "Aux", "PRN.", "COM1", "COM4.DAT", "LPT1",
                           "LPT3", "CLOCK$", "NUL .X"}) {
    std::string path = std::string("C:\\") + name;
    EXPECT_EQ(dos_creat(path.c_str()), -1) << name;
    EXPECT_EQ(dos_lasterror(), DOSERR_ACCESS_DENIED) << name;
    EXPECT_EQ(dos_mkdir(path.c_str()), -1) << name;
    EXPECT_TRUE(dos_is_device_name(name)) << name;
  }
  // These only resemble devices: a letter more or less, a missing dollar sign, or a port number
  // just past COM4 and LPT3. They must work as ordinary file names.
  for (const char* name : {"CONS", "COM5", "LPT4", "NULL.TXT", "CLOCK", "XCON"}) {
    EXPECT_FALSE(dos_is_device_name(name)) << name;
    ASSERT_TRUE(WriteDos((std::string("C:\\") + name).c_str(), "x")) << name;
  }
  // The six allowed names give one entry each. A refused create or mkdir that still left something
  // on the host would raise the count.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(driveC_),
                          std::filesystem::directory_iterator()),
            6);
}

// Attributes and identities, as extraction asks for them.
TEST_F(DosFiles, ReportsAttributesAndIdentity) {
  WriteHost(InC("RW.TXT"), "rw");
  WriteHost(InC("RO.TXT"), "ro");
  ASSERT_EQ(chmod(InC("RO.TXT").c_str(), 0444), 0);
  ASSERT_EQ(mkdir(InC("DIR").c_str(), 0755), 0);
  // Both drives are folders under the same temporary base, so a hard link can join them. One file
  // then has a name on each drive.
  ASSERT_EQ(link(InC("RW.TXT").c_str(), InA("OTHER.TXT").c_str()), 0);
  unsigned a = 0;
  EXPECT_EQ(dos_getfileattr("C:\\RW.TXT", &a), 0u);
  EXPECT_EQ(a, unsigned(DOS_ATTR_ARCHIVE));
  EXPECT_EQ(dos_getfileattr("C:\\RO.TXT", &a), 0u);
  EXPECT_EQ(a, unsigned(DOS_ATTR_ARCHIVE | DOS_ATTR_READONLY));
  EXPECT_EQ(dos_getfileattr("C:\\DIR", &a), 0u);
  // Only the directory bit is compared, so other attribute bits on a folder are left open, while
  // the two files above must match exactly.
  EXPECT_EQ(a & DOS_ATTR_DIRECTORY, unsigned(DOS_ATTR_DIRECTORY));
  EXPECT_EQ(dos_getfileattr("C:\\NONE.TXT", &a), unsigned(DOSERR_FILE_NOT_FOUND));

  DosFileId rw{}, other{}, ro{}, open{};
  ASSERT_EQ(dos_file_id("C:\\RW.TXT", &rw), 0);
  ASSERT_EQ(dos_file_id("A:\\OTHER.TXT", &other), 0);
  ASSERT_EQ(dos_file_id("C:\\RO.TXT", &ro), 0);
  // Identity belongs to the file and not to its path: the two names on different drives compare
  // equal, and two files in the same folder do not.
  EXPECT_TRUE(dos_same_file_id(rw, other));
  EXPECT_FALSE(dos_same_file_id(rw, ro));
  int h = dos_open_read("C:\\rw.txt");
  ASSERT_GE(h, 0);
  ASSERT_EQ(dos_handle_file_id(h, &open), 0);
  EXPECT_TRUE(dos_same_file_id(open, other));
  dos_close(h);
  EXPECT_EQ(dos_file_id("C:\\NONE.TXT", &rw), -1);
  EXPECT_EQ(dos_file_id("C:\\DIR", &rw), -1);
  // h was closed above, so its number must no longer lead to the file it once named. The folder in
  // the line before has no identity to give either.
  EXPECT_EQ(dos_handle_file_id(h, &rw), -1);
}

TEST_F(DosFiles, RefusesToWriteOrDeleteAReadOnlyFile) {
  WriteHost(InC("RO.TXT"), "keep me");
  ASSERT_EQ(chmod(InC("RO.TXT").c_str(), 0444), 0);
  // On the host, replacing or removing a name depends on the permissions of the folder and not on
  // those of the file. The read-only rule therefore has to be kept by the layer itself, both for
  // creating and for deleting.
  EXPECT_EQ(dos_creat("C:\\RO.TXT"), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(dos_unlink("C:\\RO.TXT"), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(ReadHost(InC("RO.TXT")), "keep me");
  std::string content;
  ASSERT_TRUE(ReadDos("C:\\RO.TXT", content));
  EXPECT_EQ(content, "keep me");
}

TEST_F(DosFiles, DeletesFilesButNotFolders) {
  ASSERT_TRUE(WriteDos("C:\\GONE.TXT", "x"));
  ASSERT_EQ(dos_unlink("C:\\gone.txt"), 0);
  EXPECT_FALSE(HostExists(InC("GONE.TXT")));
  EXPECT_EQ(dos_unlink("C:\\GONE.TXT"), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_FILE_NOT_FOUND);
  std::string content;
  // The failed read makes the layer look the name up after the delete. The create that follows
  // must still succeed, so the absence found here may not stand in its way.
  EXPECT_FALSE(ReadDos("C:\\GONE.TXT", content));
  ASSERT_TRUE(WriteDos("C:\\GONE.TXT", "back"));
  EXPECT_EQ(ReadHost(InC("GONE.TXT")), "back");
  ASSERT_EQ(dos_mkdir("C:\\DIR"), 0);
  EXPECT_EQ(dos_unlink("C:\\DIR"), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_ACCESS_DENIED);
  EXPECT_TRUE(std::filesystem::is_directory(InC("DIR")));
  EXPECT_EQ(dos_unlink("C:\\NODIR\\X"), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_PATH_NOT_FOUND);
}

TEST_F(DosFiles, RenamesAFileOnlyToANameNotTaken) {
  ASSERT_TRUE(WriteDos("C:\\NEW.$$$", "new"));
  ASSERT_TRUE(WriteDos("C:\\OLD.TXT", "old"));
  // The link points to a name that does not exist. If the rename followed it, the file victim
  // would appear outside the drive, and that is checked after the loop.
  ASSERT_EQ(symlink(Outside("victim").c_str(), InC("LINK.TXT").c_str()), 0);
  struct Row {
    const char* to;
    int error;
  } const refused[] = {
      {"C:\\OLD.TXT", DOSERR_ACCESS_DENIED},   // taken: DOS replaces nothing
      {"C:\\LINK.TXT", DOSERR_ACCESS_DENIED},  // a link is a name taken too
      {"C:\\NUL.TXT", DOSERR_ACCESS_DENIED},
      {"C:\\A.B.C", DOSERR_INVALID_NAME},
      {"C:\\NODIR\\X", DOSERR_PATH_NOT_FOUND},
      {"A:\\NEW.TXT", DOSERR_ACCESS_DENIED},   // another drive
  };
  // All rows start from the same NEW.$$$, so each refusal must also leave the source in place. If
  // one row moved it, the next would fail with another error.
  for (const Row& row : refused) {
    SCOPED_TRACE(row.to);
    EXPECT_EQ(dos_rename("C:\\NEW.$$$", row.to), -1);
    EXPECT_EQ(dos_lasterror(), row.error);
  }
  EXPECT_EQ(ReadHost(InC("OLD.TXT")), "old");
  EXPECT_FALSE(HostExists(Outside("victim")));
  EXPECT_EQ(dos_rename("C:\\GONE.TXT", "C:\\X.TXT"), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_FILE_NOT_FOUND);

  // Once OLD.TXT is deleted, the very rename refused in the first row succeeds, which shows that
  // only the taken name stood in its way.
  ASSERT_EQ(dos_unlink("C:\\OLD.TXT"), 0);
  ASSERT_EQ(dos_rename("c:\\new.$$$", "C:\\OLD.TXT"), 0);
  std::string content;
  ASSERT_TRUE(ReadDos("C:\\OLD.TXT", content));
  EXPECT_EQ(content, "new");
  EXPECT_FALSE(ReadDos("C:\\NEW.$$$", content));
}

// Replacing gives the new file the name in one rename: what the name led
// to before (a file under another host spelling, a link, nothing) is gone,
// other names of the old file keep it, and the layer's own record of the
// folders shows the change at once (a link's record left in place would make
// the new file unreadable, a host spelling taken from the DOS name would
// lead nowhere).
TEST_F(DosFiles, ReplacesAFileOrANameInOneStep) {
  WriteHost(InC("target.txt"), "target");
  ASSERT_EQ(symlink("target.txt", InC("SOFT.TXT").c_str()), 0);
  WriteHost(InC("old.txt"), "old");
  // This second name keeps the old file reachable after old.txt is replaced, so the test can tell
  // a swapped name from content overwritten in place.
  ASSERT_EQ(link(InC("old.txt").c_str(), Outside("oldlink.txt").c_str()), 0);
  ASSERT_EQ(mkdir(InC("SUB").c_str(), 0755), 0);
  struct Row {
    const char* to;
    const char* hostAfter;  // the host file that holds the new content
  } const rows[] = {
      {"C:\\OLD.TXT", "old.txt"},
      {"C:\\SOFT.TXT", "SOFT.TXT"},
      {"C:\\FRESH.TXT", "FRESH.TXT"},
      {"C:\\SUB\\MOVED.TXT", "SUB/MOVED.TXT"},
      {"c:\\new.$$$", "NEW.$$$"},  // its own name
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.to);
    // A replace that succeeds uses up NEW.$$$, so each row has to make it again.
    ASSERT_TRUE(WriteDos("C:\\NEW.$$$", "new"));
    std::string content;
    // The result is ignored on purpose, because for a target such as FRESH.TXT the read fails.
    // What counts is that the lookup took place before the replace.
    ReadDos(row.to, content);  // the layer has looked into the folders before
    ASSERT_EQ(dos_replace("C:\\NEW.$$$", row.to), 0);
    ASSERT_TRUE(ReadDos(row.to, content)) << dos_lasterror();
    EXPECT_EQ(content, "new");
    EXPECT_EQ(ReadHost(InC(row.hostAfter)), "new");
    unsigned a = 0;
    EXPECT_EQ(dos_getfileattr(row.to, &a), 0u);
    EXPECT_EQ(a, unsigned(DOS_ATTR_ARCHIVE));
    // In the last row source and target are the same name, so the file has to stay. In the other
    // rows the source must be gone both for the layer and on the host.
    if (std::string(row.hostAfter) != "NEW.$$$") {
      EXPECT_FALSE(ReadDos("C:\\NEW.$$$", content));
      EXPECT_EQ(dos_lasterror(), DOSERR_FILE_NOT_FOUND);
      EXPECT_FALSE(HostExists(InC("NEW.$$$")));
    }
  }
  EXPECT_EQ(ReadHost(Outside("oldlink.txt")), "old");
  EXPECT_EQ(ReadHost(InC("target.txt")), "target");
  EXPECT_FALSE(HostExists(InC("OLD.TXT"))) << "the old host spelling stays";
  struct stat st {};
  ASSERT_EQ(lstat(InC("SOFT.TXT").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(DosFiles, ReplacingRefusesAReadOnlyFileAndWhatIsNoFile) {
  WriteHost(InC("RO.TXT"), "keep me");
  ASSERT_EQ(chmod(InC("RO.TXT").c_str(), 0444), 0);
  ASSERT_EQ(mkdir(InC("DIR").c_str(), 0755), 0);
  // The target of this link does not exist and lies outside both drives. A replace that followed
  // the link would create it there.
  ASSERT_EQ(symlink(Outside("victim").c_str(), InC("OUT.TXT").c_str()), 0);
  ASSERT_TRUE(WriteDos("C:\\NEW.$$$", "new"));
  struct Row {
    const char* from;
    const char* to;
    int error;
  } const refused[] = {
      {"C:\\NEW.$$$", "C:\\RO.TXT", DOSERR_ACCESS_DENIED},  // read-only: it stays
      {"C:\\NEW.$$$", "C:\\DIR", DOSERR_ACCESS_DENIED},
      {"C:\\NEW.$$$", "C:\\OUT.TXT", DOSERR_ACCESS_DENIED},  // a link that leaves the drive
      {"C:\\NEW.$$$", "C:\\NUL.TXT", DOSERR_ACCESS_DENIED},
      {"C:\\NEW.$$$", "C:\\A.B.C", DOSERR_INVALID_NAME},
      {"C:\\NEW.$$$", "C:\\NODIR\\X", DOSERR_PATH_NOT_FOUND},
      {"C:\\NEW.$$$", "A:\\NEW.TXT", DOSERR_ACCESS_DENIED},  // another drive
      {"C:\\GONE.TXT", "C:\\X.TXT", DOSERR_FILE_NOT_FOUND},
      {"C:\\DIR", "C:\\X.TXT", DOSERR_ACCESS_DENIED},
  };
  // Seven rows use the same NEW.$$$ as their source, so every refusal must leave it whole for the
  // next row.
  for (const Row& row : refused) {
    SCOPED_TRACE(std::string(row.from) + " -> " + row.to);
    EXPECT_EQ(dos_replace(row.from, row.to), -1);
    EXPECT_EQ(dos_lasterror(), row.error);
  }
  // A host rename would replace a read-only file without complaint, so this content survives only
  // because the layer checks the attribute first.
  EXPECT_EQ(ReadHost(InC("RO.TXT")), "keep me");
  EXPECT_EQ(ReadHost(InC("NEW.$$$")), "new");
  EXPECT_TRUE(std::filesystem::is_directory(InC("DIR")));
  EXPECT_FALSE(HostExists(Outside("victim")));
  // X.TXT is the target of the two rows whose source is missing or is a folder, and neither may
  // leave a file behind.
  EXPECT_FALSE(HostExists(InC("X.TXT")));
  EXPECT_FALSE(HostExists(InA("NEW.TXT")));
}

TEST_F(DosFiles, Holds255HandlesAtOnce) {
  WriteHost(InC("ONE.TXT"), "1");
  std::vector<int> handles;
  // Opening the same file again gives a new handle each time, so one file is enough to use up all
  // 255.
  for (int i = 0; i < 255; ++i) {
    int h = dos_open_read("C:\\ONE.TXT");
    ASSERT_GE(h, 5) << "open number " << i;
    handles.push_back(h);
  }
  EXPECT_EQ(DosOpenHandleCount(), 255);
  EXPECT_EQ(dos_open_read("C:\\ONE.TXT"), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_TOO_MANY_OPEN);
  // The limit has to be noticed before the disk is touched. A create that made the file first and
  // then looked for a free handle would leave TWO.TXT behind.
  EXPECT_EQ(dos_creat("C:\\TWO.TXT"), -1);
  EXPECT_FALSE(HostExists(InC("TWO.TXT"))) << "a refused create makes no file";
  char byte = 0;
  EXPECT_EQ(dos_read(handles.back(), &byte, 1), 1);
  EXPECT_EQ(byte, '1');
  for (int h : handles) ASSERT_EQ(dos_close(h), 0);
  EXPECT_EQ(DosOpenHandleCount(), 0);
}

TEST_F(DosFiles, ResetClosesEveryHandle) {
  WriteHost(InC("ONE.TXT"), "1");
  ASSERT_GE(dos_open_read("C:\\ONE.TXT"), 0);
  ASSERT_GE(dos_creat("C:\\TWO.TXT"), 0);
  EXPECT_EQ(DosOpenHandleCount(), 2);
  // Two handles are left open on purpose. Without the reset closing them, the count checked in
  // TearDown would fail the test.
  DosReset();
  EXPECT_EQ(DosOpenHandleCount(), 0);
  // 5 was the number of the first file, and after the reset it is refused like any closed handle.
  EXPECT_EQ(dos_close(5), -1);
}

TEST_F(DosFiles, FailsWritesOnceTheSimulatedDiskIsFull) {
  int h = dos_creat("C:\\FULL.BIN");
  ASSERT_GE(h, 0);
  // The number is the room left in bytes. The first write takes 6 of the 10, the second finds 4
  // and stores only "abcd", and the third finds none.
  DosSimulateDiskFull(10);
  EXPECT_EQ(dos_write(h, "123456", 6), 6);
  EXPECT_EQ(dos_write(h, "abcdef", 6), 4) << "a short count first";
  EXPECT_EQ(dos_lasterror(), DOSERR_DISK_FULL);
  EXPECT_EQ(dos_write(h, "x", 1), -1) << "then failure";
  EXPECT_EQ(dos_lasterror(), DOSERR_DISK_FULL);
  // A write of zero bytes needs no room, so it succeeds even on the full disk.
  EXPECT_EQ(dos_write(h, "", 0), 0);
  DosSimulateDiskFull(-1);
  EXPECT_EQ(dos_write(h, "!", 1), 1);
  // The room counts from this call and not from the start of the file, which already holds 11
  // bytes. A limit of -1, as set before and after, lifts it.
  DosSimulateDiskFull(3);
  EXPECT_EQ(dos_write(h, "xyz", 3), 3) << "a write that just fits";
  EXPECT_EQ(dos_write(h, "q", 1), -1);
  DosSimulateDiskFull(-1);
  EXPECT_EQ(dos_close(h), 0);
  // The 14 bytes are the 6 + 4 + 1 + 3 that were reported as written. The refused x and q, and the
  // cut-off "ef", left no trace.
  EXPECT_EQ(ReadHost(InC("FULL.BIN")), "123456abcd!xyz");
}

TEST_F(DosFiles, RejectsNullBuffers) {
  int h = dos_creat("C:\\N.BIN");
  ASSERT_GE(h, 0);
  // The handle is open for both directions and the count is not zero, so the null pointer alone is
  // the reason for the refusal.
  EXPECT_EQ(dos_write(h, nullptr, 4), -1);
  EXPECT_EQ(dos_read(h, nullptr, 4), -1);
  EXPECT_EQ(dos_close(h), 0);
}

// A folder on the way that cannot be read because the process has no
// descriptor left is reported as that shortage, not as a missing path.
TEST_F(DosFiles, NoDescriptorForAFolderIsTooManyOpenFiles) {
  std::filesystem::create_directories(InC("SUB/DEEP"));
  WriteHost(InC("SUB/X.TXT"), "x");
  WriteHost(InC("SUB/DEEP/Y.TXT"), "y");
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct rlimit low = saved;
  // Only the soft limit is lowered, which keeps the loop below short and lets the saved value be
  // set again without special rights.
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> spent;
  for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) spent.push_back(fd);
  // The results are kept in variables and checked only after the descriptors are back. A failed
  // ASSERT here would leave the test with all of them still taken. Each error is also read at
  // once, before the next call can replace it.
  int sub = dos_open_read("C:\\SUB\\X.TXT");
  int subError = dos_lasterror();
  int deep = dos_open_read("C:\\SUB\\DEEP\\Y.TXT");
  int deepError = dos_lasterror();
  for (int fd : spent) close(fd);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(sub, -1);
  EXPECT_EQ(subError, DOSERR_TOO_MANY_OPEN);
  EXPECT_EQ(deep, -1);
  EXPECT_EQ(deepError, DOSERR_TOO_MANY_OPEN);
  // The earlier shortage must not be remembered as the state of these folders. With descriptors
  // free again, a missing file, a missing folder and an existing file must each get their usual
  // answer.
  EXPECT_EQ(dos_open_read("C:\\SUB\\NONE.TXT"), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_FILE_NOT_FOUND);
  EXPECT_EQ(dos_open_read("C:\\NONE\\X.TXT"), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_PATH_NOT_FOUND) << "a missing folder is still a missing path";
  int h = dos_open_read("C:\\SUB\\DEEP\\Y.TXT");
  EXPECT_GE(h, 0) << "the folders read once descriptors are back";
  if (h >= 0) dos_close(h);
}

}  // namespace
