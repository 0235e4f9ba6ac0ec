// What list, test and extract do beyond reading a whole package: members
// chosen by name or DOS wildcard, quiet and verbose output, damage named
// once, entries missing from the count, a separate package that ends like an
// installer, and extraction that goes on past a damaged entry.
#include "package/pkgbuild.h"
#include "spkrun.h"

namespace {

// Runs the real spk program on small packages built in the test and compares exit status, stdout,
// stderr and the files left on disk. The fixture writes one intact package of four entries before
// each test, and its helper puts a mode and that package in front of the arguments a test gives.
// Tests that need damage, a wrong count, a trailer or piped input build packages of their own.
// Most tests walk a table of cases, so a folder that an earlier case filled has to be removed
// before its content is compared again. Across the tests, status 2 goes with a request that is
// refused or names no entry, and status 1 with a package that is damaged or incomplete.
std::string Str(const std::vector<unsigned char>& v) { return std::string(v.begin(), v.end()); }

// Takes the bytes up to the terminating zero and leaves that out, so "alpha" gives 5 bytes; data
// holding a zero byte cannot be made this way.
std::vector<unsigned char> Text(const char* s) {
  return std::vector<unsigned char>(s, s + std::strlen(s));
}

// The order of the four entries matters: README stands before C.TXT, so package order and name
// order differ and a test can tell which of them spk followed. README has no extension, for the
// wildcard cases.
class Modes : public SpkFixture {
 protected:
  void SetUp() override {
    SpkFixture::SetUp();
    WriteWhole(P("P.PKG"), Str(BuildPackage({{"A.TXT", Text("alpha")},
                                             {"B.DOC", Text("bravo")},
                                             {"README", Text("read me")},
                                             {"C.TXT", Text("charlie")}})));
  }
  // Builds "mode P.PKG args..." and, for extract alone, ends it with "-d out", so that names and
  // options from the caller stand between the package and the target folder. The out folder is not
  // emptied here; callers that compare its content remove it first.
  RunResult Mode(const std::string& mode, std::vector<std::string> args) {
    args.insert(args.begin(), {mode, P("P.PKG")});
    if (mode == "extract") args.insert(args.end(), {"-d", P("out")});
    return Spk(args);
  }
};

// Puts each choice of names through list, test and extract, which must agree on the entries.
// Matching ignores case, and the result follows package order, not argument order: "b.doc A*"
// gives A.TXT, then B.DOC. A name that matches nothing gives status 2, yet the other names are
// still served: "C.TXT NOPE.TXT" still lists, tests and extracts C.TXT.
TEST_F(Modes, MembersAreChosenByNameOrDosWildcard) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> chosen;  // in package order
    int status;
    std::string message;              // on stderr
  } cases[] = {
      {{"*.TXT"}, {"A.TXT", "C.TXT"}, 0, ""},
      {{"?.txt"}, {"A.TXT", "C.TXT"}, 0, ""},
      {{"b.doc", "A*"}, {"A.TXT", "B.DOC"}, 0, ""},
      {{"README.*"}, {"README"}, 0, ""},
      {{"*"}, {"A.TXT", "B.DOC", "README", "C.TXT"}, 0, ""},
      {{"*.*"}, {"A.TXT", "B.DOC", "README", "C.TXT"}, 0, ""},
      {{"C.TXT", "NOPE.TXT"}, {"C.TXT"}, 2, "P.PKG: NOPE.TXT: no such entry in the package"},
      {{"*.EXE"}, {}, 2, "P.PKG: *.EXE: no such entry in the package"},
  };
  for (const Case& c : cases) {
    std::string what = c.names[0] + (c.names.size() > 1 ? " " + c.names[1] : "");
    SCOPED_TRACE(what);
    std::string want;
    for (const std::string& n : c.chosen) want += n + "\n";

    // The names are copied before -q is added, because the same case is used again for test and
    // extract. With -q, list prints bare names, one to a line, which can be compared as a whole.
    RunResult list = Mode("list", [&] { auto a = c.names; a.push_back("-q"); return a; }());
    EXPECT_EQ(list.status, c.status) << list.err;
    EXPECT_EQ(list.out, want);

    RunResult test = Mode("test", c.names);
    EXPECT_EQ(test.status, c.status) << test.err;
    for (const char* n : {"A.TXT", "B.DOC", "README", "C.TXT"}) {
      bool chosen = std::find(c.chosen.begin(), c.chosen.end(), n) != c.chosen.end();
      // The newline put in front lets the first line match like the others, and the space after
      // the name makes it a whole word at the start of a line. A name inside a message such as
      // "P.PKG: ..." therefore does not count as shown.
      bool shown = ("\n" + test.out).find("\n" + std::string(n) + " ") != std::string::npos;
      EXPECT_EQ(shown, chosen) << n << "\n" << test.out;
    }
    // The singular is for exactly one entry; a choice that matches nothing must still report "0
    // entries".
    EXPECT_NE(test.out.find(std::to_string(c.chosen.size()) + (c.chosen.size() == 1 ? " entry" : " entries")),
              std::string::npos)
        << test.out;

    std::filesystem::remove_all(root_ / "out");
    RunResult extract = Mode("extract", c.names);
    EXPECT_EQ(extract.status, c.status) << extract.err;
    EXPECT_EQ(extract.out, want);
    // The folder is compared in name order: for "*" the package order A.TXT, B.DOC, README, C.TXT
    // becomes A.TXT, B.DOC, C.TXT, README.
    std::vector<std::string> sorted = c.chosen;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Names("out"), sorted);

    if (!c.message.empty()) {
      for (const RunResult* r : {&list, &test, &extract})
        EXPECT_NE(r->err.find(c.message), std::string::npos) << r->err;
    }
  }
}

TEST_F(Modes, QuietAndVerbose) {
  struct Case {
    std::string mode;
    std::string option;
    std::vector<std::string> out;  // each in stdout
    std::string exact;             // stdout as a whole, when given
  } cases[] = {
      {"list", "-q", {}, "A.TXT\nB.DOC\nREADME\nC.TXT\n"},
      {"list", "-v", {"    Offset  Attr        Size", "        20    20           5  2002-12-22"}, ""},
      {"test", "-q", {}, ""},
      {"test", "-v", {"A.TXT                  5  2F1FC695  OK"}, ""},
      {"extract", "-q", {}, ""},
      {"extract", "-v", {"A.TXT                  5  2002-12-22  13:34:20\n", "C.TXT"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode + " " + c.option);
    std::filesystem::remove_all(root_ / "out");
    RunResult r = Mode(c.mode, {c.option});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // An empty list of parts means that stdout is compared as a whole, so test -q and extract -q
    // must print nothing. For the -v cases the exact field is not looked at.
    if (c.out.empty()) {
      EXPECT_EQ(r.out, c.exact);
    }
    for (const std::string& s : c.out) EXPECT_NE(r.out.find(s), std::string::npos) << s << "\n" << r.out;
    RunResult both = Mode(c.mode, {"-q", "-v"});
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("-q and -v exclude each other"), std::string::npos);
  }
}

// The modes that make files say nothing by default; -v says what they made.
TEST_F(Modes, QuietAndVerboseWhenMakingFiles) {
  WriteWhole(P("in/A.TXT"), "alpha");
  WriteWhole(P("stub"), std::string(100, 'M'));
  std::string product = ReadWhole(std::string(INS_SAMPLE_DIR) + "/product.ini");
  // The copied product.ini lies outside the sample folder, so its "files" entry is pointed back at
  // the sample's own files. 15 is the length of the text replaced, both newlines included; if the
  // sample no longer has that line, find returns npos and replace throws, which fails the test.
  product.replace(product.find("\nfiles = files\n"), 15,
                  std::string("\nfiles = ") + INS_SAMPLE_DIR + "/files\n");
  WriteWhole(P("product.ini"), product);
  struct Case {
    std::vector<std::string> args;
    std::string verbose;  // in stdout with -v
  } cases[] = {
      {{"create", P("N.PKG"), P("in/A.TXT")}, "A.TXT                  5  " + P("in/A.TXT") + "\n"},
      {{"attach", P("stub"), P("P.PKG"), "-o", P("setup")},
       P("setup") + ": 100 bytes of " + P("stub") + ", the package " + P("P.PKG") +
           " at offset 100"},
      {{"strings", P("product.ini"), "-o", P("t.cpp")}, "setup strings of product VANTROQ4826"},
  };
  // The three runs of a case write to the same output path, so the second and third also need the
  // mode to accept a file that is already there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    for (const char* option : {"", "-q", "-v"}) {
      std::vector<std::string> args = c.args;
      // No option is given by adding nothing; an empty string would reach spk as an argument of
      // its own.
      if (option[0]) args.push_back(option);
      RunResult r = Spk(args);
      EXPECT_EQ(r.status, 0) << option << r.err;
      if (std::string(option) == "-v") {
        EXPECT_NE(r.out.find(c.verbose), std::string::npos) << r.out;
      } else {
        EXPECT_EQ(r.out, "") << option;
      }
    }
  }
}

// create takes a folder's files in name order; what a package cannot hold
// is refused by name before anything is written.
TEST_F(Modes, CreateTakesAFolderAndRefusesWhatCannotFit) {
  WriteWhole(P("files/B.TXT"), "bravo");
  WriteWhole(P("files/a.txt"), "alpha");
  RunResult made = Spk({"create", "--date", "1994-01-02T03:04:06", P("F.PKG"), P("files")});
  ASSERT_EQ(made.status, 0) << made.err;
  RunResult list = Spk({"list", "-q", P("F.PKG")});
  // The order comes from the names as they are on disk, while the package holds them in upper
  // case: "a.txt" is listed as A.TXT but stays after B.TXT.
  EXPECT_EQ(list.out, "B.TXT\nA.TXT\n") << "name order: 'B' sorts before 'a'";
  struct Case {
    const char* what;
    const char* file;  // put into the folder
    std::string message;
  } cases[] = {
      {"a subfolder", "files/EXTRAS/C.TXT", P("files/EXTRAS") + ": a subfolder"},
      {"a name longer than 8.3", "files/LONGFILENAME.TEXT",
       "cut to 8.3 it would become LONGFILE.TEX (nothing is renamed)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWhole(P(c.file), "x");
    RunResult r = Spk({"create", P("G.PKG"), P("files")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(root_ / "G.PKG"));
    // Each case must leave the folder as it found it, or the next could be refused for the wrong
    // reason. Removing C.TXT leaves EXTRAS behind, still a subfolder, so that goes as well.
    std::filesystem::remove_all(root_ / c.file);
    if (std::string(c.what) == "a subfolder") std::filesystem::remove_all(root_ / "files/EXTRAS");
  }
}

// Runs spk with its standard output and standard error going to one file, as
// on a terminal.
RunResult SpkMerged(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
  // The shell takes the first argument after the script as $0, here the program, and the rest as
  // "$@", so the arguments pass through unsplit. With exec, spk takes the shell's place and the
  // status returned is its own.
  std::vector<std::string> shell = {"-c", "exec \"$0\" \"$@\" 2>&1", SPK_PROGRAM};
  shell.insert(shell.end(), args.begin(), args.end());
  return RunProgram("/bin/sh", shell, scratch);
}

TEST_F(Modes, TestNamesADamagedEntryOnceAndCountsWhatIsMissing) {
  TestEntry bad{"B.TXT", Text("bravo")};
  // Keeps the wrong checksum given below in the package, so that the entry's data is whole but
  // does not match its stored CRC.
  bad.fixCrc = false;
  bad.crc = 0x12345678;
  WriteWhole(P("BAD.PKG"), Str(BuildPackage({{"A.TXT", Text("alpha")}, bad, {"C.TXT", Text("c")}})));
  const std::string damage = "CRC mismatch: stored 12345678";

  // With both streams in one file the damage must appear once; with separate streams, as in the
  // run after it, it must appear in each. The same arguments are used both times, so only where
  // the output goes makes the difference.
  RunResult merged = SpkMerged({"test", P("BAD.PKG")}, scratch_);
  EXPECT_EQ(merged.status, 1);
  std::size_t first = merged.out.find(damage);
  ASSERT_NE(first, std::string::npos) << merged.out;
  EXPECT_EQ(merged.out.find(damage, first + 1), std::string::npos) << merged.out;

  RunResult apart = Spk({"test", P("BAD.PKG")});
  EXPECT_NE(apart.out.find(damage), std::string::npos);
  EXPECT_NE(apart.err.find(damage), std::string::npos) << "a log of stdout alone still names it";

  struct Case {
    std::vector<TestEntry> entries;
    // The count written into the header, independent of the entries really present. Damage is
    // counted against those present and missing entries against the header: three entries with one
    // bad and a count of 5 give "1 of 3 entries damaged" and 2 of 5 missing.
    int count;
    std::string summary;
  } cases[] = {
      {{{"A.TXT", Text("alpha")}, {"C.TXT", Text("c")}}, 5,
       "2 entries intact; 3 of the 5 entries the header counts are missing"},
      {{{"A.TXT", Text("alpha")}, bad, {"C.TXT", Text("c")}}, 5,
       "1 of 3 entries damaged; 2 of the 5 entries the header counts are missing"},
      {{{"A.TXT", Text("alpha")}}, 2, "1 entry intact; 1 of the 2 entries the header counts is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary);
    WriteWhole(P("CUT.PKG"), Str(BuildPackage(c.entries, c.count)));
    RunResult r = Spk({"test", P("CUT.PKG")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("CUT.PKG: " + c.summary + "\n"), std::string::npos) << r.out;
  }
}

// The last 8 bytes of a separate package may happen to form a valid
// trailer: the installer reads such a package from its start, and so does
// spk.
TEST_F(Modes, APackageEndingInATrailerIsReadFromItsStart) {
  // TAIL.BIN has to be the last entry, since only then do the trailer bytes that end its data also
  // end the package. They are ordinary data here and must come out again unchanged.
  std::vector<unsigned char> tail = Text("data that ends like an installer: ");
  AppendTrailer(tail, 4660);
  WriteWhole(P("T.PKG"), Str(BuildPackage({{"A.TXT", Text("alpha")}, {"TAIL.BIN", tail}})));
  RunResult list = Spk({"list", P("T.PKG")});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("Form:     separate, at offset 0"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("2 files"), std::string::npos) << list.out;
  EXPECT_EQ(Spk({"test", P("T.PKG")}).status, 0);
  RunResult extract = Spk({"extract", P("T.PKG"), "-d", P("out")});
  EXPECT_EQ(extract.status, 0) << extract.err;
  EXPECT_EQ(ReadWhole(P("out/TAIL.BIN")), Str(tail));
}

TEST_F(Modes, KeepGoingExtractsEveryIntactEntryPastADamagedOne) {
  TestEntry bad{"B.TXT", Text("bravo")};
  bad.fixCrc = false;
  bad.crc = 0x12345678;
  WriteWhole(P("BAD.PKG"),
             Str(BuildPackage({{"A.TXT", Text("alpha")}, bad, {"C.TXT", Text("charlie")},
                               {"D.TXT", Text("delta")}})));
  // Without --keep-going the run ends at the bad entry: B.TXT is already in the folder and stays
  // there, but C.TXT and D.TXT are not written. Each run has its own folder, so neither sees the
  // other's files.
  RunResult stops = Spk({"extract", P("BAD.PKG"), "-d", P("stops")});
  EXPECT_EQ(stops.status, 1);
  EXPECT_NE(stops.err.find("B.TXT: CRC mismatch: stored 12345678, computed"), std::string::npos);
  EXPECT_NE(stops.err.find("extraction stops"), std::string::npos) << stops.err;
  EXPECT_EQ(Names("stops"), (std::vector<std::string>{"A.TXT", "B.TXT"}));

  RunResult goes = Spk({"extract", "--keep-going", P("BAD.PKG"), "-d", P("goes")});
  EXPECT_EQ(goes.status, 1);
  EXPECT_EQ(goes.err.find("extraction stops"), std::string::npos) << goes.err;
  EXPECT_NE(goes.err.find("BAD.PKG: 1 entry damaged, the others extracted: B.TXT"),
            std::string::npos)
      << goes.err;
  EXPECT_EQ(Names("goes"), (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT", "D.TXT"}));
  EXPECT_EQ(ReadWhole(P("goes/D.TXT")), "delta");
  // Stdout names only the entries that came out intact; B.TXT is on disk but is reported on stderr
  // alone, and the status stays 1 although the run went to the end.
  EXPECT_EQ(goes.out, "A.TXT\nC.TXT\nD.TXT\n");
}

// "-" reads a separate package from standard input, a pipe here; an
// installer there is refused with the reason.
TEST_F(Modes, StandardInputIsASeparatePackage) {
  // An installer in small: 64 filler bytes, the package, then a trailer that gives 64 as the
  // package's offset. The two numbers have to agree for the file to be read at the end of the
  // test.
  std::vector<unsigned char> installer(64, 'M');
  std::string pkg = ReadWhole(P("P.PKG"));
  installer.insert(installer.end(), pkg.begin(), pkg.end());
  AppendTrailer(installer, 64);
  WriteWhole(P("SETUP"), Str(installer));
  // The arguments become part of the shell's own text, so a wildcard or a path needs quotes inside
  // them, as in '*.TXT', or the shell would expand or split it. The status of a pipeline is that
  // of its last command, here spk.
  auto piped = [&](const std::string& file, const std::string& spkArgs) {
    return RunProgram("/bin/sh", {"-c", "cat \"$1\" | \"$0\" " + spkArgs, SPK_PROGRAM, file},
                      scratch_);
  };
  RunResult list = piped(P("P.PKG"), "list -");
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("Package:  (standard input)\nForm:     separate, at offset 0\n"),
            std::string::npos)
      << list.out;
  EXPECT_NE(list.out.find("4 files"), std::string::npos);
  RunResult test = piped(P("P.PKG"), "test - '*.TXT'");
  EXPECT_EQ(test.status, 0) << test.err;
  EXPECT_NE(test.out.find("(standard input): 2 entries, all intact"), std::string::npos)
      << test.out;
  RunResult extract = piped(P("P.PKG"), "extract -q - -d \"" + P("out") + "\"");
  EXPECT_EQ(extract.status, 0) << extract.err;
  EXPECT_EQ(Names("out"), (std::vector<std::string>{"A.TXT", "B.DOC", "C.TXT", "README"}));

  RunResult refused = piped(P("SETUP"), "list -");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("(standard input): an installer: its package is found from the end "
                             "of the file, so give the installer as a file"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(Spk({"list", P("SETUP")}).status, 0) << "as a file it is read";
}

// Standard input is read as it comes, with no temporary file: a package
// larger than one read, damage and the package's shape are found as in a
// file, and a run interrupted while it waits for input leaves nothing in
// the temporary folder.
TEST_F(Modes, StandardInputLeavesNoTemporaryFile) {
  std::vector<unsigned char> big(200001);
  // A plain i * 7 would repeat every 256 bytes; adding i / 251 shifts the pattern, so byte 0 is 0
  // but byte 256 is 1, and a block lost or read twice shows up in the comparison.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i * 7 + i / 251);
  std::string whole = Str(BuildPackage({{"A.TXT", Text("alpha")}, {"BIG.DAT", big}}));
  WriteWhole(P("BIG.PKG"), whole);
  // The cut at 100000 bytes falls inside BIG.DAT, after the whole of A.TXT, so one of the two
  // entries is damaged. The 3 bytes added to the other copy follow the last entry and are too few
  // for another header.
  WriteWhole(P("CUT.PKG"), whole.substr(0, 100000));
  WriteWhole(P("LONG.PKG"), whole + "xyz");
  std::filesystem::create_directories(root_ / "tmp");
  // Points temporary files at an empty folder of the test's own, whose content is checked after
  // the last run.
  std::map<std::string, std::optional<std::string>> env = {{"TMPDIR", P("tmp")}};
  // Unlike the helper of the test above, this one takes a name under the root folder and runs
  // there, so that relative targets such as "-d big" end up in that folder.
  auto piped = [&](const std::string& file, const std::string& spkArgs) {
    return RunProgram("/bin/sh", {"-c", "cat \"$1\" | \"$0\" " + spkArgs, SPK_PROGRAM, P(file)},
                      scratch_, env, root_.string());
  };
  struct Case {
    const char* file;
    const char* args;
    int status;
    const char* out;  // a line of stdout
    const char* err;  // a message on stderr ("" for none)
  } cases[] = {
      {"BIG.PKG", "test -", 0, "(standard input): 2 entries, all intact", ""},
      {"BIG.PKG", "list -q -", 0, "BIG.DAT", ""},
      {"CUT.PKG", "test -", 1, "(standard input): 1 of 2 entries damaged",
       "(standard input): BIG.DAT: truncated: the package ends inside its 200001 bytes"},
      {"LONG.PKG", "list -q -", 1, "BIG.DAT",
       "(standard input): 3 bytes after the last entry: the package ends inside an entry "
       "header"},
      {"LONG.PKG", "extract - -d out", 1, "BIG.DAT",
       "(standard input): 3 bytes after the last entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.args);
    RunResult r = piped(c.file, c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(("\n" + r.out).find(std::string("\n") + c.out), std::string::npos) << r.out;
    // A case without a message requires stderr to be empty, not just free of a known text.
    if (c.err[0] != '\0') EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    else EXPECT_EQ(r.err, "");
  }
  RunResult extract = piped("BIG.PKG", "extract -q - -d big");
  EXPECT_EQ(extract.status, 0) << extract.err;
  EXPECT_TRUE(ReadWhole(root_ / "big" / "BIG.DAT") == Str(big));

  // spk waits for the rest of its input when SIGTERM ends it (a background
  // job of a script ignores SIGINT).
  RunResult interrupted = RunProgram(
      "/bin/sh",
      {"-c",
       "{ cat \"$1\"; sleep 3; } 2>/dev/null | \"$0\" list - & pid=$!; sleep 0.5; "
       "kill -TERM $pid; wait $pid; echo \"status $?\"",
       SPK_PROGRAM, P("BIG.PKG")},
      scratch_, env);
  EXPECT_EQ(interrupted.out, "status 143\n") << interrupted.err;
  EXPECT_EQ(Names("tmp"), std::vector<std::string>{});
}

}  // namespace
