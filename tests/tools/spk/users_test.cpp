// spk as a user of tar, unzip and 7z meets it: grouped short options and
// long forms, extraction to standard output, a listing for scripts, -C for
// the output folder, a package written to standard output, names left out
// at create; what extraction stopped before it reached, and a name that is
// passed over told apart from damage.
#include <pty.h>

#include "package/pkgbuild.h"
#include "spkrun.h"

namespace {

std::string Str(const std::vector<unsigned char>& v) { return std::string(v.begin(), v.end()); }

std::vector<unsigned char> Text(const char* s) {
  return std::vector<unsigned char>(s, s + std::strlen(s));
}

// The CRC of a text as spk prints it: 8 hex digits.
std::string Crc(const char* text) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(TestCrc(Text(text))));
  return hex;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Runs a shell command line with $0 the spk program and $1, $2... the
// arguments, in the folder cwd.
RunResult Shell(const std::string& line, const std::vector<std::string>& args,
                const std::filesystem::path& scratch, const std::string& cwd = "") {
  std::vector<std::string> all = {"-c", line, SPK_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram("/bin/sh", all, scratch, {{"SOURCE_DATE_EPOCH", std::nullopt}}, cwd);
}

class Users : public SpkFixture {
 protected:
  void SetUp() override {
    SpkFixture::SetUp();
    TestEntry bad{"B.DAT", Text("bravo")};
    bad.fixCrc = false;
    bad.crc = 0x12345678;
    WriteWhole(P("P.PKG"), Str(BuildPackage({{"A.TXT", Text("alpha")},
                                             {"B.DOC", Text("bravo")},
                                             {"C.TXT", Text("charlie")}})));
    WriteWhole(P("BAD.PKG"), Str(BuildPackage({{"A.TXT", Text("alpha")}, bad,
                                               {"C.DAT", Text("charlie")},
                                               {"D.TXT", Text("delta")}})));
  }
};

// An entry asked for behind a damaged one: extraction stops at the damage
// as the installer's does, and says which entries asked for it did not
// reach and that --keep-going goes on; with --keep-going every damaged
// entry is named, whether asked for or not.
TEST_F(Users, EarlierDamageNamesWhatWasNotExtracted) {
  struct Case {
    std::vector<std::string> args;  // after "extract BAD.PKG"
    int status;
    std::vector<std::string> err;   // each on stderr
    std::vector<std::string> made;  // the output folder afterwards
    std::string out;                // stdout
  } cases[] = {
      {{"C.DAT"}, 1,
       {"BAD.PKG: B.DAT: CRC mismatch: stored 12345678",
        "BAD.PKG: not extracted, as extraction stopped at B.DAT: C.DAT (--keep-going goes on "
        "past a damaged entry)"},
       {}, ""},
      {{"-q"}, 1, {"not extracted, as extraction stopped at B.DAT: C.DAT, D.TXT (--keep-going"},
       {"A.TXT", "B.DAT"}, ""},
      // The rest has been read, so a NAME that matches nothing is known.
      {{"C.DAT", "NOPE"}, 1,
       {"stopped at B.DAT: C.DAT (", "BAD.PKG: NOPE: no such entry in the package"}, {}, ""},
      {{"--keep-going", "C.DAT"}, 1,
       {"BAD.PKG: B.DAT: CRC mismatch: stored 12345678",
        "BAD.PKG: 1 entry damaged, the others extracted: B.DAT"},
       {"C.DAT"}, "C.DAT\n"},
      {{"-p", "C.DAT"}, 1, {"not extracted, as extraction stopped at B.DAT: C.DAT ("}, {}, ""},
      {{"-p", "--keep-going", "C.DAT", "A.TXT"}, 1,
       {"BAD.PKG: B.DAT: CRC mismatch", "1 entry damaged, the others extracted: B.DAT"}, {},
       "alphacharlie"},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& a : c.args) what += a + " ";
    SCOPED_TRACE(what);
    std::filesystem::remove_all(root_ / "out");
    std::filesystem::create_directories(root_ / "out");
    std::vector<std::string> args = {"extract", P("BAD.PKG")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = Spk(args, {}, P("out"));
    EXPECT_EQ(r.status, c.status) << r.err;
    for (const std::string& e : c.err) EXPECT_TRUE(Has(r.err, e)) << e << "\n" << r.err;
    EXPECT_EQ(Names("out"), c.made);
    EXPECT_EQ(r.out, c.out);
  }
}

// An entry whose data is intact but whose name extraction passes over is
// told as that, not as damage; the status stays 1, a warning.
TEST_F(Users, ANamePassedOverIsNotCountedAsDamage) {
  TestEntry bad{"B.TXT", Text("bravo")};
  bad.fixCrc = false;
  bad.crc = 0x12345678;
  struct Case {
    std::vector<TestEntry> entries;
    std::string summary;  // the line test ends with
  } cases[] = {
      {{{"A.TXT", Text("alpha")}, {"README.TXTX", Text("cut")}},
       "2 entries intact; 1 passed over by extraction for its name"},
      {{{"A.TXT", Text("alpha")}, {"CON", Text("device")}, {"a.txt", Text("again")}},
       "3 entries intact; 2 passed over by extraction for their names"},
      {{{"A.TXT", Text("alpha")}, bad, {"README.TXTX", Text("cut")}},
       "1 of 3 entries damaged; 1 passed over by extraction for its name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary);
    WriteWhole(P("N.PKG"), Str(BuildPackage(c.entries)));
    RunResult test = Spk({"test", P("N.PKG")});
    EXPECT_EQ(test.status, 1);
    EXPECT_TRUE(Has(test.out, "N.PKG: " + c.summary + "\n")) << test.out;
    RunResult quiet = Spk({"test", "-q", P("N.PKG")});
    EXPECT_EQ(quiet.status, 1);
    EXPECT_TRUE(Has(quiet.err, "N.PKG: " + c.summary + "\n")) << quiet.err;
    RunResult list = Spk({"list", P("N.PKG")});
    EXPECT_EQ(list.status, 1);
    EXPECT_TRUE(Has(list.err, "nothing is extracted for it")) << list.err;
    EXPECT_FALSE(Has(list.err + list.out, "damaged"));
  }
}

// Short options go in groups, as for tar and unzip; a value-taking option
// takes the rest of its group or the next argument. -q and -v have long
// forms, and -vv is -v.
TEST_F(Users, ShortOptionsGroupAndQuietAndVerboseHaveLongForms) {
  WriteWhole(P("kept/A.TXT"), "old a");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // stdout exactly, unless starting with '~': a part of it
    std::string err;  // a part of stderr ("" for none at all)
  } cases[] = {
      {{"extract", "-qk", P("P.PKG"), "-d", P("kept")}, 2, "",
       "A.TXT: not created: the file exists (kept, -k)"},
      {{"extract", "-kqd", P("kept"), P("P.PKG")}, 2, "", "(kept, -k)"},
      {{"extract", "-qd" + P("grouped"), P("P.PKG")}, 0, "", ""},
      {{"list", "--quiet", P("P.PKG")}, 0, "A.TXT\nB.DOC\nC.TXT\n", ""},
      {{"list", "-vv", P("P.PKG")}, 0, "~    Offset  Attr", ""},
      {{"test", "--verbose", P("P.PKG")}, 0, "~A.TXT                  5  2F1FC695  OK", ""},
      {{"list", "-qv", P("P.PKG")}, 2, "", "-q and -v exclude each other"},
      {{"list", "-qx", P("P.PKG")}, 2, "", "unknown option '-x' (in '-qx')"},
      {{"extract", "-qd"}, 2, "", "option '-d' needs a value"},
      {{"list", "--quiet=yes", P("P.PKG")}, 2, "", "option '--quiet' takes no value"},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& a : c.args) what += a + " ";
    SCOPED_TRACE(what);
    RunResult r = Spk(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.out.rfind("~", 0) == 0)
      EXPECT_TRUE(Has(r.out, c.out.substr(1))) << r.out;
    else
      EXPECT_EQ(r.out, c.out);
    if (c.err.empty())
      EXPECT_EQ(r.err, "");
    else
      EXPECT_TRUE(Has(r.err, c.err)) << r.err;
  }
  EXPECT_EQ(ReadWhole(P("kept/A.TXT")), "old a");
  EXPECT_EQ(Names("grouped"), (std::vector<std::string>{"A.TXT", "B.DOC", "C.TXT"}));
}

// -p, -O and --to-stdout write the data of the entries asked for to
// standard output, in package order, and make no file; -C names the output
// folder as -d does.
TEST_F(Users, ExtractToStandardOutputOrIntoMinusC) {
  for (const char* option : {"-p", "-O", "--to-stdout"}) {
    SCOPED_TRACE(option);
    std::filesystem::create_directories(root_ / "cwd");
    RunResult all = Spk({"extract", option, P("P.PKG")}, {}, P("cwd"));
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out, "alphabravocharlie");
    EXPECT_EQ(all.err, "");
    RunResult some = Spk({"extract", option, P("P.PKG"), "c.txt", "A*"}, {}, P("cwd"));
    EXPECT_EQ(some.status, 0) << some.err;
    EXPECT_EQ(some.out, "alphacharlie");
    EXPECT_EQ(Names("cwd"), std::vector<std::string>{});
  }
  RunResult verbose = Spk({"extract", "-pv", P("P.PKG"), "B.DOC"});
  EXPECT_EQ(verbose.out, "bravo");
  EXPECT_TRUE(Has(verbose.err, "B.DOC                  5  2002-12-22  13:34:20")) << verbose.err;
  // A name extraction passes over gives no data there either.
  WriteWhole(P("N.PKG"), Str(BuildPackage({{"A.TXT", Text("alpha")}, {"CON", Text("device")}})));
  RunResult passed = Spk({"extract", "-p", P("N.PKG")});
  EXPECT_EQ(passed.status, 1);
  EXPECT_EQ(passed.out, "alpha");
  EXPECT_TRUE(Has(passed.err, "N.PKG: CON: it names a DOS device")) << passed.err;

  RunResult intoC = Spk({"extract", "-q", "-C", P("c"), P("P.PKG")});
  EXPECT_EQ(intoC.status, 0) << intoC.err;
  EXPECT_EQ(Names("c"), (std::vector<std::string>{"A.TXT", "B.DOC", "C.TXT"}));
  struct Refusal {
    std::vector<std::string> args;
    const char* err;
  } refusals[] = {
      {{"-p", "-d", P("c")}, "-p writes to standard output: -d, -C and -k have no folder"},
      {{"-pk"}, "-p writes to standard output"},
      {{"-C", P("c"), "-d", P("d")}, "the output folder is named twice (-d, -C)"},
  };
  for (const Refusal& c : refusals) {
    SCOPED_TRACE(c.err);
    std::vector<std::string> args = {"extract", P("P.PKG")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = Spk(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Has(r.err, c.err)) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(root_ / "d"));
}

// list --porcelain: one line per entry, its fields separated by tabs, and
// nothing else on stdout; a name is escaped, so no field holds a tab.
TEST_F(Users, PorcelainListingIsOneEntryALineSeparatedByTabs) {
  RunResult r = Spk({"list", "--porcelain", P("P.PKG")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "5\t2002-12-22T13:34:20\t" + Crc("alpha") + "\tA.TXT\n" +
                   "5\t2002-12-22T13:34:20\t" + Crc("bravo") + "\tB.DOC\n" +
                   "7\t2002-12-22T13:34:20\t" + Crc("charlie") + "\tC.TXT\n");
  WriteWhole(P("T.PKG"), Str(BuildPackage({{"A\tB", Text("x")}})));
  RunResult tab = Spk({"list", "--porcelain", P("T.PKG")});
  EXPECT_EQ(tab.status, 1);
  EXPECT_EQ(std::count(tab.out.begin(), tab.out.end(), '\t'), 3) << tab.out;
  EXPECT_TRUE(Has(tab.out, "\tA\\x09B\n")) << tab.out;
  RunResult both = Spk({"list", "--porcelain", "-v", P("P.PKG")});
  EXPECT_EQ(both.status, 2);
  EXPECT_TRUE(Has(both.err, "--porcelain has one form")) << both.err;
}

// spk create - writes the package to standard output, the same bytes as a
// file gets; not to a terminal, not into one of its own files, and a
// failed write is an error.
TEST_F(Users, CreateWritesThePackageToStandardOutput) {
  WriteWhole(P("files/a.txt"), "alpha");
  WriteWhole(P("files/b.txt"), std::string(100000, 'b'));
  const std::string date = "--date=1994-01-02T03:04:06";
  ASSERT_EQ(Spk({"create", date, P("F.PKG"), P("files")}).status, 0);
  RunResult piped = Shell("\"$0\" create \"$1\" -v - \"$2\" > \"$3\"",
                          {date, P("files"), P("S.PKG")}, scratch_, root_.string());
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(ReadWhole(P("S.PKG")), ReadWhole(P("F.PKG")));
  EXPECT_TRUE(Has(piped.err, "A.TXT                  5  ")) << "-v lists on stderr: " << piped.err;
  RunResult listed = Shell("\"$0\" create - \"$1\" | \"$0\" list --porcelain -", {P("files")},
                           scratch_, root_.string());
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_TRUE(Has(listed.out, "\tA.TXT\n100000\t")) << listed.out;

  RunResult full =
      Shell("\"$0\" create - \"$1\" > /dev/full", {P("files")}, scratch_, root_.string());
  EXPECT_EQ(full.status, 2);
  EXPECT_TRUE(Has(full.err, "write failed")) << full.err;
  RunResult own = Shell("\"$0\" create - \"$1\" >> \"$1/b.txt\"", {P("files")}, scratch_,
                       root_.string());
  EXPECT_EQ(own.status, 2);
  EXPECT_TRUE(Has(own.err, "b.txt: the package being written cannot be one of its own files"))
      << own.err;

  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::string tty = ttyname(slave);
  RunResult terminal = Shell("\"$0\" create - \"$1\" > \"$2\"", {P("files"), tty}, scratch_,
                            root_.string());
  close(slave);
  close(master);
  EXPECT_EQ(terminal.status, 2);
  EXPECT_TRUE(Has(terminal.err, "standard output is a terminal")) << terminal.err;
  EXPECT_FALSE(std::filesystem::exists(root_ / "-")) << "no file is named '-'";
}

// --exclude leaves out files, named or in a folder, and a folder's
// subfolders, by base name with DOS wildcards and without regard to case.
TEST_F(Users, CreateExcludesNamesByPattern) {
  WriteWhole(P("files/a.txt"), "alpha");
  WriteWhole(P("files/old.bak"), "old");
  WriteWhole(P("files/notes~"), "n");
  WriteWhole(P("files/.git/HEAD"), "ref");
  WriteWhole(P("extra.bak"), "extra");
  RunResult plain = Spk({"create", P("X.PKG"), P("files")});
  EXPECT_EQ(plain.status, 2);
  EXPECT_TRUE(Has(plain.err, "files/.git: a subfolder")) << plain.err;
  RunResult left = Spk({"create", "--exclude", "*.BAK", "--exclude=.git", "--exclude", "*~",
                        P("X.PKG"), P("files"), P("extra.bak")});
  EXPECT_EQ(left.status, 0) << left.err;
  EXPECT_EQ(Spk({"list", "-q", P("X.PKG")}).out, "A.TXT\n");
  RunResult none = Spk({"create", "--exclude", "*", P("Y.PKG"), P("files")});
  EXPECT_EQ(none.status, 2);
  EXPECT_TRUE(Has(none.err, "--exclude leaves every file out")) << none.err;
  EXPECT_FALSE(std::filesystem::exists(root_ / "Y.PKG"));
}

}  // namespace
