// spk attach and the command line of every mode.
#include <sys/stat.h>

#include <sstream>

#include "package/pkgbuild.h"
#include "spkrun.h"

namespace {

std::string Str(const std::vector<unsigned char>& v) { return std::string(v.begin(), v.end()); }

class Attach : public SpkFixture {
 protected:
  void SetUp() override {
    SpkFixture::SetUp();
    WriteWhole(P("stub"), std::string(300, 'S'));
    WriteWhole(P("one.pkg"), Str(BuildPackage({{"ONE.TXT", {'1'}}})));
    WriteWhole(P("two.pkg"), Str(BuildPackage({{"TWO.TXT", {'2', '2'}}})));
  }
};

TEST_F(Attach, StubWithAPackageIsRefusedUnlessReplaced) {
  ASSERT_EQ(Spk({"attach", P("stub"), P("one.pkg"), "-o", P("inst")}).status, 0);
  ASSERT_EQ(Spk({"attach", P("stub"), P("two.pkg"), "-o", P("direct")}).status, 0);

  RunResult refused = Spk({"attach", P("inst"), P("two.pkg"), "-o", P("again")});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("inst: already carries a package at offset 300 (--replace drops it "
                             "first)"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(std::filesystem::exists(root_ / "again"));

  RunResult replaced = Spk({"attach", "--replace", P("inst"), P("two.pkg"), "-o", P("inst")});
  ASSERT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(ReadWhole(P("inst")), ReadWhole(P("direct")));
}

TEST_F(Attach, RefusalsNameTheFileAndKeepTheOutput) {
  WriteWhole(P("notpkg"), "just text, no signature");
  ASSERT_EQ(Spk({"attach", P("stub"), P("one.pkg"), "-o", P("inst")}).status, 0);
  WriteWhole(P("out"), "the old output");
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

TEST(CommandLine, HelpUsageAndUnknownModes) {
  char templ[] = "/tmp/spk-cli-XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  std::filesystem::path scratch = templ;
  for (const char* mode : {"create", "list", "test", "extract", "attach", "strings"}) {
    RunResult help = RunProgram(SPK_PROGRAM, {mode, "--help"}, scratch);
    EXPECT_EQ(help.status, 0) << mode;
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
      if (start != 2 || line[start] != '-') continue;  // an option's own line
      // Its spellings, "-d DIR, -C DIR" or "-p, -O, --to-stdout", up to the
      // gap before the description.
      std::string spellings = line.substr(start, line.find("  ", start) - start);
      std::istringstream words(spellings);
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
