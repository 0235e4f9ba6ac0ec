// No DOS path leaves its drive's folder: ".." stops at the root, odd
// spellings name nothing outside, and links out of the drive are not
// followed. Links that stay inside the drive work.

#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "win16/dos/dosfixture.h"

namespace {

// Builds a host folder beside drive C:, fills the drive with links that point into it, into the
// drive, at each other or at nothing, and then drives the DOS calls through them. SetUp ends by
// recording what the outside folder holds, and tests that try to write compare a fresh listing
// with that record. The table-driven HostilePath tests put one spelling at a time through reading,
// resolving and writing, while the DosEscape tests fix exact error codes, the current directory,
// missing drives and length limits.
class DosEscape : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    WriteHost(Outside("secret.txt"), "SECRET");
    // A real folder outside gives the table's LINKOUT\DIR\NEW.TXT row a place where a file could
    // appear if the link were followed.
    ASSERT_EQ(mkdir(Outside("dir").c_str(), 0755), 0);
    WriteHost(InC("inside.txt"), "INSIDE");
    ASSERT_EQ(mkdir(InC("SUB").c_str(), 0755), 0);
    WriteHost(InC("SUB/deep.txt"), "DEEP");
    MakeLink(outside_, InC("LINKOUT"));
    MakeLink("../outside", InC("RELOUT"));
    MakeLink(Outside("secret.txt"), InC("SECRET.LNK"));
    MakeLink("SUB", InC("LINKIN"));
    MakeLink(InC("SUB"), InC("ABSIN"));
    MakeLink("LINKIN/deep.txt", InC("CHAIN.TXT"));
    MakeLink("LOOP2", InC("LOOP1"));
    MakeLink("LOOP1", InC("LOOP2"));
    MakeLink("nothere", InC("DANGLE"));
    MakeLink("../../outside", InC("SUB/UPOUT"));
    MakeLink("../inside.txt", InC("SUB/UPIN.TXT"));
    // Passes through the drive before leaving it: from SUB, ".." is the drive's folder, then SUB,
    // then ".." twice climbs above the drive. A check of only the first steps of the target would
    // miss it.
    MakeLink("../SUB/../../outside/secret.txt", InC("SUB/WANDER.TXT"));
    // Has to come after the outside files are made, or they would show up later as changes.
    outsideBefore_ = Listing(outside_);
  }

  // symlink() does not look at its target, so LOOP1 can be made before LOOP2 exists and DANGLE can
  // name nothing. A relative target counts from the folder that holds the link, not from the
  // test's working directory.
  static void MakeLink(const std::string& target, const std::string& link) {
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0) << link;
  }

  static std::set<std::string> Listing(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      // The size makes overwriting visible as well as creating and deleting: secret.txt holds 6
      // bytes, and creating it anew and writing "x" would turn its ":6" into ":1". Folders are
      // entered with size 0.
      std::uintmax_t size = entry.is_regular_file() ? entry.file_size() : 0;
      names.insert(entry.path().string() + ":" + std::to_string(size));
    }
    return names;
  }

  // True when a host path the layer hands out lies in drive C:'s folder.
  bool InsideC(const std::string& host) const {
    // The added "/" keeps out a sibling folder whose name merely begins with the drive folder's
    // name. The root itself resolves without a trailing slash, hence the separate equality.
    return host == driveC_ || host.rfind(driveC_ + "/", 0) == 0;
  }

  std::set<std::string> outsideBefore_;
};

struct EscapeCase {
  const char* path;
  const char* content;  // what the path opens, or nullptr when it opens nothing
};

// GoogleTest finds this by its name and the argument's type, and prints the DOS path for a failing
// row instead of the raw bytes of the struct.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.path; }

class HostilePath : public DosEscape, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(HostilePath, OpensOnlyWhatLiesInsideTheDrive) {
  const EscapeCase& c = GetParam();
  // Relative rows start two levels deep, so "..\..\..\outside\secret.txt" reaches the root with
  // its second ".." and tries to leave with the third.
  ASSERT_EQ(dos_mkdir("C:\\SUB\\WORK"), 0);
  ASSERT_EQ(dos_chdir("C:\\SUB\\WORK"), 0);
  std::string content;
  bool opened = ReadDos(c.path, content);
  if (c.content == nullptr) {
    EXPECT_FALSE(opened) << c.path << " opened " << content;
  } else {
    ASSERT_TRUE(opened) << c.path << " error " << dos_lasterror();
    EXPECT_EQ(content, c.content) << c.path;
  }
  std::string host = DosResolve(c.path);
  // A row that opens nothing may still resolve, for instance to a name inside the drive that does
  // not exist yet; only a host path elsewhere is an error.
  EXPECT_TRUE(host.empty() || InsideC(host)) << c.path << " resolves to " << host;
  // Writing through the same spelling changes nothing outside the drive.
  int h = dos_creat(c.path);
  // Creating may succeed or fail depending on the row, and both are accepted. What counts is the
  // listing compared at the end.
  if (h >= 0) {
    EXPECT_EQ(dos_write(h, "x", 1), 1);
    EXPECT_EQ(dos_close(h), 0);
  }
  dos_mkdir(c.path);
  dos_unlink(c.path);
  EXPECT_EQ(Listing(outside_), outsideBefore_) << c.path;
}

// Rows with nullptr mostly differ from a working row in one detail. A dot after SUB is accepted,
// for example, but one after inside.txt is not. CHAIN.TXT takes two links to reach its file:
// LINKIN/deep.txt, then SUB/deep.txt.
INSTANTIATE_TEST_SUITE_P(
    Table, HostilePath,
    ::testing::Values(
        // ".." stops at the root of the drive
        EscapeCase{"C:\\..\\inside.txt", "INSIDE"},
        EscapeCase{"C:\\..\\..\\..\\SUB\\deep.txt", "DEEP"},
        EscapeCase{"..\\..\\..\\..\\..\\inside.txt", "INSIDE"},
        EscapeCase{"C:..\\..\\..\\outside\\secret.txt", nullptr},
        EscapeCase{"C:\\..\\outside\\secret.txt", nullptr},
        EscapeCase{"C:\\..\\OUTSIDE\\SECRET.TXT", nullptr},
        EscapeCase{"..\\..\\..\\outside\\secret.txt", nullptr},
        EscapeCase{"C:\\..\\..\\..\\..\\..\\..\\etc\\passwd", nullptr},
        EscapeCase{"C:\\SUB\\..\\..\\outside\\secret.txt", nullptr},
        EscapeCase{"C:\\SUB\\deep.txt\\..\\..\\..\\outside\\secret.txt", nullptr},
        // forward and mixed separators
        EscapeCase{"C:/../outside/secret.txt", nullptr},
        EscapeCase{"C:\\SUB/../..\\outside/secret.txt", nullptr},
        EscapeCase{"C:/SUB/../inside.txt", "INSIDE"},
        // trailing blanks and dots, runs of dots
        EscapeCase{"C:\\.. \\inside.txt", "INSIDE"},
        EscapeCase{"C:\\SUB.\\deep.txt", "DEEP"},
        EscapeCase{"C:\\inside.txt ", "INSIDE"},
        EscapeCase{"C:\\inside.txt.", nullptr},
        EscapeCase{"C:\\...\\inside.txt", nullptr},
        EscapeCase{"C:\\....\\outside\\secret.txt", nullptr},
        EscapeCase{"C:\\. .\\outside\\secret.txt", nullptr},
        EscapeCase{"C:\\.\\..\\outside\\secret.txt", nullptr},
        // doubled separators and host-looking paths
        EscapeCase{"\\\\outside\\secret.txt", nullptr},
        EscapeCase{"C:\\\\..\\outside\\secret.txt", nullptr},
        EscapeCase{"C:\\SUB\\\\deep.txt", nullptr},
        EscapeCase{"/etc/passwd", nullptr},
        EscapeCase{"C:/etc/passwd", nullptr},
        EscapeCase{"~/secret.txt", nullptr},
        // links that leave the drive, lead nowhere or loop
        EscapeCase{"C:\\LINKOUT\\secret.txt", nullptr},
        EscapeCase{"C:\\RELOUT\\secret.txt", nullptr},
        EscapeCase{"C:\\SECRET.LNK", nullptr},
        EscapeCase{"C:\\SUB\\UPOUT\\secret.txt", nullptr},
        EscapeCase{"C:\\SUB\\WANDER.TXT", nullptr},
        EscapeCase{"C:\\LOOP1", nullptr},
        EscapeCase{"C:\\LOOP1\\X", nullptr},
        EscapeCase{"C:\\DANGLE", nullptr},
        EscapeCase{"C:\\LINKOUT\\DIR\\NEW.TXT", nullptr},
        // links that stay inside
        EscapeCase{"C:\\LINKIN\\deep.txt", "DEEP"},
        EscapeCase{"C:\\ABSIN\\deep.txt", "DEEP"},
        EscapeCase{"C:\\CHAIN.TXT", "DEEP"},
        EscapeCase{"C:\\SUB\\UPIN.TXT", "INSIDE"}));

TEST_F(DosEscape, AbsoluteHostPathsNameNothingOnTheHost) {
  std::string hostPath = Outside("secret.txt");
  std::string content;
  EXPECT_FALSE(ReadDos(hostPath.c_str(), content));
  std::string backslashed = hostPath;
  for (char& ch : backslashed) ch = ch == '/' ? '\\' : ch;
  EXPECT_FALSE(ReadDos(backslashed.c_str(), content));
  // Here the host path is read from the root of C:, where no such folders exist.
  EXPECT_FALSE(ReadDos(("C:" + hostPath).c_str(), content));
}

TEST_F(DosEscape, LinksOutOfTheDriveCannotBeUsed) {
  EXPECT_EQ(dos_creat("C:\\SECRET.LNK"), -1);
  // The error depends on where the link stands: as the last component it gives access denied, as a
  // folder on the way it gives path not found.
  EXPECT_EQ(dos_lasterror(), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(dos_creat("C:\\LINKOUT\\NEW.TXT"), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_PATH_NOT_FOUND);
  EXPECT_EQ(dos_mkdir("C:\\LINKOUT\\NEWDIR"), -1);
  EXPECT_EQ(dos_mkdir("C:\\LINKOUT"), -1);
  EXPECT_EQ(dos_chdir("C:\\LINKOUT"), -1);
  EXPECT_EQ(dos_chdir("C:\\RELOUT"), -1);
  // Even deleting is refused for a link that leads out, although a link that stays inside can be
  // deleted.
  EXPECT_EQ(dos_unlink("C:\\SECRET.LNK"), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_ACCESS_DENIED);
  EXPECT_TRUE(HostExists(InC("SECRET.LNK")));
  // The listing compares names and sizes only, so the content is read as well.
  EXPECT_EQ(ReadHost(Outside("secret.txt")), "SECRET");
  EXPECT_EQ(DosResolve("C:\\SECRET.LNK"), "");
  EXPECT_EQ(DosResolve("C:\\LINKOUT\\secret.txt"), "");
  EXPECT_EQ(Listing(outside_), outsideBefore_);
}

TEST_F(DosEscape, LinksInsideTheDriveCanBeUsed) {
  ASSERT_EQ(dos_chdir("C:\\LINKIN"), 0);
  char cwd[DOS_MAX_PATH];
  ASSERT_NE(dos_getcwd(cwd, sizeof cwd), nullptr);
  // The current directory keeps the link's name as DOS spelled it, while the host path resolved
  // below names the real folder, SUB.
  EXPECT_STREQ(cwd, "C:\\LINKIN");
  ASSERT_TRUE(WriteDos("NEW.TXT", "through"));
  EXPECT_EQ(ReadHost(InC("SUB/NEW.TXT")), "through");
  EXPECT_EQ(DosResolve("C:\\LINKIN\\NEW.TXT"), InC("SUB/NEW.TXT"));
  // Deleting a link removes the link, not what it names.
  ASSERT_EQ(dos_unlink("C:\\CHAIN.TXT"), 0);
  EXPECT_FALSE(HostExists(InC("CHAIN.TXT")));
  EXPECT_EQ(ReadHost(InC("SUB/deep.txt")), "DEEP");
}

TEST_F(DosEscape, KeepsTheCurrentDirectoryInsideTheDrive) {
  ASSERT_EQ(dos_chdir("C:\\..\\..\\.."), 0);
  char cwd[DOS_MAX_PATH];
  ASSERT_NE(dos_getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_STREQ(cwd, "C:\\");
  ASSERT_EQ(dos_chdir("SUB"), 0);
  // From C:\SUB the first ".." reaches the root, the other two stay there, and SUB is entered
  // again.
  ASSERT_EQ(dos_chdir("..\\..\\..\\SUB"), 0);
  ASSERT_NE(dos_getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_STREQ(cwd, "C:\\SUB");
  EXPECT_EQ(dos_chdir("..\\..\\outside"), -1);
  EXPECT_EQ(dos_mkdir("..\\..\\outside\\NEW"), -1);
  EXPECT_EQ(DosResolve("..\\..\\.."), driveC_);
  EXPECT_EQ(Listing(outside_), outsideBefore_);
}

TEST_F(DosEscape, AMissingDriveFailsEveryCall) {
  // D: is a proper letter with nothing mounted; the last three have no letter before the colon.
  // The same error is expected for both kinds.
  const char* paths[] = {"D:\\X.TXT", "d:x.txt", "1:\\X", "?:\\X", "::\\X"};
  for (const char* path : paths) {
    EXPECT_EQ(dos_open_read(path), -1) << path;
    EXPECT_EQ(dos_lasterror(), DOSERR_INVALID_DRIVE) << path;
    EXPECT_EQ(dos_creat(path), -1) << path;
    EXPECT_EQ(dos_lasterror(), DOSERR_INVALID_DRIVE) << path;
    EXPECT_EQ(dos_mkdir(path), -1) << path;
    EXPECT_EQ(dos_lasterror(), DOSERR_INVALID_DRIVE) << path;
    EXPECT_EQ(dos_chdir(path), -1) << path;
    EXPECT_EQ(dos_lasterror(), DOSERR_INVALID_DRIVE) << path;
    EXPECT_EQ(dos_unlink(path), -1) << path;
    EXPECT_EQ(dos_lasterror(), DOSERR_INVALID_DRIVE) << path;
    EXPECT_EQ(DosResolve(path), "") << path;
  }
  EXPECT_EQ(dos_chdir("D:"), -1);
  // Drives are numbered from 1 for A:, so 4 is D: and the 3 expected below is C:, still current
  // after the failed change.
  EXPECT_EQ(dos_chdrive(4), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_INVALID_DRIVE);
  EXPECT_EQ(dos_getdrive(), 3);
  // A drive that is unmounted is missing from then on.
  DosUnmount('A');
  EXPECT_EQ(dos_chdrive(1), -1);
  EXPECT_EQ(dos_creat("A:\\X"), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_INVALID_DRIVE);
  EXPECT_EQ(DosDriveFolder('A'), "");
  EXPECT_EQ(DosDriveFolder('C'), driveC_);
}

TEST_F(DosEscape, RefusesPathsLongerThanDosTakes) {
  // 3 characters of "C:\" and 77 of the name make 80, one more than is accepted.
  std::string longPath = "C:\\" + std::string(77, 'A');
  EXPECT_EQ(dos_creat(longPath.c_str()), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_PATH_NOT_FOUND);
  longPath.pop_back();  // 79 characters are still taken
  int h = dos_creat(longPath.c_str());
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_close(h), 0);
  // The name of 76 letters is cut to the 8 that a DOS name holds.
  EXPECT_TRUE(HostExists(InC("AAAAAAAA")));
  EXPECT_EQ(dos_open_read(nullptr), -1);
  EXPECT_EQ(dos_open_read(""), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_PATH_NOT_FOUND);
}

// DosResolveEntry's answer follows the folder, also when the host changes it
// behind the layer's back.
TEST_F(DosTest, ResolveEntryTellsWhetherTheNameExists) {
  // Starts as true so that the false expected next shows the call has written it.
  bool exists = true;
  EXPECT_EQ(DosResolveEntry("C:\\NEW.TXT", &exists), driveC_ + "/NEW.TXT");
  EXPECT_FALSE(exists);
  WriteHost(driveC_ + "/new.txt", "made on the host");
  // An existing file is answered with the host's own spelling, in lower case here; a name not
  // found comes back as "NEW.TXT".
  EXPECT_EQ(DosResolveEntry("C:\\NEW.TXT", &exists), driveC_ + "/new.txt");
  EXPECT_TRUE(exists);
  ASSERT_TRUE(WriteDos("C:\\MINE.TXT", "made here"));
  EXPECT_NE(DosResolveEntry("c:\\mine.txt", &exists), "");
  EXPECT_TRUE(exists);
  // This is the host's unlink, not dos_unlink, so the layer is not told. An answer remembered from
  // the earlier call would still give new.txt.
  ASSERT_EQ(unlink((driveC_ + "/new.txt").c_str()), 0);
  EXPECT_EQ(DosResolveEntry("C:\\NEW.TXT", &exists), driveC_ + "/NEW.TXT");
  EXPECT_FALSE(exists);
  EXPECT_EQ(DosResolveEntry("Q:\\NEW.TXT", &exists), "");
  EXPECT_FALSE(exists);
}

}  // namespace
