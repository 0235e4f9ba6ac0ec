#include "package/dirchain.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/dosfixture.h"
#include "support/linkswap.h"

namespace {

class DirChainTest : public DosFixture {
 protected:
  // Drives count from 1 here, so 3 is C:. A failed query gives "?", which equals no expected path
  // and so fails the comparison.
  std::string Cwd(int drive) {
    char buf[DOS_MAX_PATH + 2];
    return dos_getdcwd(drive, buf, sizeof buf) ? buf : "?";
  }
};

struct ChainCase {
  const char* path;
  std::vector<const char*> existing;  // host folders under c/ before the call
  int result;
  std::vector<const char*> exists;    // host folders under c/ afterwards
  const char* cwdAfter;               // current directory of C: afterwards
};

TEST_F(DirChainTest, Chains) {
  std::vector<ChainCase> cases = {
      {"C:\\APPS\\NEW\\DATA", {}, 0, {"APPS/NEW/DATA"}, "C:\\"},
      {"C:\\APPS\\NEW\\", {}, 0, {"APPS/NEW"}, "C:\\"},
      {"C:\\APPS\\NEW", {"APPS"}, 0, {"APPS/NEW"}, "C:\\APPS"},
      {"C:\\APPS\\NEW", {"APPS/NEW"}, 0, {"APPS/NEW"}, "C:\\APPS\\NEW"},
      {"\\APPS\\NEW", {}, 0, {"APPS/NEW"}, "C:\\"},
      {"c:\\apps", {}, 0, {"APPS"}, "C:\\"},
      {"C:\\", {}, 0, {}, "C:\\"},
      {"\\", {}, -1, {}, "C:\\"},
      {"", {}, -1, {}, "C:\\"},
      {"C:APPS\\NEW", {"APPS"}, 0, {"APPS/NEW"}, "C:\\"},
      {"APPS\\NEW", {"APPS"}, 0, {"APPS/NEW"}, "C:\\"},
      {"Q:\\APPS", {}, -1, {}, "C:\\"},
      {"C:\\BAD*NAME\\X", {}, -1, {}, "C:\\"},
      {"C:\\OK\\FILE\\DEEP", {"OK"}, -1, {"OK"}, "C:\\OK"},
      // DOS devices are no directories
      {"C:\\CON", {}, -1, {}, "C:\\"},
      {"NUL", {}, -1, {}, "C:\\"},
      {"C:\\AUX\\X", {}, -1, {}, "C:\\"},
      {"C:\\APPS\\LPT1.DIR", {}, -1, {"APPS"}, "C:\\"},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.path);
    // Folders left from the previous case would count as existing levels and change both the
    // result and cwdAfter.
    for (const auto& e : std::filesystem::directory_iterator(Host("c"))) std::filesystem::remove_all(e);
    for (const char* d : c.existing) std::filesystem::create_directories(Host("c") / d);
    // A plain file stands where the second level should be, so that level can be neither entered
    // nor made.
    if (std::string(c.path) == "C:\\OK\\FILE\\DEEP") WriteHost("c/OK/FILE", {'x'});
    // Relative cases start from this directory, and cwdAfter is measured from it.
    ASSERT_EQ(dos_chdir("C:\\"), 0);
    EXPECT_EQ(CreateDirectoryChain(c.path), c.result);
    for (const char* d : c.exists) EXPECT_TRUE(std::filesystem::is_directory(Host("c") / d)) << d;
    EXPECT_EQ(Cwd(3), c.cwdAfter);
  }
}

// Levels made or found before the failure stay; the chain is not rolled back.
TEST_F(DirChainTest, FailureAtTheSecondLevelKeepsTheFirst) {
  WriteHost("c/TOP/MID", {'x'});  // a file where the second level should be
  EXPECT_EQ(CreateDirectoryChain("C:\\TOP\\MID\\LOW"), -1);
  EXPECT_TRUE(std::filesystem::is_directory(Host("c/TOP")));
  EXPECT_FALSE(HostExists("c/TOP/MID/LOW"));
}

// A level that another program makes between the probe's look and its make
// (here made on the host while the layer still holds the folder's old
// listing, which the folder's unchanged time keeps it trusting) is entered
// rather than reported as a failure.
TEST_F(DirChainTest, ALevelMadeMeanwhileIsEntered) {
  struct timespec old[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01
  ASSERT_EQ(utimensat(AT_FDCWD, Host("c").c_str(), old, 0), 0);
  ASSERT_EQ(dos_chdir("C:\\APPS"), -1);  // the layer reads C:\ without APPS
  std::filesystem::create_directories(Host("c/APPS"));
  ASSERT_EQ(utimensat(AT_FDCWD, Host("c").c_str(), old, 0), 0);
  EXPECT_EQ(CreateDirectoryChain("C:\\APPS\\MARLIN"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(Host("c/APPS/MARLIN")));
  EXPECT_EQ(Cwd(3), "C:\\APPS");
}

// A level of the destination swapped for a link to a folder outside the
// drive, and back, while the chain is made: no level is ever made outside
// (which also has a B, so that a walk that follows the link finds more to
// make there), and a chain that was made is made inside.
TEST_F(DirChainTest, ALevelSwappedForALinkMakesNothingOut) {
  std::filesystem::create_directories(Host("c/A"));
  std::filesystem::create_directories(Host("outside/B"));
  WriteHost("outside/CANARY.TXT", {'c'});
  ASSERT_EQ(symlink(Host("outside").c_str(), Host("c/SWAP").c_str()), 0);
  int aFd = open(Host("c/A").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(aFd, 0);
  std::string outsideBefore = HostTreeRecord(Host("outside"));
  LinkSwapper swapper(Host("c/A").string(), Host("c/SWAP").string());
  swapper.Start();
  swapper.WaitForSwaps();
  int made = 0;
  for (int round = 0; round < 500 && !HasFailure(); ++round) {
    if (CreateDirectoryChain("C:\\A\\B\\C\\D") == 0) {
      ++made;
      struct stat st {};
      EXPECT_EQ(fstatat(aFd, "B/C/D", &st, AT_SYMLINK_NOFOLLOW), 0) << "round " << round;
    }
    RemoveTreeAt(aFd, "B");
    MarkFolderChanged(aFd);
    ASSERT_EQ(dos_chdir("C:\\"), 0);
  }
  swapper.Stop();
  EXPECT_EQ(swapper.Failed(), 0);
  EXPECT_EQ(HostTreeRecord(Host("outside")), outsideBefore) << "made outside the drive";
  MarkFolderChanged(Host("c/A").string());
  EXPECT_EQ(CreateDirectoryChain("C:\\A\\B\\C\\D"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(Host("c/A/B/C/D")));
  close(aFd);
}

TEST_F(DirChainTest, OtherDriveKeepsTheCurrentDrive) {
  std::filesystem::create_directories(root_ / "d");
  ASSERT_TRUE(DosMount('D', (root_ / "d").string()));
  EXPECT_EQ(CreateDirectoryChain("D:\\GAMES\\X"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "d/GAMES/X"));
  EXPECT_EQ(dos_getdrive(), 3);
}

TEST_F(DirChainTest, PathLongerThanTheWorkBufferIsRefused) {
  // The path starts at 11 characters and grows by 9 a round, so the loop ends at the first such
  // length above DIRCHAIN_MAX_PATH.
  std::string longPath = "C:\\" + std::string(8, 'A');
  while (longPath.size() <= DIRCHAIN_MAX_PATH) longPath += "\\" + std::string(8, 'B');
  EXPECT_EQ(CreateDirectoryChain(longPath.c_str()), -1);
  // The refusal comes before the first level is made, so no shortened chain appears.
  EXPECT_FALSE(HostExists("c/AAAAAAAA"));
}

// The result is dirSource up to its last separator or drive colon, followed by the bare name of
// nameSource cut to 8.3 form, as LONGFILENAME.EXTRA becomes LONGFILE.EXT.
struct ReplaceCase {
  const char* dirSource;
  const char* nameSource;
  const char* expected;
};

TEST(ReplaceFileName, Table) {
  std::vector<ReplaceCase> cases = {
      {"C:\\TOOLS\\SETUP.EXE", "DATA.PKG", "C:\\TOOLS\\DATA.PKG"},
      {"C:\\TOOLS\\SETUP.EXE", "D:\\OTHER\\DIR\\DATA.PKG", "C:\\TOOLS\\DATA.PKG"},
      {"C:\\TOOLS\\SETUP.EXE", "", "C:\\TOOLS\\"},
      {"C:\\TOOLS\\SETUP.EXE", "LONGFILENAME.EXTRA", "C:\\TOOLS\\LONGFILE.EXT"},
      {"A:\\INSTALL.EXE", "SETUP.PKG", "A:\\SETUP.PKG"},
      {"SETUP.EXE", "DATA.PKG", "DATA.PKG"},
      {"C:SETUP.EXE", "DATA.PKG", "C:DATA.PKG"},
      {"  C:\\X\\Y.EXE", "Z", "C:\\X\\Z"},
      {"C:/TOOLS/SETUP.EXE", "DATA.PKG", "C:/TOOLS/DATA.PKG"},
      {"C:\\TOOLS\\..", "DATA.PKG", "C:\\TOOLS\\..\\DATA.PKG"},
  };
  for (const ReplaceCase& c : cases) {
    // Old content shows that the result replaces the buffer instead of being appended to it.
    char out[80] = "garbage";
    ReplaceFileName(out, c.dirSource, c.nameSource);
    EXPECT_STREQ(out, c.expected) << c.dirSource << " + " << c.nameSource;
  }
}

TEST(ReplaceFileName, ResultMayBeEitherSource) {
  char buf[80] = "C:\\TOOLS\\SETUP.EXE";
  ReplaceFileName(buf, buf, "DATA.PKG");
  EXPECT_STREQ(buf, "C:\\TOOLS\\DATA.PKG");
  char name[80] = "X:\\Y\\NAME.TXT";
  ReplaceFileName(name, "C:\\DIR\\OLD", name);
  EXPECT_STREQ(name, "C:\\DIR\\NAME.TXT");
}

TEST(ReplaceFileName, LongestPartsStayInsideTheBuffer) {
  // The directory part alone is 74 characters, and the 12 of ABCDEFGH.XYZ would make 86, more than
  // the 79 that fit beside the NUL.
  std::string dir = "C:\\" + std::string(70, 'D') + "\\SETUP.EXE";
  char out[80];
  // With no zero byte left in the buffer, the length check holds only if the call itself writes a
  // terminator inside it.
  std::memset(out, 'z', sizeof out);
  ReplaceFileName(out, dir.c_str(), "ABCDEFGH.XYZ");
  EXPECT_LT(std::strlen(out), sizeof out);
}

}  // namespace
