// spk create refuses what a package cannot hold or what changed under it,
// names the file, and leaves nothing behind: no partial package, no
// temporary file, and an older package of the same name untouched.
#include <fcntl.h>
#include <unistd.h>

#include <functional>

#include "pkgparse.h"
#include "spkrun.h"

namespace {

// Runs spk create on input it must refuse or adjust and checks the message, the exit status and
// what is left on disk. The refusals are a table of CreateCase rows that one loop works through:
// it builds fresh in and out folders, lets the row's prepare add what it needs or skip the row,
// runs spk with the row's arguments and environment, and then looks for the old package alone and
// unchanged in out. The other two tests create a package that succeeds and read the stored dates
// and the signature back from its bytes.
struct CreateCase {
  const char* what;
  std::function<bool(SpkFixture&)> prepare;  // false: skip the case
  std::vector<std::string> args;             // after "create", relative to the folder
  std::map<std::string, std::optional<std::string>> env;
  // Only a part of the error output, so a row can give just the telling words, such as "outside
  // ASCII".
  const char* message;
};

class Create : public SpkFixture {};

// For rows that need no more than the files the loop writes; returning true keeps them from being
// skipped.
bool Nothing(SpkFixture&) { return true; }

TEST_F(Create, RefusalsLeaveNothingBehind) {
  // Relative names are looked up in the in folder, so "../out/OLD.PKG" is the very package being
  // written. Entry names are the last part of the path in upper case, which is why a.txt and
  // sub/A.TXT collide.
  const CreateCase cases[] = {
      {"name that is not 8.3", Nothing, {"long-name.text"}, {},
       "long-name.text: 'LONG-NAME.TEXT' cannot name an entry: it is not a DOS 8.3 name"},
      {"name outside ASCII", Nothing, {"caf\xC3\xA9.txt"}, {}, "outside ASCII"},
      {"device name", Nothing, {"nul.txt"}, {}, "nul.txt: 'NUL.TXT' cannot name an entry: it names "
                                                "the DOS device NUL"},
      {"extraction's part name", Nothing, {"~inspart.tmp"}, {},
       "~inspart.tmp: '~INSPART.TMP' cannot name an entry: extraction writes its unfinished "
       "files under this name"},
      {"two files with one entry name", Nothing, {"a.txt", "sub/A.TXT"}, {},
       "sub/A.TXT: entry A.TXT is already taken by a.txt"},
      {"a file that is not a regular file", Nothing, {"a.txt", "/dev/null"}, {},
       "/dev/null: not a regular file"},
      {"a folder whose file takes a name already taken", Nothing, {"a.txt", "sub"}, {},
       "sub/A.TXT: entry A.TXT is already taken by a.txt"},
      {"a missing file", Nothing, {"a.txt", "gone.txt"}, {}, "gone.txt: no such file or folder"},
      // What is not there is said before what its name would be.
      {"a mistyped path whose name is no 8.3 name", Nothing, {"a.txt", "mistyped/long-name.text"},
       {}, "mistyped/long-name.text: no such file or folder"},
      {"a file that changes while it is read",
       [](SpkFixture&) { return access("/proc/version", R_OK) == 0; },
       {"a.txt", "/proc/version"}, {}, "/proc/version: the file grew while it was read"},
      {"a file larger than an entry can hold",
       [](SpkFixture& f) {
         int fd = open((f.root_ / "in" / "huge.bin").c_str(), O_WRONLY | O_CREAT, 0644);
         // 0x100000000 is 4294967296, one more than 32 bits can hold. ftruncate sets the length
         // without writing the data; where the file system does not allow such a length, the row
         // is skipped.
         bool ok = fd >= 0 && ftruncate(fd, 0x100000000ll) == 0;
         if (fd >= 0) close(fd);
         return ok;
       },
       {"a.txt", "huge.bin"}, {}, "huge.bin: 4294967296 bytes, larger than a package entry can hold"},
      {"a bad product identifier", Nothing, {"--id", "SHORT", "a.txt"}, {},
       "--id: 'SHORT' is not 11 printable ASCII characters"},
      {"a date that does not exist", Nothing, {"--date", "2001-02-29T00:00:00", "a.txt"}, {},
       "--date '2001-02-29T00:00:00': no such date or time"},
      {"a date before 1980", Nothing, {"--date", "1979-12-31T23:59:59", "a.txt"}, {},
       "the year must lie within 1980 to 2107"},
      {"a date in another shape", Nothing, {"--date", "2001-02-03 04:05:06", "a.txt"}, {},
       "expected YYYY-MM-DDTHH:MM:SS"},
      {"a bad SOURCE_DATE_EPOCH", Nothing, {"a.txt"}, {{"SOURCE_DATE_EPOCH", "soon"}},
       "SOURCE_DATE_EPOCH='soon' is not a number of seconds"},
      {"the package itself among the files", Nothing, {"a.txt", "../out/OLD.PKG"}, {},
       "../out/OLD.PKG: the package being written cannot be one of its own files"},
      {"a folder that holds the package", Nothing, {"a.txt", "../out"}, {},
       "../out/OLD.PKG: the package being written cannot be one of its own files"},
      {"no file", Nothing, {}, {}, "expected PACKAGE and FILE..."},
      {"an unknown option", Nothing, {"--frobnicate", "a.txt"}, {}, "unknown option '--frobnicate'"},
  };
  for (const CreateCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both folders are made anew for each row, so neither huge.bin nor the leftovers of a failed
    // row can affect the next.
    std::filesystem::remove_all(root_ / "in");
    std::filesystem::remove_all(root_ / "out");
    WriteWhole(P("in/a.txt"), "alpha");
    WriteWhole(P("in/long-name.text"), "x");
    WriteWhole(P("in/caf\xC3\xA9.txt"), "x");
    WriteWhole(P("in/nul.txt"), "x");
    WriteWhole(P("in/~inspart.tmp"), "x");
    WriteWhole(P("in/sub/A.TXT"), "x");
    WriteWhole(P("out/OLD.PKG"), "the old package");
    // Comes after the files are written, because a prepare may put its own file into the in
    // folder.
    if (!c.prepare(*this)) {
      std::printf("skipped: %s (not possible here)\n", c.what);
      continue;
    }
    std::vector<std::string> args = {"create", "-C", P("in"), P("out/OLD.PKG")};
    // The row's arguments follow the package name, so options such as --id are also expected to
    // work behind an operand.
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = Spk(args, c.env);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "no '" << c.message << "' in\n"
                                                         << r.err;
    // Comparing the whole listing, not just looking for OLD.PKG, is what reveals a temporary file
    // left beside it.
    EXPECT_EQ(Names("out"), std::vector<std::string>{"OLD.PKG"});
    EXPECT_EQ(ReadWhole(P("out/OLD.PKG")), "the old package");
  }
}

TEST_F(Create, DatesOutsideTheDosRangeAreClampedWithAWarning) {
  WriteWhole(P("OLD.TXT"), "old");
  WriteWhole(P("NEW.TXT"), "new");
  SetMtime(P("OLD.TXT"), 0);              // 1970
  // The first second of 2108 in UTC, just past the range. The run below sets TZ to UTC because in
  // a zone west of Greenwich this moment still belongs to 2107.
  SetMtime(P("NEW.TXT"), 4354819200ll);   // 2108
  RunResult r = Spk({"create", P("P.PKG"), P("OLD.TXT"), P("NEW.TXT")}, {{"TZ", "UTC0"}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("OLD.TXT: warning: its date lies outside 1980 to 2107; stored as "
                       "1980-01-01 00:00:00"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("NEW.TXT: warning: its date lies outside 1980 to 2107; stored as "
                       "2107-12-31 23:59:58"),
            std::string::npos)
      << r.err;
  std::string bytes = ReadWhole(P("P.PKG"));
  ParsedPackage pkg = ParsePackage(bytes, 0, bytes.size());
  ASSERT_EQ(pkg.entries.size(), 2u);
  // A DOS date holds the years since 1980 from bit 9, the month from bit 5 and the day below: 0, 1
  // and 1 give 0x0021.
  EXPECT_EQ(pkg.entries[0].header.date, 0x0021);  // 1980-01-01
  EXPECT_EQ(pkg.entries[0].header.time, 0x0000);
  EXPECT_EQ(pkg.entries[1].header.date, (127 << 9) | (12 << 5) | 31);
  // DOS times count seconds in steps of two, so the largest value is 29, which means 58. That is
  // why the warning says 23:59:58 and not :59.
  EXPECT_EQ(pkg.entries[1].header.time, (23 << 11) | (59 << 5) | 29);
}

TEST_F(Create, ProductIdentifierGoesIntoTheSignature) {
  WriteWhole(P("A.TXT"), "a");
  RunResult r = Spk({"create", "--id", "OTHERPRODCT", P("P.PKG"), P("A.TXT")});
  ASSERT_EQ(r.status, 0) << r.err;
  // 18 bytes are the byte 0x1A, the six of "SPK3.0" and the 11 of the identifier. The escape ends
  // before the S, which is no hex digit.
  EXPECT_EQ(ReadWhole(P("P.PKG")).substr(0, 18), "\x1ASPK3.0OTHERPRODCT");
}

}  // namespace
