// Every mode gives back what it took on its ways out: run in this process,
// each error below leaves no descriptor open, no DOS handle, no drive
// mounted and no temporary file beside an output.
#include <dirent.h>

#include "package/format.h"
#include "tools/spk/modes.h"
#include "tools/spk/spkrun.h"
#include "win16/dosmount.h"

namespace {

// The descriptors this process has open.
int OpenDescriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

class Release : public SpkFixture {
 protected:
  // Runs a mode in this process with stdout and stderr sent to files; its
  // exit status, what it wrote on stderr, and the descriptors it left open.
  int Run(const std::vector<std::string>& args, std::string* err, int* leftOpen) {
    std::vector<std::string> words = args;
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    int savedOut = dup(1), savedErr = dup(2);
    int out = open(P("run-out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int errFile = open(P("run-err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    dup2(out, 1);
    dup2(errFile, 2);
    int before = OpenDescriptors();
    static const struct {
      const char* name;
      int (*run)(int, char**);
    } kModes[] = {{"create", RunCreate}, {"list", RunList}, {"test", RunTest},
                  {"extract", RunExtract}, {"attach", RunAttach}};
    int status = -1;
    for (const auto& m : kModes)
      if (args[0] == m.name) status = m.run(static_cast<int>(words.size()), argv.data());
    std::fflush(stdout);
    std::fflush(stderr);
    *leftOpen = OpenDescriptors() - before;
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    for (int fd : {savedOut, savedErr, out, errFile}) close(fd);
    *err = ReadWhole(P("run-err"));
    return status;
  }

  // The names in a folder that are left-over temporary outputs.
  std::vector<std::string> Leftovers(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(P(folder)))
      if (e.path().filename().string().find(".spk-") != std::string::npos)
        names.push_back(e.path().filename().string());
    return names;
  }
};

TEST_F(Release, EveryErrorPathGivesBackWhatItTook) {
  WriteWhole(P("in/A.TXT"), "alpha");
  WriteWhole(P("in/B.TXT"), "bravo");
  WriteWhole(P("stub"), std::string(100, 'M'));
  std::string err;
  int leftOpen = 0;
  ASSERT_EQ(Run({"create", "--date", "2002-12-22T13:34:20", P("P.PKG"), P("in")}, &err,
                &leftOpen),
            0)
      << err;
  std::string pkg = ReadWhole(P("P.PKG"));
  std::string damaged = pkg;
  damaged[PACKAGE_HEADER_SIZE + PACKAGE_ENTRY_SIZE] ^= 0x55;  // the first entry's data
  WriteWhole(P("BAD.PKG"), damaged);
  WriteWhole(P("NOT.PKG"), "not a package at all, just some text");
  ASSERT_EQ(Run({"attach", P("stub"), P("P.PKG"), "-o", P("setup")}, &err, &leftOpen), 0) << err;
  std::filesystem::create_directories(P("out/taken"));
  WriteWhole(P("afile"), "x");

  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;  // in stderr
  } cases[] = {
      {{"list", P("NOT.PKG")}, 1, "not a package (bad signature)"},
      {{"list", P("P.PKG"), "NOSUCH.TXT"}, 2, "NOSUCH.TXT: no such entry in the package"},
      {{"test", "--id", "OTHERPRODUC", P("P.PKG")}, 1, "not OTHERPRODUC"},
      {{"test", P("BAD.PKG")}, 1, "CRC mismatch"},
      {{"extract", P("BAD.PKG"), "-d", P("out/x")}, 1, "extraction stops"},
      {{"extract", P("BAD.PKG"), "--keep-going", "-d", P("out/y")}, 1, "1 entry damaged"},
      {{"extract", P("P.PKG"), "-d", P("afile")}, 2, "cannot use as the output folder"},
      {{"extract", P("P.PKG"), "-p", "NOSUCH.TXT"}, 2, "no such entry in the package"},
      {{"extract", P("setup"), "-k", "-d", P("out/x")}, 2, "the file exists (kept, -k)"},
      {{"attach", P("stub"), P("NOT.PKG"), "-o", P("out/s2")}, 2, "not a package"},
      {{"attach", P("setup"), P("P.PKG"), "-o", P("out/s3")}, 2, "already carries a package"},
      {{"attach", P("stub"), P("P.PKG"), "-o", P("out/taken")}, 2, P("out/taken") + ": "},
      {{"create", P("out/taken"), P("in")}, 2, P("out/taken") + ": "},
      {{"create", P("nowhere/N.PKG"), P("in")}, 2, "cannot create a file beside it"},
      // A file that gives more than its size says fails once the package
      // is under way.
      {{"create", P("out/N.PKG"), P("in/A.TXT"), "/proc/self/status"}, 2,
       "the file grew while it was read"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    int status = Run(c.args, &err, &leftOpen);
    EXPECT_EQ(status, c.status) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(leftOpen, 0);
    EXPECT_EQ(DosOpenHandleCount(), 0);
    EXPECT_EQ(DosDriveFolder('A'), "");
    EXPECT_EQ(DosDriveFolder('C'), "");
    EXPECT_EQ(Leftovers("out"), std::vector<std::string>());
  }
}

}  // namespace
