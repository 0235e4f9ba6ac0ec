// spk under the host's resource limits, in real child processes: with few
// file descriptors a mode fails with a message that says so, and with
// little address space it ends with a message and exit status 1, never by
// an abort.
#include <signal.h>

#include <cctype>

#include "package/pkgbuild.h"
#include "spkrun.h"
#include "support/sanitizer.h"

namespace {

std::vector<unsigned char> Text(const char* s) {
  return std::vector<unsigned char>(s, s + std::strlen(s));
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

class SpkLimits : public SpkFixture {
 protected:
  void SetUp() override {
    SpkFixture::SetUp();
    std::vector<unsigned char> pkg =
        BuildPackage({{"A.TXT", Text("alpha")}, {"B.TXT", Text("bravo")}, {"C.TXT", Text("charlie")}});
    WriteWhole(P("P.PKG"), std::string(pkg.begin(), pkg.end()));
    WriteWhole(P("src/ONE.TXT"), "one");
    WriteWhole(P("src/TWO.TXT"), "two");
  }
  RunResult SpkLimited(const std::vector<std::string>& args, const ChildLimits& lim) {
    return RunLimited(SPK_PROGRAM, args, scratch_, {{"SOURCE_DATE_EPOCH", std::nullopt}}, lim);
  }
};

// Each mode, from a descriptor limit too small to open anything beyond the
// standard streams upwards: every run either succeeds or fails with exit
// status 2 and a message that says too many files are open (never that a
// folder cannot be read or a drive not mounted, without the reason), and
// every mode meets the limit at least once.
TEST_F(SpkLimits, FewFileDescriptorsAreNamedAsTheCause) {
  const std::vector<std::vector<std::string>> modes = {
      {"list", P("P.PKG")},
      {"test", P("P.PKG")},
      {"extract", P("P.PKG"), "-d", P("out")},
      {"create", P("Q.PKG"), P("src")},
  };
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode[0]);
    int failures = 0;
    for (rlim_t n = 4; n <= 12; ++n) {
      std::filesystem::remove_all(P("out"));
      RunResult r = SpkLimited(mode, {{{RLIMIT_NOFILE, n}}});
      SCOPED_TRACE("descriptors " + std::to_string(n) + ": " + r.err);
      ASSERT_EQ(r.signal, 0);
      if (r.status == 0) continue;
      ++failures;
      EXPECT_EQ(r.status, 2);
      std::string err = Lower(r.err);
      EXPECT_TRUE(err.find("too many files are open") != std::string::npos ||
                  err.find("too many open files") != std::string::npos);
      EXPECT_EQ(err.find("cannot be read"), std::string::npos);
      EXPECT_EQ(err.find("cannot mount as a drive\n"), std::string::npos);
    }
    EXPECT_GT(failures, 0) << "the smallest limit lets nothing be opened";
  }
}

// With too little address space for what a mode needs, spk says that memory
// ran out and exits with status 2, as for other errors of the run; it is
// never aborted (no SIGABRT, no core). A sanitizer's shadow memory needs
// more address space than any such limit leaves, so these runs are left to
// the plain build.
TEST_F(SpkLimits, LittleAddressSpaceEndsWithAMessageAndStatus2) {
  INS_SKIP_ADDRESS_LIMITS_UNDER_SANITIZER();
  // A package whose table and names need more than the smaller limits leave.
  std::vector<TestEntry> many;
  for (int i = 0; i < 3000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.TXT", i);
    many.push_back({name, Text("x")});
    WriteWhole(P("many/" + std::string(name)), "x");
  }
  std::vector<unsigned char> pkg = BuildPackage(many);
  WriteWhole(P("MANY.PKG"), std::string(pkg.begin(), pkg.end()));
  const std::vector<std::vector<std::string>> modes = {
      {"list", P("MANY.PKG")},
      {"test", P("MANY.PKG")},
      {"extract", P("MANY.PKG"), "-d", P("out")},
      {"create", P("M2.PKG"), P("many")},
  };
  int outOfMemory = 0;
  for (const auto& mode : modes) {
    for (rlim_t kb = 4096; kb <= 12288; kb += 512) {
      std::filesystem::remove_all(P("out"));
      RunResult r = SpkLimited(mode, {{{RLIMIT_AS, kb << 10}}});
      SCOPED_TRACE(mode[0] + " in " + std::to_string(kb) + " KB: status " + std::to_string(r.status) +
                   ": " + r.err);
      EXPECT_EQ(r.signal, 0);
      EXPECT_EQ(r.err.find("terminate called"), std::string::npos);
      if (r.status == 0 || r.status == 127) continue;  // enough, or too little to load at all
      EXPECT_EQ(r.status, 2);
      if (r.err.find("out of memory") != std::string::npos) ++outOfMemory;
    }
  }
  EXPECT_GT(outOfMemory, 0) << "some limit lets spk start and then runs out";
}

}  // namespace
