// DOS names: validity, case-insensitive lookup, the DOS spelling and cutting
// of created names, and the aliases of host names that are no 8.3 names.

#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "win16/dos/dosfixture.h"

namespace {

// Checks how the DOS layer maps names between host folders and drives, in both directions. A table
// feeds names straight to dos_valid_name. The DosNames tests work on mounted folders instead: they
// change one side (WriteHost and mkdir on the host, WriteDos and dos_mkdir through the layer) and
// compare what the other side then shows. Several of them need a host file system that keeps case
// apart, since they tell files by case alone.
std::string UpperCopy(const char* text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

struct NameCase {
  const char* name;
  bool valid;
  // Expected result when the second argument is true. It differs from valid in one row,
  // readme.txt: a good name, but not in upper case.
  bool validUpperOnly;
};

// googletest finds this overload by argument-dependent lookup. Going through std::string prints
// the quoted text with control bytes escaped, where the bare struct would show as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.name)); }

class ValidName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ValidName, FollowsTheDosRules) {
  const NameCase& c = GetParam();
  EXPECT_EQ(dos_valid_name(c.name), c.valid);
  EXPECT_EQ(dos_valid_name(c.name, true), c.validUpperOnly);
}

// The length limits are tested from both sides: ABCDEFGH.IJK fills 8 and 3 exactly, while
// ABCDEFGHI and A.ABCD are each one character over. The rows with a single odd character keep the
// length legal, so that the character alone decides.
INSTANTIATE_TEST_SUITE_P(
    Table, ValidName,
    ::testing::Values(NameCase{"A", true, true}, NameCase{"README.TXT", true, true},
                      NameCase{"ABCDEFGH.IJK", true, true}, NameCase{"readme.txt", true, false},
                      NameCase{"~1", true, true}, NameCase{"A-B_C$!.{}", true, true},
                      NameCase{"#%&'()@^", true, true}, NameCase{"ABCDEFGHI", false, false},
                      NameCase{"A.ABCD", false, false}, NameCase{"", false, false},
                      NameCase{".", false, false}, NameCase{"..", false, false},
                      NameCase{".TXT", false, false}, NameCase{"A.", false, false},
                      NameCase{"A.B.C", false, false}, NameCase{"A B", false, false},
                      NameCase{"A\tB", false, false}, NameCase{"A\x7F", false, false},
                      NameCase{"CAF\xC9", false, false}, NameCase{"A\"B", false, false},
                      NameCase{"A*B", false, false}, NameCase{"A+B", false, false},
                      NameCase{"A,B", false, false}, NameCase{"A/B", false, false},
                      NameCase{"A:B", false, false}, NameCase{"A;B", false, false},
                      NameCase{"A<B", false, false}, NameCase{"A=B", false, false},
                      NameCase{"A>B", false, false}, NameCase{"A?B", false, false},
                      NameCase{"A[B", false, false}, NameCase{"A\\B", false, false},
                      NameCase{"A]B", false, false}, NameCase{"A|B", false, false}));

TEST(ValidNameNull, IsNoName) { EXPECT_FALSE(dos_valid_name(nullptr)); }

using DosNames = DosTest;

TEST_F(DosNames, LooksNamesUpWithoutRegardToCase) {
  WriteHost(InC("ReadMe.Txt"), "mixed");
  ASSERT_EQ(mkdir(InC("SubDir").c_str(), 0755), 0);
  WriteHost(InC("SubDir/inner.dat"), "inner");
  std::string content;
  for (const char* path : {"C:\\readme.txt", "C:\\README.TXT", "c:\\ReAdMe.TxT"}) {
    ASSERT_TRUE(ReadDos(path, content)) << path;
    EXPECT_EQ(content, "mixed");
  }
  ASSERT_TRUE(ReadDos("C:\\subdir\\INNER.DAT", content));
  EXPECT_EQ(content, "inner");
  // The current folder is reported in upper case, although the host folder is spelled SubDir.
  EXPECT_EQ(dos_chdir("C:\\SUBDIR"), 0);
  char cwd[DOS_MAX_PATH];
  ASSERT_NE(dos_getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_STREQ(cwd, "C:\\SUBDIR");
}

TEST_F(DosNames, CreatesFilesAndFoldersUnderTheirDosSpelling) {
  ASSERT_TRUE(WriteDos("C:\\newfile.txt", "x"));
  EXPECT_TRUE(HostExists(InC("NEWFILE.TXT")));
  // Without this check a host that ignores case would satisfy the line above with either spelling.
  EXPECT_FALSE(HostExists(InC("newfile.txt")));
  ASSERT_EQ(dos_mkdir("C:\\subdir"), 0);
  EXPECT_TRUE(HostExists(InC("SUBDIR")));
  // The folder now stands as SUBDIR on the host, so the lower-case component must find it and not
  // make a second one.
  ASSERT_TRUE(WriteDos("C:\\subdir\\noext", "y"));
  EXPECT_TRUE(HostExists(InC("SUBDIR/NOEXT")));
  // A trailing dot and trailing blanks are no part of the name.
  ASSERT_TRUE(WriteDos("C:\\dotted.", "z"));
  EXPECT_TRUE(HostExists(InC("DOTTED")));
  // The blank before the dot ends the base and is dropped as well. A blank with more text after it
  // in the same part, as in A B.TXT, makes the name invalid instead.
  ASSERT_TRUE(WriteDos("C:\\blank .txt  ", "w"));
  EXPECT_TRUE(HostExists(InC("BLANK.TXT")));
}

TEST_F(DosNames, CutsOverlongComponentsWhenCreatingAndLookingUp) {
  // Base and extension are cut separately: longfilename to its first 8 characters, text to its
  // first 3.
  ASSERT_TRUE(WriteDos("C:\\longfilename.text", "long"));
  EXPECT_TRUE(HostExists(InC("LONGFILE.TEX")));
  std::string content;
  // LONGFILEXYZ.TEXT is cut to LONGFILE.TEX too, so a different long spelling opens the same file.
  ASSERT_TRUE(ReadDos("C:\\LONGFILEXYZ.TEXT", content));
  EXPECT_EQ(content, "long");
  ASSERT_EQ(dos_mkdir("C:\\directoryname"), 0);
  EXPECT_TRUE(HostExists(InC("DIRECTOR")));
  // This is cut to DIRECTOR.NAM, which does not exist; DIRECTORYNAMES below is cut to DIRECTOR,
  // which does.
  EXPECT_EQ(dos_chdir("C:\\DIRECTORY.NAMES"), -1) << "the extension is part of the name";
  EXPECT_EQ(dos_chdir("C:\\DIRECTORYNAMES"), 0);
}

TEST_F(DosNames, RefusesToCreateNamesThatBreakTheRules) {
  const char* bad[] = {"C:\\A*B",     "C:\\A?B",   "C:\\A B.TXT", "C:\\A+B",   "C:\\A,B",
                       "C:\\A;B",     "C:\\A=B",   "C:\\A[B]",    "C:\\A|B",   "C:\\A<B",
                       "C:\\A\"B",    "C:\\A:B",   "C:\\A.B.C",   "C:\\.TXT",  "C:\\...",
                       "C:\\CAF\xC9", "C:\\X\x01", "C:\\ LEAD",   "C:\\A.T T"};
  for (const char* path : bad) {
    EXPECT_EQ(dos_creat(path), -1) << path;
    // The error is read straight after each call, so that dos_creat and dos_mkdir each have to set
    // it.
    EXPECT_EQ(dos_lasterror(), DOSERR_INVALID_NAME) << path;
    EXPECT_EQ(dos_mkdir(path), -1) << path;
    EXPECT_EQ(dos_lasterror(), DOSERR_INVALID_NAME) << path;
  }
  // A refused call must also leave nothing behind on the host.
  EXPECT_TRUE(std::filesystem::is_empty(driveC_));
}

TEST_F(DosNames, ShowsOtherHostNamesUnderStableAliases) {
  ASSERT_EQ(mkdir(InC("sub dir").c_str(), 0755), 0);
  // The aliases show the scheme: blanks, a leading dot and characters DOS forbids are dropped, the
  // base is cut to make room for ~ and the number, and the last dot starts the extension.
  // name.html gets a number although its base is short, because its extension had to be cut; +++
  // loses its whole base and keeps just ~1.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"LONGFI~1.TXT", "LONGFI~1.TXT"},     // a real 8.3 name keeps it
      {"longfilename.txt", "LONGFI~2.TXT"},  // so the aliases go round it
      {"longfilename2.txt", "LONGFI~3.TXT"},
      {"Mixed Case.doc", "MIXEDC~1.DOC"},
      {"archive.tar.gz", "ARCHIV~1.GZ"},
      {".hidden", "HIDDEN~1"},
      {"name.html", "NAME~1.HTM"},
      {"+++", "~1"},
      {"sub dir", "SUBDIR~1"},
  };
  for (const auto& [host, dos] : expected) {
    // This one is a folder and was made above.
    if (host != "sub dir") WriteHost(InC(host), host);
  }
  // The second round asks for the same names again, so an alias may not depend on how often or in
  // which order it was requested.
  for (int round = 0; round < 2; ++round) {
    std::set<std::string> seen;
    for (const auto& [host, dos] : expected) {
      EXPECT_EQ(DosNameOfHost(InC(host)), dos) << host;
      EXPECT_TRUE(seen.insert(dos).second) << dos << " shown twice";
    }
  }
  // An alias opens the file it stands for, and keeps standing for it after
  // the folder changed through the layer.
  std::string content;
  ASSERT_TRUE(ReadDos("C:\\LONGFI~2.TXT", content));
  EXPECT_EQ(content, "longfilename.txt");
  // LONGFI~4.TXT is a free name, so this makes a new file. The folder has to be taken in again,
  // and the aliases ~2 and ~3 must come out unchanged.
  ASSERT_TRUE(WriteDos("C:\\LONGFI~4.TXT", "new"));
  EXPECT_EQ(DosNameOfHost(InC("longfilename2.txt")), "LONGFI~3.TXT");
  ASSERT_TRUE(ReadDos("C:\\longfi~3.txt", content));
  EXPECT_EQ(content, "longfilename2.txt");
  // An alias also works as a folder within a path, and the file lands in the existing host folder.
  ASSERT_TRUE(WriteDos("C:\\SUBDIR~1\\INNER.TXT", "in"));
  EXPECT_EQ(ReadHost(InC("sub dir/INNER.TXT")), "in");
  EXPECT_EQ(DosPathOfHost(InC("sub dir/INNER.TXT")), "C:\\SUBDIR~1\\INNER.TXT");
}

TEST_F(DosNames, ShortensTheAliasBaseAsTheNumberGrows) {
  // Numbers from 101 to 111 all have three digits, so sorting by name and by number agree, and
  // file 100 + i gets alias number i.
  for (int i = 1; i <= 11; ++i) WriteHost(InC("verylongname" + std::to_string(100 + i) + ".txt"), "");
  EXPECT_EQ(DosNameOfHost(InC("verylongname101.txt")), "VERYLO~1.TXT");
  EXPECT_EQ(DosNameOfHost(InC("verylongname109.txt")), "VERYLO~9.TXT");
  // The alias stays within 8 characters: ~9 leaves six for the base, ~10 leaves five.
  EXPECT_EQ(DosNameOfHost(InC("verylongname110.txt")), "VERYL~10.TXT");
  EXPECT_EQ(DosNameOfHost(InC("verylongname111.txt")), "VERYL~11.TXT");
}

TEST_F(DosNames, GivesTheExactUpperCaseSpellingToItsOwnFile) {
  WriteHost(InC("ReadMe.txt"), "ReadMe");
  WriteHost(InC("README.TXT"), "README");
  WriteHost(InC("readme.txt"), "readme");
  EXPECT_EQ(DosNameOfHost(InC("README.TXT")), "README.TXT");
  // Neither of these is spelled exactly as DOS would, so both get numbers, in byte order of the
  // host names: R sorts before r.
  EXPECT_EQ(DosNameOfHost(InC("ReadMe.txt")), "README~1.TXT");
  EXPECT_EQ(DosNameOfHost(InC("readme.txt")), "README~2.TXT");
  std::string content;
  // The DOS path is raised to upper case first, so it opens README.TXT and not the host file
  // spelled just like the path.
  ASSERT_TRUE(ReadDos("C:\\readme.txt", content));
  EXPECT_EQ(content, "README");
  ASSERT_TRUE(ReadDos("C:\\README~2.TXT", content));
  EXPECT_EQ(content, "readme");
}

TEST_F(DosNames, TheFirstCaseVariantWinsWhenNoneIsExact) {
  // Written first on purpose: byte order, not age, gives Readme.txt the plain name.
  WriteHost(InC("readme.txt"), "lower");
  WriteHost(InC("Readme.txt"), "capital");
  EXPECT_EQ(DosNameOfHost(InC("Readme.txt")), "README.TXT");
  EXPECT_EQ(DosNameOfHost(InC("readme.txt")), "README~1.TXT");
  // Creating README.TXT truncates the file that shows under that name.
  ASSERT_TRUE(WriteDos("C:\\README.TXT", "again"));
  EXPECT_EQ(ReadHost(InC("Readme.txt")), "again");
  EXPECT_EQ(ReadHost(InC("readme.txt")), "lower");
  EXPECT_FALSE(HostExists(InC("README.TXT")));
}

TEST_F(DosNames, SeesHostChangesToAFolderItHasRead) {
  std::string content;
  // This failed lookup makes the layer read the folder before the host adds the file, so a stale
  // listing would show below.
  EXPECT_FALSE(ReadDos("C:\\LATE.TXT", content));
  EXPECT_EQ(dos_lasterror(), DOSERR_FILE_NOT_FOUND);
  WriteHost(InC("late.txt"), "late");
  ASSERT_TRUE(ReadDos("C:\\LATE.TXT", content));
  EXPECT_EQ(content, "late");
  ASSERT_EQ(unlink(InC("late.txt").c_str()), 0);
  EXPECT_FALSE(ReadDos("C:\\LATE.TXT", content));
  EXPECT_EQ(dos_lasterror(), DOSERR_FILE_NOT_FOUND);
}

TEST_F(DosNames, KeepsEveryFileItCreatesInABigFolderFindable) {
  ASSERT_EQ(dos_mkdir("C:\\BIG"), 0);
  ASSERT_EQ(dos_chdir("C:\\BIG"), 0);
  char name[DOS_MAX_PATH];
  for (int i = 0; i < 600; ++i) {
    // The name is relative and relies on the dos_chdir above. It is also the content, so each file
    // can be recognised later.
    std::snprintf(name, sizeof name, "F%05d.DAT", i);
    ASSERT_TRUE(WriteDos(name, name)) << name;
    if (i == 300) {
      // Another process adds a file. The pause puts its change in a later
      // clock tick than the layer's own last one, so the folder's time moves.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      WriteHost(InC("BIG/host made.txt"), "host");
    }
  }
  std::string content;
  for (int i = 0; i < 600; i += 7) {
    std::snprintf(name, sizeof name, "C:\\BIG\\f%05d.dat", i);
    ASSERT_TRUE(ReadDos(name, content)) << name;
    EXPECT_EQ(content, UpperCopy(name + 7));
  }
  EXPECT_EQ(DosNameOfHost(InC("BIG/host made.txt")), "HOSTMA~1.TXT");
  // 600 files from the layer and one from the host: none was lost or made twice under another
  // spelling.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(InC("BIG")), {}), 601);
}

TEST_F(DosNames, NamesTheProgramByItsDosPath) {
  WriteHost(InA("install.exe"), "MZ");
  ASSERT_EQ(mkdir(InA("Tools Dir").c_str(), 0755), 0);
  WriteHost(InA("Tools Dir/Prog.exe"), "MZ");
  EXPECT_EQ(DosPathOfHost(InA("install.exe")), "A:\\INSTALL.EXE");
  EXPECT_EQ(DosPathOfHost(InA("Tools Dir/Prog.exe")), "A:\\TOOLSD~1\\PROG.EXE");
  // The dot components are resolved before the path is matched to a drive.
  EXPECT_EQ(DosPathOfHost(InA("./Tools Dir/../install.exe")), "A:\\INSTALL.EXE");
  EXPECT_EQ(DosPathOfHost(driveA_), "A:\\");
  EXPECT_EQ(DosNameOfHost(InA("install.exe")), "INSTALL.EXE");
  // Outside every drive, or not there: no DOS path.
  WriteHost(Outside("x.exe"), "MZ");
  EXPECT_EQ(DosPathOfHost(Outside("x.exe")), "");
  EXPECT_EQ(DosPathOfHost(InA("missing.exe")), "");
  EXPECT_EQ(DosNameOfHost(InA("missing.exe")), "");
}

TEST_F(DosNames, PrefersTheDriveThatHoldsThePathClosest) {
  ASSERT_EQ(mkdir(InC("inner").c_str(), 0755), 0);
  WriteHost(InC("inner/f.txt"), "");
  // The file now lies on two drives, as C:\INNER\F.TXT and D:\F.TXT; the drive with the deeper
  // folder wins.
  ASSERT_TRUE(DosMount('D', InC("inner")));
  EXPECT_EQ(DosPathOfHost(InC("inner/f.txt")), "D:\\F.TXT");
  // B: and C: now share one folder, so depth cannot decide between them.
  ASSERT_TRUE(DosMount('B', driveC_));
  // No such file yet: lying inside a drive is not enough for a DOS path. The same call succeeds
  // once x exists.
  EXPECT_EQ(DosPathOfHost(InC("x")), "");
  WriteHost(InC("x"), "");
  EXPECT_EQ(DosPathOfHost(InC("x")), "B:\\X") << "a tie goes to the first letter";
}

}  // namespace
