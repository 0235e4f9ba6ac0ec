// Hostile and damaged input to spk list, test and extract: clear messages
// that name the file and the entry, exit status 1, and nothing written
// outside the output folder.
#include <sys/stat.h>

#include <algorithm>

#include "package/pkgbuild.h"
#include "spkrun.h"

namespace {

std::string Str(const std::vector<unsigned char>& v) { return std::string(v.begin(), v.end()); }

// The length comes from strlen, so the terminating NUL stays out of the entry and a text with a
// NUL inside would be cut there.
std::vector<unsigned char> Text(const char* s) {
  return std::vector<unsigned char>(s, s + std::strlen(s));
}

// One damaged package with what each mode must make of it. Status 1 stands for a fault in the
// package, unlike the status 2 that other tests expect for trouble with the output files.
struct HostileCase {
  const char* what;
  std::string bytes;
  int list, test, extract;           // exit status of each mode
  // A mode that is expected to succeed is not searched for these, so a case may pass list and
  // still name a message for test and extract.
  std::vector<std::string> messages; // each in the output of every failing mode
  // In sorted order, and compared by name only. A damaged entry can be among them, since the file
  // it was being written to stays behind.
  std::vector<std::string> extracted;  // what the output folder holds after extract
};

std::vector<HostileCase> Cases() {
  std::vector<HostileCase> cases;
  TestEntry a{"A.TXT", Text("alpha")}, b{"B.TXT", Text("bravo")}, c{"C.TXT", Text("charlie")};

  std::string badSig = Str(BuildPackage({a}));
  badSig[1] = 'X';
  cases.push_back({"bad signature", badSig, 1, 1, 1, {"P.PKG: not a package (bad signature)"}, {}});
  cases.push_back({"empty file", "", 1, 1, 1, {"bad signature"}, {}});
  cases.push_back({"NUL in the product identifier",
                   Str(BuildPackage({a}, -1, std::string("VANT\0ROQ482", 11))), 1, 1, 1,
                   {"unprintable"}, {}});
  cases.push_back({"header cut short", Str(BuildPackage({})).substr(0, 19), 1, 1, 1,
                   {"ends inside its header"}, {}});

  TestEntry longB = b;
  longB.lengthOverride = 5000;
  // The cut entry's part leaves no file under its name.
  cases.push_back({"truncated entry", Str(BuildPackage({a, longB})), 1, 1, 1,
                   {"P.PKG: B.TXT: truncated"}, {"A.TXT"}});

  // The same with an entry large enough to be copied in whole pieces.
  TestEntry cutBig{"BIG.DAT", TestBytes(200000, 7)};
  cutBig.lengthOverride = 300000;
  cases.push_back({"large truncated entry", Str(BuildPackage({a, cutBig})), 1, 1, 1,
                   {"P.PKG: BIG.DAT: truncated"}, {"A.TXT"}});

  TestEntry badB = b;
  badB.fixCrc = false;
  badB.crc = 0x12345678;
  cases.push_back({"CRC mismatch in the second of three", Str(BuildPackage({a, badB, c})), 0, 1,
                   1, {"B.TXT", "CRC mismatch: stored 12345678"}, {"A.TXT", "B.TXT"}});
  TestEntry badBig{"BIG.DAT", TestBytes(300000, 8)};
  badBig.fixCrc = false;
  badBig.crc = 0x12345678;
  cases.push_back({"CRC mismatch in a large entry", Str(BuildPackage({a, badBig, c})), 0, 1, 1,
                   {"BIG.DAT", "CRC mismatch: stored 12345678"}, {"A.TXT", "BIG.DAT"}});

  std::vector<TestEntry> names;
  for (const char* n : {"..", "..\\EVIL.TXT", "SUB/EVIL.TXT", "C:EVIL.TXT", "\\EVIL.TXT",
                        "/EVIL.TXT", ".", ""})
    names.push_back({n, Text("evil")});
  names.push_back({"GOOD.TXT", Text("good")});
  cases.push_back({"names with a drive or directory part", Str(BuildPackage(names)), 1, 1, 1,
                   {"P.PKG: ..: not a plain file name", "P.PKG: ..\\EVIL.TXT: not a plain",
                    "P.PKG: SUB/EVIL.TXT: not a plain", "P.PKG: C:EVIL.TXT: not a plain",
                    "P.PKG: \\EVIL.TXT: not a plain", "P.PKG: /EVIL.TXT: not a plain",
                    "P.PKG: (entry without a name): not a plain"},
                   {"GOOD.TXT"}});

  cases.push_back({"a name that drives the terminal",
                   Str(BuildPackage({{"A\x1B[2J.TXT", Text("x")}, a})), 1, 1, 1,
                   {"A\\x1B[2J.TXT: not a valid DOS file name"}, {"A.TXT"}});

  // What the DOS layer would cut or change, names of devices, a name twice:
  // reported by every mode, and not extracted.
  std::vector<TestEntry> cutNames = {{"README.TXT", Text("first")}};
  for (const char* n : {"README.TXTX", "ABCDEFGHIJKLM", "A.", "LPT1.", "CON "})
    cutNames.push_back({n, Text("cut")});
  cases.push_back({"names that DOS would cut", Str(BuildPackage(cutNames)), 1, 1, 1,
                   {"P.PKG: README.TXTX: not a valid DOS file name as it stands",
                    "P.PKG: ABCDEFGHIJKLM: not a valid", "P.PKG: A.: not a valid",
                    "P.PKG: LPT1.: not a valid", "P.PKG: CON : not a valid"},
                   {"README.TXT"}});
  std::vector<TestEntry> devices;
  for (const char* n : {"CON", "nul.txt", "Aux", "PRN.DAT", "COM1", "LPT1", "CLOCK$"})
    devices.push_back({n, Text("device")});
  devices.push_back({"GOOD.TXT", Text("good")});
  cases.push_back({"device names", Str(BuildPackage(devices)), 1, 1, 1,
                   {"P.PKG: CON: it names a DOS device", "P.PKG: nul.txt: it names a DOS device",
                    "P.PKG: CLOCK$: it names a DOS device"},
                   {"GOOD.TXT"}});
  // The name extraction writes unfinished files under: the next run into
  // the folder would remove such a file.
  cases.push_back({"an entry named like extraction's part file",
                   Str(BuildPackage({{"~INSPART.TMP", Text("part")}, a})), 1, 1, 1,
                   {"P.PKG: ~INSPART.TMP: extraction writes its unfinished files under this name"},
                   {"A.TXT"}});
  // An entry named as the DOS layer shows the package itself: extraction
  // passes it over unread, test reads and checks it like any other.
  cases.push_back({"an entry named like the package's DOS path",
                   Str(BuildPackage({{"A:\\P.PKG", Text("self")}, a})), 1, 1, 1,
                   {"P.PKG: A:\\P.PKG: not a plain file name"}, {"A.TXT"}});
  cases.push_back({"a name twice", Str(BuildPackage({a, b, {"a.txt", Text("again")}})), 1, 1, 1,
                   {"P.PKG: a.txt: a second entry of this name"}, {"A.TXT", "B.TXT"}});

  std::string outside = Str(BuildPackage({a}));
  std::vector<unsigned char> t;
  AppendTrailer(t, static_cast<std::uint32_t>(outside.size() + 100));
  outside += Str(t);
  // Read from its start, as the installer reads a separate package: its
  // entries are there, the trailer's 8 bytes are left over.
  cases.push_back({"trailer that points outside the file", outside, 1, 1, 1,
                   {"the trailer gives offset", "where no package starts"}, {"A.TXT"}});
  std::string installerOutside(64, 'M');
  installerOutside += Str(BuildPackage({a}));
  t.clear();
  AppendTrailer(t, static_cast<std::uint32_t>(installerOutside.size() + 100));
  installerOutside += Str(t);
  cases.push_back({"an installer whose trailer points outside the file", installerOutside, 1, 1, 1,
                   {"the trailer gives offset", "bytes before its trailer"}, {}});

  std::string cut = Str(BuildPackage({a, b})) + std::string(10, 'z');
  cases.push_back({"a cut entry header after the last entry", cut, 1, 1, 1,
                   {"10 bytes after the last entry"}, {"A.TXT", "B.TXT"}});

  cases.push_back({"count larger than the entries", Str(BuildPackage({a, b}, 5)), 1, 1, 1,
                   {"counts 5 files, but the package holds 2"}, {"A.TXT", "B.TXT"}});

  // Embedded behind a stub, the last entry claiming the trailer's bytes.
  TestEntry greedy = b;
  greedy.lengthOverride = static_cast<std::int64_t>(b.data.size()) + 8;
  std::vector<unsigned char> pkg = BuildPackage({a, greedy});
  // A 100-byte stub, then the package (sized first: GCC 12 at -O3 takes an
  // insert behind a fresh copy for a write out of bounds).
  std::vector<unsigned char> installer(100 + pkg.size(), 'M');
  std::copy(pkg.begin(), pkg.end(), installer.begin() + 100);
  AppendTrailer(installer, 100);
  cases.push_back({"embedded entry running into the trailer", Str(installer), 1, 1, 1,
                   {"B.TXT"}, {"A.TXT", "B.TXT"}});
  return cases;
}

class Hostile : public SpkFixture {};

TEST_F(Hostile, DamagedPackagesWriteNothingOutside) {
  for (const HostileCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(root_ / "pkg");
    std::filesystem::remove_all(root_ / "out");
    std::filesystem::create_directories(root_ / "out");
    WriteWhole(P("pkg/P.PKG"), c.bytes);
    const struct {
      const char* mode;
      int expected;
    } modes[] = {{"list", c.list}, {"test", c.test}, {"extract", c.extract}};
    for (const auto& m : modes) {
      std::vector<std::string> args = {m.mode, P("pkg/P.PKG")};
      if (std::string(m.mode) == "extract") {
        args.push_back("-d");
        args.push_back(P("out"));
      }
      RunResult r = Spk(args);
      EXPECT_EQ(r.status, m.expected) << m.mode << "\n" << r.out << r.err;
      if (m.expected != 0) {
        for (const std::string& msg : c.messages)
          EXPECT_NE((r.out + r.err).find(msg), std::string::npos)
              << m.mode << ": no '" << msg << "' in\n" << r.out << r.err;
      }
      // Nothing that could move a terminal's cursor reaches the output.
      EXPECT_EQ((r.out + r.err).find('\x1B'), std::string::npos) << m.mode;
    }
    EXPECT_EQ(Names(""), (std::vector<std::string>{"out", "pkg"}));
    EXPECT_EQ(Names("pkg"), std::vector<std::string>{"P.PKG"});
    EXPECT_EQ(Names("out"), c.extracted);
    EXPECT_EQ(ReadWhole(P("pkg/P.PKG")), c.bytes);
  }
}

TEST_F(Hostile, AForeignProductIdentifierIsRefused) {
  WriteWhole(P("P.PKG"), Str(BuildPackage({{"A.TXT", Text("alpha")}}, -1, "OTHERPRODCT")));
  for (const char* mode : {"list", "test", "extract"}) {
    RunResult asked = Spk({mode, "--id", "VANTROQ4826", P("P.PKG"), "-d", P("out")});
    if (std::string(mode) != "extract") asked = Spk({mode, "--id", "VANTROQ4826", P("P.PKG")});
    EXPECT_EQ(asked.status, 1) << mode;
    EXPECT_NE(asked.err.find("P.PKG: the package is for product OTHERPRODCT, not VANTROQ4826"),
              std::string::npos)
        << asked.err;
    RunResult any = Spk({mode, P("P.PKG")}, {}, P(""));
    EXPECT_EQ(any.status, 0) << mode << any.err;
  }
  EXPECT_FALSE(std::filesystem::exists(root_ / "out"));
}

// What extraction does with the files it finds in the output folder.
class ExtractInto : public SpkFixture {
 protected:
  // The base class goes first because the lines after it write below root_. Each test then adds to
  // out what it wants extract to find there.
  void SetUp() override {
    SpkFixture::SetUp();
    WriteWhole(P("pkg/P.PKG"), Str(BuildPackage({{"A.TXT", Text("new a")},
                                                  {"B.TXT", Text("new b")}})));
    std::filesystem::create_directories(root_ / "out");
  }
};

TEST_F(ExtractInto, ExistingFilesAreOverwrittenUnlessKept) {
  WriteWhole(P("out/A.TXT"), "old a");
  // A kept file counts as an entry that was not created, hence status 2, but the run goes on and
  // B.TXT is written.
  RunResult keep = Spk({"extract", "-k", P("pkg/P.PKG"), "-d", P("out")});
  EXPECT_EQ(keep.status, 2);
  EXPECT_NE(keep.err.find("P.PKG: A.TXT: not created: the file exists"), std::string::npos)
      << keep.err;
  EXPECT_EQ(ReadWhole(P("out/A.TXT")), "old a");
  EXPECT_EQ(ReadWhole(P("out/B.TXT")), "new b");

  // The second run works on the folder the first one left, so both files exist by now. -q also
  // silences the names that extract otherwise prints.
  RunResult over = Spk({"extract", "-q", P("pkg/P.PKG"), "-d", P("out")});
  EXPECT_EQ(over.status, 0) << over.err;
  EXPECT_EQ(over.out, "");
  EXPECT_EQ(ReadWhole(P("out/A.TXT")), "new a");
}

TEST_F(ExtractInto, ReadOnlyFileIsAnErrorForThatEntry) {
  WriteWhole(P("out/A.TXT"), "old a");
  chmod(P("out/A.TXT").c_str(), 0444);
  RunResult r = Spk({"extract", P("pkg/P.PKG"), "-d", P("out")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("P.PKG: A.TXT: cannot create: access denied"), std::string::npos) << r.err;
  EXPECT_EQ(ReadWhole(P("out/A.TXT")), "old a");
  // Only files that were really written are printed, so the missing A.TXT and the present B.TXT
  // show that the run went on past the error.
  EXPECT_EQ(r.out, "B.TXT\n");
}

TEST_F(ExtractInto, LinkLeadingOutOfTheFolderIsNotFollowed) {
  WriteWhole(P("victim.txt"), "untouched");
  // The link bears the name of the first entry. Opening it in the ordinary way would follow it and
  // overwrite victim.txt, outside the folder.
  std::filesystem::create_symlink(root_ / "victim.txt", root_ / "out" / "A.TXT");
  RunResult r = Spk({"extract", P("pkg/P.PKG"), "-d", P("out")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("A.TXT: cannot create"), std::string::npos) << r.err;
  EXPECT_EQ(ReadWhole(P("victim.txt")), "untouched");
}

// A file in the output folder that is another name of a file outside it is
// replaced, never written through.
TEST_F(ExtractInto, HardLinkedFileIsReplacedNotWrittenThrough) {
  WriteWhole(P("victim.txt"), "untouched");
  // Both names now share one inode, so truncating and writing A.TXT in place would change
  // victim.txt as well. ASSERT is used because without the link the test would prove nothing.
  ASSERT_EQ(link(P("victim.txt").c_str(), P("out/A.TXT").c_str()), 0);
  RunResult r = Spk({"extract", "-q", P("pkg/P.PKG"), "-d", P("out")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadWhole(P("victim.txt")), "untouched");
  EXPECT_EQ(ReadWhole(P("out/A.TXT")), "new a");
}

TEST_F(ExtractInto, PackageIsNeverOverwrittenByItsOwnEntry) {
  std::string bytes = Str(BuildPackage({{"P.PKG", Text("not the package")},
                                        {"B.TXT", Text("new b")}}));
  WriteWhole(P("pkg/P.PKG"), bytes);
  // With pkg as working directory and no -d, the entry P.PKG comes to lie exactly on the package
  // that is being read. Writing it would destroy the source before B.TXT is reached.
  RunResult r = Spk({"extract", P("pkg/P.PKG")}, {}, P("pkg"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("P.PKG: P.PKG: not created: it is the package being read"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(ReadWhole(P("pkg/P.PKG")), bytes);
  EXPECT_EQ(ReadWhole(P("pkg/B.TXT")), "new b");
}

TEST_F(ExtractInto, MissingFolderIsMade) {
  // None of the three levels exists beforehand, so the parents have to be made as well.
  RunResult r = Spk({"extract", P("pkg/P.PKG"), "-d", P("deep/er/out")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadWhole(P("deep/er/out/A.TXT")), "new a");
}

}  // namespace
