// The fit check measures the product's texts in the installer's own windows
// at 640 x 480: it passes the sample and refuses each text that would show
// broken, naming the key, its line and by how much.
#include "../spk/spkrun.h"

namespace {

// The sample product with one key's value replaced; its files folder is
// made absolute so the copy works from anywhere.
std::string SampleWith(const std::string& key, const std::string& value, int* line) {
  std::string text = ReadWhole(std::string(INS_SAMPLE_DIR) + "/product.ini");
  std::size_t at = text.find("\nfiles = files\n");
  text.replace(at, 15, std::string("\nfiles = ") + INS_SAMPLE_DIR + "/files\n");
  if (key.empty()) return text;
  at = text.find("\n" + key + " =");
  EXPECT_NE(at, std::string::npos) << key;
  std::size_t end = text.find('\n', at + 1);
  text.replace(at + 1, end - at - 1, key + " = " + value);
  *line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + at + 1, '\n'));
  return text;
}

class Fit : public SpkFixture {
 protected:
  RunResult Check(const std::string& product) {
    WriteWhole(P("product.ini"), product);
    return RunProgram(INSFIT_PROGRAM, {P("product.ini")}, scratch_);
  }
};

TEST_F(Fit, TheSampleFits) {
  int line = 0;
  RunResult r = Check(SampleWith("", "", &line));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST_F(Fit, TextsThatWouldShowBrokenAreRefusedWithByHowMuch) {
  std::string lines = "Line";
  for (int i = 0; i < 40; ++i) lines += "\n  |Line";
  struct Case {
    const char* what;
    const char* key;
    std::string value;
    std::vector<std::string> says;
  } cases[] = {
      {"a 95-character prompt wraps under the edit box", "prompt",
       "Enter the directory into which Setup should copy the files of Marlin Notepad 2.1 today:"
       "12345678",
       {"95 characters take", "the prompt line has room for 280", "pixels too wide",
        "characters fit", "wraps onto"}},
      {"a 45-character banner is squeezed", "banner2",
       "Marlin Notepad Professional Edition for Works",
       {"45 characters are squeezed to", "% of their width", "at most 28 characters fit"}},
      {"a 140-character footer is squeezed", "footer",
       std::string(140, 'f'), {"140 characters are squeezed to", "characters fit"}},
      {"a 99-character title is clipped", "title",
       "Marlin Notepad 2.1 - Installation of the complete package with all optional "
       "components for our work",
       {"99 characters take", "clipped at both ends of the caption of the main window",
        "the destination prompt (290)", "the progress dialog", "the message box of message.done",
        "pixels too wide where the room is least"}},
      {"an OK label wider than its button", "button.ok", "Install Marlin Notepad now",
       {"'Install Marlin Notepad now' takes", "the button has room for"}},
      {"a message taller than the screen", "message.done", lines,
       {"the message box is", "larger than the 640 x 480 screen"}},
      {"a note that makes the directory message taller than the screen", "message.toolong",
       lines, {"the message box is", "larger than the 640 x 480 screen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int line = 0;
    RunResult r = Check(SampleWith(c.key, c.value, &line));
    EXPECT_EQ(r.status, 1) << r.err;
    std::string where = P("product.ini") + ":" + std::to_string(line) + ": " + c.key + ": ";
    EXPECT_EQ(r.err.rfind("insfit: " + where, 0), 0u) << where << "\n" << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    for (const std::string& s : c.says) EXPECT_NE(r.err.find(s), std::string::npos) << s << "\n" << r.err;
  }
}

// The preview's install script waits for the first file the package holds.
// The build orders the files by their host names, so with mixed case that is
// not the first of their DOS names.
TEST_F(Fit, ThePreviewWaitsForThePackagesFirstFile) {
  std::filesystem::create_directories(P("files"));
  for (const char* name : {"MNP.EXE", "QTOUR.EXE", "a.txt"}) WriteWhole(P("files/") + name, "x");
  int line = 0;
  std::string product = SampleWith("", "", &line);
  std::string sampleFiles = std::string("files = ") + INS_SAMPLE_DIR + "/files";
  product.replace(product.find(sampleFiles), sampleFiles.size(), "files = " + P("files"));
  WriteWhole(P("product.ini"), product);
  RunResult r = RunProgram(INSFIT_PROGRAM, {"--scripts", P("preview"), P("product.ini")}, scratch_);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string script = ReadWhole(P("preview/install.script"));
  EXPECT_NE(script.find("wait-text \"MNP.EXE\""), std::string::npos) << script;
}

// A value that looks as if a comment followed it is warned of, but not
// where the build has spk strings say it already (--no-warnings).
TEST_F(Fit, ACommentLikeValueIsWarnedOfOnceInABuild) {
  int line = 0;
  WriteWhole(P("product.ini"), SampleWith("group", "Marlin Notepad ; the group", &line));
  RunResult warned = RunProgram(INSFIT_PROGRAM, {P("product.ini")}, scratch_);
  EXPECT_EQ(warned.status, 0) << warned.err;
  EXPECT_NE(warned.err.find("group: warning: '; the group' looks like a comment"),
            std::string::npos)
      << warned.err;
  RunResult quiet = RunProgram(INSFIT_PROGRAM, {"--no-warnings", P("product.ini")}, scratch_);
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
}

// insfit reports a product file's problems under its own name.
TEST_F(Fit, AProductFileWithAnErrorIsAnErrorOfItsOwn) {
  struct Case {
    std::string product;  // "" for none at all
    std::string says;
  } cases[] = {
      {"[product]\nid = SHORT\n", "insfit: " + P("product.ini") + ":2: id: 'SHORT' is not 11"},
      {"[product]\nid\n", "insfit: " + P("product.ini") + ":2: expected 'key = value'"},
      {"", "insfit: " + P("product.ini") + ": cannot open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    std::filesystem::remove(P("product.ini"));
    RunResult r = c.product.empty() ? RunProgram(INSFIT_PROGRAM, {P("product.ini")}, scratch_)
                                    : Check(c.product);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("spk:"), std::string::npos) << r.err;
  }
  // A warning too.
  int line = 0;
  RunResult warned = Check(SampleWith("group", "Marlin Notepad ; the group", &line));
  EXPECT_EQ(warned.status, 0) << warned.err;
  EXPECT_EQ(warned.err.rfind("insfit: " + P("product.ini") + ":" + std::to_string(line) +
                                 ": group: warning: ",
                             0),
            0u)
      << warned.err;
}

// insfit reads its command line as spk's modes read theirs: the same
// options, the same messages under its own name.
TEST_F(Fit, CommandLine) {
  int line = 0;
  WriteWhole(P("product.ini"), SampleWith("", "", &line));
  WriteWhole(P("wide.ini"), SampleWith("title", std::string(99, 'W'), &line));
  const std::string ini = P("product.ini");
  const std::string tryHelp = "Try 'insfit --help'.\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // in stdout
    std::string err;  // stderr as a whole
  } cases[] = {
      {{"--help"}, 0, "Usage: insfit [-q|-v]", ""},
      {{"-qh"}, 0, "Usage: insfit [-q|-v]", ""},
      {{"--bogus", ini}, 2, "", "insfit: unknown option '--bogus'\n" + tryHelp},
      {{"-x", ini}, 2, "", "insfit: unknown option '-x'\n" + tryHelp},
      {{"-vx", ini}, 2, "", "insfit: unknown option '-x' (in '-vx')\n" + tryHelp},
      {{ini, "--screen"}, 2, "", "insfit: option '--screen' needs a value\n" + tryHelp},
      {{"--screen", "10x10", ini}, 2, "",
       "insfit: --screen '10x10' is not WIDTHxHEIGHT of at least 320x200\n" + tryHelp},
      {{"-qv", ini}, 2, "", "insfit: -q and -v exclude each other\n" + tryHelp},
      {{ini, ini}, 2, "", "insfit: expected one PRODUCT.ini\n" + tryHelp},
      {{"-vv", ini}, 0, "\ntitle: ", ""},
      {{"--verbose", "--screen=800x600", ini}, 0, "\ntitle: ", ""},
      {{"--quiet", P("wide.ini")}, 1, "", ""},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    RunResult r = RunProgram(INSFIT_PROGRAM, c.args, scratch_);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_NE(("\n" + r.out).find(c.out), std::string::npos) << r.out;
  }
}

}  // namespace
