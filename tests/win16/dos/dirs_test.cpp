// Drives and directories: the current drive, each drive's own current
// directory, making directories, and per-task current-state records.

#include <sys/stat.h>

#include <string>

#include "win16/dos/dosfixture.h"

namespace {

// Runs the DOS drive and directory calls against two temporary host folders mounted as A: and C:,
// and checks the results through the current directory, the last error or the host folders
// themselves. The calls share one live record of the current drive and of one directory per drive,
// and the DosTest fixture calls DosReset before and after each test. Cwd() turns that state into
// text, so a test changes the state and then looks. The last two tests swap whole records in and
// out, and put the layer's own record back before they end.
class DosDirs : public DosTest {
 protected:
  std::string Cwd() {
    char buffer[DOS_MAX_PATH];
    const char* cwd = dos_getcwd(buffer, sizeof buffer);
    // A failed call becomes visible text, because building a std::string from a null pointer is
    // undefined.
    return cwd == nullptr ? "<null>" : cwd;
  }
};

TEST_F(DosDirs, StartsOnDriveCAtTheRoot) {
  // Drives count from 1 for A:, so C: is 3 although no B: is mounted.
  EXPECT_EQ(dos_getdrive(), 3);
  EXPECT_EQ(Cwd(), "C:\\");
}

TEST_F(DosDirs, KeepsACurrentDirectoryPerDrive) {
  ASSERT_EQ(dos_mkdir("C:\\APPS"), 0);
  ASSERT_EQ(dos_mkdir("A:\\TOOLS"), 0);
  ASSERT_EQ(dos_chdir("C:\\APPS"), 0);
  EXPECT_EQ(Cwd(), "C:\\APPS");
  ASSERT_EQ(dos_chdrive(1), 0);
  EXPECT_EQ(dos_getdrive(), 1);
  EXPECT_EQ(Cwd(), "A:\\");
  ASSERT_EQ(dos_chdir("TOOLS"), 0);
  EXPECT_EQ(Cwd(), "A:\\TOOLS");
  // A path with a drive letter moves that drive's directory, not the drive.
  ASSERT_EQ(dos_chdir("C:\\"), 0);
  EXPECT_EQ(dos_getdrive(), 1);
  EXPECT_EQ(Cwd(), "A:\\TOOLS");
  ASSERT_EQ(dos_chdir("C:APPS"), 0);
  ASSERT_EQ(dos_chdrive(3), 0);
  EXPECT_EQ(Cwd(), "C:\\APPS");
  // A drive-relative name uses the other drive's own directory.
  ASSERT_TRUE(WriteDos("A:NOTE.TXT", "note"));
  EXPECT_EQ(ReadHost(InA("TOOLS/NOTE.TXT")), "note");
}

TEST_F(DosDirs, WalksRelativePathsFromTheCurrentDirectory) {
  ASSERT_EQ(dos_mkdir("APPS"), 0);
  ASSERT_EQ(dos_chdir("APPS"), 0);
  ASSERT_EQ(dos_mkdir("NEW"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(InC("APPS/NEW")));
  ASSERT_EQ(dos_chdir("new"), 0);
  EXPECT_EQ(Cwd(), "C:\\APPS\\NEW");
  ASSERT_TRUE(WriteDos("X.TXT", "x"));
  EXPECT_EQ(ReadHost(InC("APPS/NEW/X.TXT")), "x");
  ASSERT_EQ(dos_chdir(".."), 0);
  EXPECT_EQ(Cwd(), "C:\\APPS");
  // From \APPS the steps are stay, into NEW, back, into NEW, stay.
  ASSERT_EQ(dos_chdir(".\\NEW\\..\\NEW\\."), 0);
  EXPECT_EQ(Cwd(), "C:\\APPS\\NEW");
  ASSERT_EQ(dos_chdir("\\"), 0);
  EXPECT_EQ(Cwd(), "C:\\");
  ASSERT_EQ(dos_chdir("APPS\\NEW\\"), 0);
  EXPECT_EQ(Cwd(), "C:\\APPS\\NEW");
  // The bare drive stays where it is.
  ASSERT_EQ(dos_chdir("C:"), 0);
  EXPECT_EQ(Cwd(), "C:\\APPS\\NEW");
}

TEST_F(DosDirs, ReportsWhyADirectoryCannotBeMadeOrEntered) {
  ASSERT_EQ(dos_mkdir("C:\\APPS"), 0);
  ASSERT_TRUE(WriteDos("C:\\FILE.TXT", ""));
  struct Case {
    const char* path;
    int error;
  };
  // A name already taken gives access denied, and C:\APPS\.. is taken because it resolves to the
  // root. A parent that is missing or is a file gives path not found.
  const Case mkdirCases[] = {
      {"C:\\APPS", DOSERR_ACCESS_DENIED},      {"C:\\apps", DOSERR_ACCESS_DENIED},
      {"C:\\FILE.TXT", DOSERR_ACCESS_DENIED},  {"C:\\", DOSERR_ACCESS_DENIED},
      {"C:", DOSERR_ACCESS_DENIED},            {"\\", DOSERR_ACCESS_DENIED},
      {"C:\\APPS\\..", DOSERR_ACCESS_DENIED},  {"C:\\NO\\NEW", DOSERR_PATH_NOT_FOUND},
      {"C:\\FILE.TXT\\NEW", DOSERR_PATH_NOT_FOUND}, {"C:\\BAD*", DOSERR_INVALID_NAME},
      {"", DOSERR_PATH_NOT_FOUND},
  };
  for (const Case& c : mkdirCases) {
    EXPECT_EQ(dos_mkdir(c.path), -1) << c.path;
    EXPECT_EQ(dos_lasterror(), c.error) << c.path;
  }
  // Entering gives path not found even for the bad name that dos_mkdir calls invalid. A doubled
  // backslash is refused, not collapsed.
  for (const char* path : {"C:\\NO", "C:\\FILE.TXT", "C:\\BAD*", "", "C:\\APPS\\NO", "C:\\\\APPS"}) {
    EXPECT_EQ(dos_chdir(path), -1) << path;
    EXPECT_EQ(dos_lasterror(), DOSERR_PATH_NOT_FOUND) << path;
  }
  EXPECT_EQ(Cwd(), "C:\\");
}

TEST_F(DosDirs, KeepsDirectoryPathsShortEnoughToEnter) {
  // Levels of eight-letter names: "\AAAAAAAA" adds nine characters each.
  std::string path = "C:";
  for (int level = 0; level < 7; ++level) {
    path += "\\" + std::string(8, static_cast<char>('A' + level));
    ASSERT_EQ(dos_mkdir(path.c_str()), 0) << path;
  }
  ASSERT_EQ(dos_chdir(path.c_str()), 0);
  EXPECT_EQ(Cwd(), path);
  // The path is 7 * 9 = 63 characters after the drive; this name would add 9 more, while \H below
  // adds only 2.
  EXPECT_EQ(dos_mkdir("HHHHHHHH"), -1) << "72 characters do not fit a current directory";
  EXPECT_EQ(dos_lasterror(), DOSERR_PATH_NOT_FOUND);
  ASSERT_EQ(dos_mkdir("H"), 0) << "65 characters do";
  ASSERT_EQ(dos_chdir("H"), 0);
  std::string expected = path + "\\H";
  EXPECT_EQ(Cwd(), expected);
  char buffer[DOS_MAX_PATH];
  // With the drive the text has 2 + 65 = 67 characters, so a size of 67 is one short and 68 is
  // enough.
  EXPECT_EQ(dos_getcwd(buffer, static_cast<int>(expected.size())), nullptr) << "no room for the NUL";
  EXPECT_NE(dos_getcwd(buffer, static_cast<int>(expected.size() + 1)), nullptr);
  EXPECT_EQ(dos_getcwd(nullptr, 10), nullptr);
}

TEST_F(DosDirs, SelectsOnlyMountedDrives) {
  // 4 is D:, a proper drive with nothing mounted on it yet; the others lie outside A: to Z:.
  for (int drive : {0, 4, 27, -1}) {
    EXPECT_EQ(dos_chdrive(drive), -1) << drive;
    EXPECT_EQ(dos_lasterror(), DOSERR_INVALID_DRIVE);
  }
  EXPECT_EQ(dos_getdrive(), 3);
  ASSERT_TRUE(DosMount('d', outside_));
  EXPECT_EQ(dos_chdrive(4), 0);
  EXPECT_EQ(Cwd(), "D:\\");
  // The unmounted drive stays the current one, so the calls below that depend on it fail.
  DosUnmount('D');
  EXPECT_EQ(dos_getcwd(nullptr, 0), nullptr);
  char buffer[DOS_MAX_PATH];
  EXPECT_EQ(dos_getcwd(buffer, sizeof buffer), nullptr) << "the current drive went missing";
  EXPECT_EQ(dos_creat("X.TXT"), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_INVALID_DRIVE);
  EXPECT_FALSE(DosMount('E', Outside("missing")));
  EXPECT_FALSE(DosMount('5', outside_));
}

TEST_F(DosDirs, GivesEachTaskItsOwnCurrentState) {
  ASSERT_EQ(dos_mkdir("C:\\ONE"), 0);
  ASSERT_EQ(dos_mkdir("C:\\TWO"), 0);
  DosCurrent first;
  DosCurrent second;
  DosCurrentInit(&first);
  DosCurrentInit(&second);
  // The swap returns the record that was live before. It is kept so that the layer can be given it
  // back before the local records go out of scope.
  DosCurrent* own = DosSwapCurrent(&first);
  ASSERT_EQ(dos_chdir("ONE"), 0);
  DosSwapCurrent(&second);
  EXPECT_EQ(Cwd(), "C:\\");
  ASSERT_EQ(dos_chdrive(1), 0);
  DosSwapCurrent(&first);
  EXPECT_EQ(dos_getdrive(), 3);
  EXPECT_EQ(Cwd(), "C:\\ONE");
  ASSERT_TRUE(WriteDos("F.TXT", "first"));
  EXPECT_EQ(ReadHost(InC("ONE/F.TXT")), "first");
  EXPECT_EQ(DosSwapCurrent(&second), &first);
  EXPECT_EQ(Cwd(), "A:\\");
  // A copy carries the state on; the copies then go their own ways.
  DosCurrent third = first;
  DosSwapCurrent(&third);
  EXPECT_EQ(Cwd(), "C:\\ONE");
  ASSERT_EQ(dos_chdir("\\TWO"), 0);
  // The array counts from 0 for A:, so C: is entry 2, and its text leaves out the drive.
  EXPECT_STREQ(first.dir[2], "\\ONE");
  EXPECT_EQ(DosSwapCurrent(nullptr), &third);
  EXPECT_EQ(Cwd(), "C:\\");
  EXPECT_EQ(DosSwapCurrent(own), own) << "the layer's own record was live";
}

TEST_F(DosDirs, RemountingADriveStartsItAtItsRoot) {
  ASSERT_EQ(dos_mkdir("C:\\APPS"), 0);
  ASSERT_EQ(dos_chdir("C:\\APPS"), 0);
  // The layer's own record is live already, so this only copies it, with C: still at \APPS.
  DosCurrent saved = *DosSwapCurrent(nullptr);
  ASSERT_TRUE(DosMount('C', outside_));
  EXPECT_EQ(Cwd(), "C:\\");
  // APPS exists again under this mount, so a check of the directory's name alone would accept the
  // saved record.
  ASSERT_TRUE(DosMount('C', driveC_));
  // A record that was not live when the drive moved still names a directory
  // of the earlier mount: it counts as the root now.
  DosCurrent* own = DosSwapCurrent(&saved);
  EXPECT_EQ(Cwd(), "C:\\");
  ASSERT_TRUE(WriteDos("ROOT.TXT", ""));
  EXPECT_TRUE(HostExists(InC("ROOT.TXT")));
  DosSwapCurrent(own);
}

}  // namespace
