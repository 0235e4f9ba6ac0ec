// spk attach and the command line of every mode.
#include <sys/stat.h>

#include <sstream>

#include "package/pkgbuild.h"
#include "spkrun.h"

namespace {

// Runs spk and judges it by exit status, messages and the bytes it writes. The Attach tests start
// from a stub and two small packages that SetUp writes anew for each test; where --replace is
// tested, the expected file is made by attaching the same package to the bare stub. For Windows
// programs, Dword reads numbers back out of the written file, and signatures are appended to it to
// see how list, test and attach take them. The CommandLine tests need no package, so they do
// without the fixture and make and remove a scratch folder of their own.
std::string Str(const std::vector<unsigned char>& v) { return std::string(v.begin(), v.end()); }

class Attach : public SpkFixture {
 protected:
  // The stub's 300 bytes fix the offset that the refusal message in the first test names. The
  // packages differ in entry name and length, so an output that carries the wrong one cannot pass
  // for the other.
  void SetUp() override {
    SpkFixture::SetUp();
    WriteWhole(P("stub"), std::string(300, 'S'));
    WriteWhole(P("one.pkg"), Str(BuildPackage({{"ONE.TXT", {'1'}}})));
    WriteWhole(P("two.pkg"), Str(BuildPackage({{"TWO.TXT", {'2', '2'}}})));
  }
};

TEST_F(Attach, StubWithAPackageIsRefusedUnlessReplaced) {
  ASSERT_EQ(Spk({"attach", P("stub"), P("one.pkg"), "-o", P("inst")}).status, 0);
  // This is the reference for --replace below: two.pkg on a stub that never carried a package.
  ASSERT_EQ(Spk({"attach", P("stub"), P("two.pkg"), "-o", P("direct")}).status, 0);

  RunResult refused = Spk({"attach", P("inst"), P("two.pkg"), "-o", P("again")});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("inst: already carries a package at offset 300 (--replace drops it "
                             "first)"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(std::filesystem::exists(root_ / "again"));

  // Input and output are the same file here, so this also checks that the stub's bytes are taken
  // from inst before it is overwritten.
  RunResult replaced = Spk({"attach", "--replace", P("inst"), P("two.pkg"), "-o", P("inst")});
  ASSERT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(ReadWhole(P("inst")), ReadWhole(P("direct")));
}

TEST_F(Attach, RefusalsNameTheFileAndKeepTheOutput) {
  WriteWhole(P("notpkg"), "just text, no signature");
  ASSERT_EQ(Spk({"attach", P("stub"), P("one.pkg"), "-o", P("inst")}).status, 0);
  WriteWhole(P("out"), "the old output");
  // Each case gives the arguments after "attach" and a part of the error text. Where -o is given
  // it names a file that already exists, so a refusal that came only after opening the output
  // would show as lost contents.
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"not a package", {P("stub"), P("notpkg"), "-o", P("out")}, "notpkg: not a package"},
      {"an installer as the package", {P("stub"), P("inst"), "-o", P("out")},
       "inst: ends with a trailer: it is an installer"},
      {"a missing stub", {P("nostub"), P("one.pkg"), "-o", P("out")}, "nostub: cannot open"},
      {"no output", {P("stub"), P("one.pkg")}, "-o OUT is required"},
      {"one operand", {P("stub"), "-o", P("out")}, "expected STUB and PACKAGE"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"attach"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = Spk(args);
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(ReadWhole(P("out")), "the old output") << c.what;
  }
}

// Reads four bytes, lowest first, by starting at the highest: 08 04 00 00 gives 0x408. Without the
// cast to unsigned char, a byte of 0x80 or more could be sign-extended and set all the bits above
// it. The caller sees to it that at + 3 lies within the string.
std::uint32_t Dword(const std::string& f, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(f[at + i]);
  return v;
}

// A Windows program: the output can be signed as it is (its length a
// multiple of 8, no certificate table named, a checksum), a signature after
// it keeps the package readable, a signed stub is refused, and --replace
// drops both the signature and the earlier padding.
TEST_F(Attach, AWindowsProgramIsWrittenSoThatItCanBeSigned) {
  std::vector<unsigned char> pe = TestPeImage(0x400);
  SetTestCertificateTable(pe, 0, 0);
  WriteWhole(P("prog.exe"), Str(pe));
  ASSERT_EQ(Spk({"attach", P("prog.exe"), P("one.pkg"), "-o", P("inst.exe")}).status, 0);
  ASSERT_EQ(Spk({"attach", P("prog.exe"), P("two.pkg"), "-o", P("direct.exe")}).status, 0);
  std::string inst = ReadWhole(P("inst.exe"));
  std::string one = ReadWhole(P("one.pkg"));
  EXPECT_EQ(inst.size() % 8, 0u);
  // The trailer is the last 8 bytes and begins with the package's offset. Padding goes between
  // program and package, not behind the trailer, so the offset may move up by as much as 7. A
  // package of 45 bytes, for example, takes 3 zeros and starts at 0x403, since 3 + 45 + 8 makes
  // 56.
  std::uint32_t offset = Dword(inst, inst.size() - 8);
  EXPECT_GE(offset, 0x400u);
  EXPECT_LT(offset, 0x408u);
  EXPECT_EQ(inst.substr(offset, one.size()), one);
  EXPECT_EQ(inst.substr(0x400, offset - 0x400), std::string(offset - 0x400, '\0'));
  // The CheckSum field lies 64 bytes into the PE optional header, which starts at 0x98 in this
  // test image.
  EXPECT_NE(Dword(inst, 0x98 + 64), 0u);  // the checksum
  // From 0xDC, the first byte behind the checksum, up to 0x400 the program must come through
  // unchanged. The checksum itself is left out because attach fills it in.
  EXPECT_EQ(inst.substr(0x98 + 64 + 4, 0x400 - 0x98 - 64 - 4), Str(pe).substr(0x98 + 64 + 4, 0x400 - 0x98 - 64 - 4));

  std::vector<unsigned char> signedBytes(inst.begin(), inst.end());
  AppendTestSignature(signedBytes, 100);
  WriteWhole(P("signed.exe"), Str(signedBytes));
  RunResult list = Spk({"list", P("signed.exe")});
  EXPECT_EQ(list.status, 0) << list.err;
  // 112 is the 100 bytes of signature plus the 8-byte header of a certificate entry, 108, rounded
  // up to a multiple of 8.
  EXPECT_NE(list.out.find("embedded at offset " + std::to_string(offset) +
                          ", signed (a certificate table of 112 bytes follows the trailer)"),
            std::string::npos)
      << list.out;
  RunResult test = Spk({"test", P("signed.exe")});
  EXPECT_EQ(test.status, 0) << test.err;
  EXPECT_NE(test.out.find("1 entry, all intact"), std::string::npos) << test.out;

  // The trailer no longer ends this file, so the refusal shows that attach, like list, finds it in
  // front of the certificate table.
  RunResult refused = Spk({"attach", P("signed.exe"), P("two.pkg"), "-o", P("again.exe")});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("already carries a package"), std::string::npos) << refused.err;
  RunResult replaced =
      Spk({"attach", "--replace", P("signed.exe"), P("two.pkg"), "-o", P("replaced.exe")});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  // Equality with the direct result covers the header as well: the certificate table entry is back
  // to zero and the checksum is that of the new file.
  EXPECT_EQ(ReadWhole(P("replaced.exe")), ReadWhole(P("direct.exe")));

  // This program is signed but carries no package, so the signature alone is the reason for the
  // refusal.
  std::vector<unsigned char> signedStub = pe;
  AppendTestSignature(signedStub);
  WriteWhole(P("signedstub.exe"), Str(signedStub));
  RunResult stub = Spk({"attach", P("signedstub.exe"), P("one.pkg"), "-o", P("s.exe")});
  EXPECT_EQ(stub.status, 2);
  EXPECT_NE(stub.err.find("signedstub.exe: is signed, and a signature does not cover what is "
                          "appended: attach the package to the unsigned program and sign the "
                          "installer afterwards"),
            std::string::npos)
      << stub.err;
  EXPECT_FALSE(std::filesystem::exists(root_ / "s.exe"));
}

// A certificate table that does not end the file: the package is looked for
// before it only, so list names the table and attach refuses the file.
TEST_F(Attach, ACertificateTableThatDoesNotEndTheFileIsNamed) {
  std::vector<unsigned char> pe = TestPeImage(0x400);
  WriteWhole(P("prog.exe"), Str(pe));
  ASSERT_EQ(Spk({"attach", P("prog.exe"), P("one.pkg"), "-o", P("inst.exe")}).status, 0);
  std::string inst = ReadWhole(P("inst.exe"));
  std::vector<unsigned char> bad(inst.begin(), inst.end());
  AppendTestSignature(bad, 40);
  // Taken before the extra bytes go in, because the message states the table's own length, size -
  // inst.size(), apart from the length of the whole file.
  std::size_t size = bad.size();
  bad.insert(bad.end(), 8, 'x');  // something appended after signing
  WriteWhole(P("bad.exe"), Str(bad));
  RunResult list = Spk({"list", P("bad.exe")});
  EXPECT_EQ(list.status, 1);
  EXPECT_NE(list.err.find("bad.exe: its PE header names a certificate table at offset " +
                          std::to_string(inst.size()) + " of " +
                          std::to_string(size - inst.size()) +
                          " bytes, which does not end the file (" + std::to_string(bad.size()) +
                          " bytes); the package is looked for only before it"),
            std::string::npos)
      << list.err;
  // Even --replace does not get past this: with the table out of place, attach gives up with
  // status 2, where list reports the file with 1.
  RunResult attach = Spk({"attach", "--replace", P("bad.exe"), P("two.pkg"), "-o", P("o.exe")});
  EXPECT_EQ(attach.status, 2);
  EXPECT_NE(attach.err.find("bad.exe: its PE header names a certificate table"), std::string::npos)
      << attach.err;
}

TEST(CommandLine, HelpUsageAndUnknownModes) {
  // mkdtemp writes the folder's final name over the X's, so this has to be a writable array and
  // not a pointer to the literal.
  char templ[] = "/tmp/spk-cli-XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  std::filesystem::path scratch = templ;
  for (const char* mode : {"create", "list", "test", "extract", "attach", "strings"}) {
    RunResult help = RunProgram(SPK_PROGRAM, {mode, "--help"}, scratch);
    EXPECT_EQ(help.status, 0) << mode;
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the help begins with the usage line.
    EXPECT_EQ(help.out.rfind(std::string("Usage: spk ") + mode + " ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("Exit status"), std::string::npos) << mode;
    RunResult bare = RunProgram(SPK_PROGRAM, {mode}, scratch);
    EXPECT_EQ(bare.status, 2) << mode;
    EXPECT_NE(bare.err.find(std::string("Try 'spk ") + mode + " --help'."), std::string::npos)
        << bare.err;
  }
  EXPECT_EQ(RunProgram(SPK_PROGRAM, {"--help"}, scratch).status, 0);
  RunResult version = RunProgram(SPK_PROGRAM, {"--version"}, scratch);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("spk (INS) ") + SPK_VERSION + "\n");
  EXPECT_EQ(RunProgram(SPK_PROGRAM, {}, scratch).status, 2);
  RunResult unknown = RunProgram(SPK_PROGRAM, {"compress"}, scratch);
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown mode 'compress'"), std::string::npos);
  RunResult missing = RunProgram(SPK_PROGRAM, {"list", (scratch / "none.pkg").string()}, scratch);
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("none.pkg: cannot open"), std::string::npos);
  // The checks since the folder was made are EXPECTs, which do not leave the test, so this line is
  // reached after a failure too.
  std::filesystem::remove_all(scratch);
}

// The manual page documents every mode and every option a mode's help names.
TEST(CommandLine, ManualPageCoversEveryModeAndOption) {
  char templ[] = "/tmp/spk-man-XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  std::filesystem::path scratch = templ;
  std::string page = ReadWhole(SPK_MANPAGE);
  ASSERT_FALSE(page.empty());
  std::string plain;  // the source with troff's escaped hyphens as hyphens
  for (std::size_t i = 0; i < page.size(); ++i) {
    // On a match the hyphen is added and the extra ++i steps over it, so "\-\-id" becomes "--id".
    // At the last character compare sees one character only and cannot match.
    if (page.compare(i, 2, "\\-") == 0) {
      plain += '-';
      ++i;
    } else {
      plain += page[i];
    }
  }
  for (const char* mode : {"create", "list", "test", "extract", "attach", "strings"}) {
    EXPECT_NE(plain.find(std::string(".B spk ") + mode), std::string::npos) << mode;
    EXPECT_NE(plain.find(std::string(".B ") + mode + "\n"), std::string::npos) << mode;
    RunResult help = RunProgram(SPK_PROGRAM, {mode, "--help"}, scratch);
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
      std::size_t start = line.find_first_not_of(' ');
      // For a blank line start is npos, which differs from 2, so the test stops before line[start]
      // is read.
      if (start != 2 || line[start] != '-') continue;  // an option's own line
      // Its spellings, "-d DIR, -C DIR" or "-p, -O, --to-stdout", up to the
      // gap before the description.
      std::string spellings = line.substr(start, line.find("  ", start) - start);
      std::istringstream words(spellings);
      // From "-d DIR, -C DIR" the second piece is " -C DIR": at is 1, the next space is at 3, and
      // the option is "-C". With no space after it, the option runs to the end of the piece. Each
      // piece needs a hyphen, or substr would throw, so an option's help line must not have a
      // comma within an argument's name.
      for (std::string word; std::getline(words, word, ',');) {
        std::size_t at = word.find('-');
        std::string option = word.substr(at, word.find(' ', at) - at);
        EXPECT_NE(plain.find(option), std::string::npos) << mode << " " << option;
      }
    }
  }
  std::filesystem::remove_all(scratch);
}

}  // namespace
