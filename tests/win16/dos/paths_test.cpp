// Splitting and merging DOS paths: the parts, the limits and the cutting.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "win16/dos.h"

namespace {

// Tests the two text functions for DOS paths, dos_splitpath and dos_makepath, with tables of
// inputs and expected results, and then feeds the parts from the first into the second. No drive
// or host file takes part. Output buffers are filled with '#' beforehand, so that a write beyond
// the allowed size shows as a changed byte. The path and directory of a split row are std::string
// because some rows are put together at run time.
struct SplitCase {
  std::string path;
  const char* drive;
  std::string dir;
  const char* fname;
  const char* ext;
};

// Each part goes into a buffer of exactly its limit followed by guard bytes,
// so a write past the limit shows.
struct Guarded {
  // The fill has to come before the split, since guardIntact takes a byte other than '#' for an
  // overrun.
  explicit Guarded(std::size_t limit) : limit(limit) { std::memset(bytes, '#', sizeof bytes); }
  char* data() { return bytes; }
  // Looks from the limit onward. Bytes below it may keep their '#' when a part is shorter than its
  // buffer, so they prove nothing.
  bool guardIntact() const {
    for (std::size_t i = limit; i < sizeof bytes; ++i) {
      if (bytes[i] != '#') return false;
    }
    return true;
  }
  std::size_t limit;
  // Sized by the directory, the longest of the four parts, which still leaves it 16 guard bytes;
  // the shorter parts get more.
  char bytes[DOS_MAX_DIR + 16];
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.path; }

class SplitPath : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitPath, GivesTheFourPartsWithinTheirLimits) {
  const SplitCase& c = GetParam();
  Guarded drive(DOS_MAX_DRIVE), dir(DOS_MAX_DIR), fname(DOS_MAX_FNAME), ext(DOS_MAX_EXT);
  dos_splitpath(c.path.c_str(), drive.data(), dir.data(), fname.data(), ext.data());
  EXPECT_STREQ(drive.data(), c.drive);
  EXPECT_EQ(std::string(dir.data()), c.dir);
  EXPECT_STREQ(fname.data(), c.fname);
  EXPECT_STREQ(ext.data(), c.ext);
  // The closing null has to fit within each limit too, so a part cut to its full length must not
  // push it into the guard.
  EXPECT_TRUE(drive.guardIntact() && dir.guardIntact() && fname.guardIntact() && ext.guardIntact());
}

// This is 72 characters long. Cut to 65 it keeps the first backslash and 64 letters and loses the
// closing backslash, which the split does not put back.
const std::string kLongDir = "\\" + std::string(70, 'D') + "\\";

// The rows at the end turn on the limit of 80. "\DIR\" and 74 letters make 79 characters, so the
// dot is the 80th and the extension is just ".". With two blanks in front the result is the same;
// were they counted, the dot would fall out and the extension would be empty.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitPath,
    ::testing::Values(
        SplitCase{"C:\\TOOLS\\SETUP.EXE", "C:", "\\TOOLS\\", "SETUP", ".EXE"},
        SplitCase{"DATA.PKG", "", "", "DATA", ".PKG"},
        SplitCase{"", "", "", "", ""},
        SplitCase{"C:", "C:", "", "", ""},
        SplitCase{"C:NAME", "C:", "", "NAME", ""},
        SplitCase{"   C:\\X\\Y.Z", "C:", "\\X\\", "Y", ".Z"},
        SplitCase{"C:\\A/B\\c.txt", "C:", "\\A/B\\", "c", ".txt"},
        SplitCase{"\\DIR.X\\NAME", "", "\\DIR.X\\", "NAME", ""},
        SplitCase{"A.B.C", "", "", "A.B", ".C"},
        SplitCase{"NAME.", "", "", "NAME", "."},
        // a final "." or ".." is directory
        SplitCase{"\\DIR\\..", "", "\\DIR\\..", "", ""},
        SplitCase{"\\DIR\\.", "", "\\DIR\\.", "", ""},
        SplitCase{"..", "", "..", "", ""},
        SplitCase{"C:.", "C:", ".", "", ""},
        // longer parts are cut: name 8, extension 4 with the dot, directory 65
        SplitCase{"LONGFILENAME.TEXT", "", "", "LONGFILE", ".TEX"},
        SplitCase{".PROFILE", "", "", "", ".PRO"},
        SplitCase{"C:" + kLongDir + "F.X", "C:", kLongDir.substr(0, 65), "F", ".X"},
        // only 80 characters count: the extension's letters lie beyond them
        SplitCase{"\\DIR\\" + std::string(74, 'N') + ".EXT", "", "\\DIR\\", "NNNNNNNN", "."},
        // blanks are skipped before the 80 are counted
        SplitCase{"  \\DIR\\" + std::string(74, 'N') + ".EXT", "", "\\DIR\\", "NNNNNNNN", "."}));

TEST(SplitPathParts, AnyPartMayBeNull) {
  char dir[DOS_MAX_DIR];
  char ext[DOS_MAX_EXT];
  dos_splitpath("C:\\TOOLS\\SETUP.EXE", nullptr, dir, nullptr, ext);
  EXPECT_STREQ(dir, "\\TOOLS\\");
  EXPECT_STREQ(ext, ".EXE");
  // A null path is taken as an empty one. The buffer still holds "\TOOLS\" from the call before,
  // so the empty result shows that it was written.
  dos_splitpath(nullptr, nullptr, dir, nullptr, nullptr);
  EXPECT_STREQ(dir, "");
}

// The size is what dos_makepath is told, and expected is the text left in the buffer, also when
// the result is -1 and the text is cut.
struct MakeCase {
  const char* drive;
  const char* dir;
  const char* fname;
  const char* ext;
  std::size_t size;
  const char* expected;
  int result;
};

void PrintTo(const MakeCase& c, std::ostream* os) {
  // Streaming a null char pointer is undefined behaviour, so a missing part is shown as a word.
  auto shown = [](const char* part) { return part != nullptr ? part : "null"; };
  *os << shown(c.drive) << "|" << shown(c.dir) << "|" << shown(c.fname) << "|" << shown(c.ext) << " in " << c.size;
}

class MakePath : public ::testing::TestWithParam<MakeCase> {};

TEST_P(MakePath, MergesWithinTheBufferSize) {
  const MakeCase& c = GetParam();
  // Larger than most sizes in the table, so the bytes from the given size onward serve as guard.
  // Sizes must lie between 1 and 64: beyond that the call could overrun this array, and with 0
  // there would be no closing null for the string comparison.
  char buffer[64];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(dos_makepath(buffer, c.size, c.drive, c.dir, c.fname, c.ext), c.result);
  EXPECT_STREQ(buffer, c.expected);
  for (std::size_t i = c.size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << "byte " << i;
}

// A missing colon, backslash or dot is added, so "C", "\TOOLS", "DATA", "PKG" gives the same path
// as the fully written parts. That path has 17 characters and needs 18 bytes with its null. With
// 17 bytes the last letter is lost and the result is -1; with 8 bytes 7 characters remain.
INSTANTIATE_TEST_SUITE_P(
    Table, MakePath,
    ::testing::Values(MakeCase{"C:", "\\TOOLS\\", "DATA", ".PKG", 64, "C:\\TOOLS\\DATA.PKG", 0},
                      MakeCase{"C", "\\TOOLS", "DATA", "PKG", 64, "C:\\TOOLS\\DATA.PKG", 0},
                      MakeCase{"", "DIR/", "X", ".Y", 64, "DIR/X.Y", 0},
                      MakeCase{"", "", "DATA", "", 64, "DATA", 0},
                      MakeCase{nullptr, nullptr, nullptr, nullptr, 64, "", 0},
                      MakeCase{"C:", "\\TOOLS\\", "", "", 64, "C:\\TOOLS\\", 0},
                      MakeCase{"C:", "", "", "", 64, "C:", 0},
                      MakeCase{"", "", "NAME", ".", 64, "NAME.", 0},
                      // exactly fitting, one short, and far too short
                      MakeCase{"C:", "\\TOOLS\\", "DATA", ".PKG", 18, "C:\\TOOLS\\DATA.PKG", 0},
                      MakeCase{"C:", "\\TOOLS\\", "DATA", ".PKG", 17, "C:\\TOOLS\\DATA.PK", -1},
                      MakeCase{"C:", "\\TOOLS", "DATA", "PKG", 8, "C:\\TOOL", -1},
                      MakeCase{"C:", "\\TOOLS", "DATA", "PKG", 1, "", -1},
                      MakeCase{"", "", "", "", 1, "", 0}));

TEST(MakePathBuffer, RefusesAnEmptyBufferWithoutWriting) {
  char buffer[4] = {'#', '#', '#', '#'};
  // With size 0 there is no room even for the closing null, so the first byte has to stay as it
  // was.
  EXPECT_EQ(dos_makepath(buffer, 0, "C:", "\\", "A", "B"), -1);
  EXPECT_EQ(buffer[0], '#');
  EXPECT_EQ(dos_makepath(nullptr, 10, "C:", "\\", "A", "B"), -1);
}

// The drive and directory of one path with the name of another, as the
// package code puts a file beside the running program.
TEST(SplitAndMerge, PutsANameIntoAnotherPathsDirectory) {
  char drive[DOS_MAX_DRIVE], dir[DOS_MAX_DIR], fname[DOS_MAX_FNAME], ext[DOS_MAX_EXT];
  char ignoredDrive[DOS_MAX_DRIVE], ignoredDir[DOS_MAX_DIR];
  // Splitting already cuts the name to LONGFILE and .TEX, so the merged path differs from the name
  // that went in.
  dos_splitpath("SUB\\LONGFILENAME.TEXT", ignoredDrive, ignoredDir, fname, ext);
  char unusedName[DOS_MAX_FNAME], unusedExt[DOS_MAX_EXT];
  dos_splitpath("C:\\TOOLS\\SETUP.EXE", drive, dir, unusedName, unusedExt);
  char path[DOS_MAX_PATH];
  ASSERT_EQ(dos_makepath(path, sizeof path, drive, dir, fname, ext), 0);
  EXPECT_STREQ(path, "C:\\TOOLS\\LONGFILE.TEX");
}

}  // namespace
