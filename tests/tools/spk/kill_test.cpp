// spk extract killed while it writes a large file over an earlier one: by
// SIGTERM, SIGINT, SIGHUP or SIGKILL, before the file's first byte, halfway,
// just before its last bytes, and at each step that gives the finished file
// its name; with a file without a name and, as on a file system that keeps
// none, with the part file. The earlier file stands whole until the new one
// takes its name, no partial file is left under an entry's name, a file
// without a name leaves nothing, a signal that can be caught takes the part
// file with it, and the next run removes the one SIGKILL leaves and
// extracts everything.
#include <signal.h>

#include <string>
#include <vector>

#include "package/pkgbuild.h"
#include "spkrun.h"
#include "support/killrun.h"

namespace {

class Kill : public SpkFixture {};

std::string Str(const std::vector<unsigned char>& v) { return std::string(v.begin(), v.end()); }

TEST_F(Kill, AKilledExtractionLeavesTheEarlierFileWhole) {
  constexpr long long kBig = 4 << 20;
  std::vector<TestEntry> entries(3);
  entries[0].name = "FIRST.TXT";
  entries[0].data = TestBytes(5000, 1);
  entries[1].name = "BIG.DAT";
  entries[1].data = TestBytes(kBig, 2);
  entries[2].name = "LAST.TXT";
  entries[2].data = TestBytes(3000, 3);
  WriteWhole(P("P.PKG"), Str(BuildPackage(entries)));
  const std::string earlier = "the earlier BIG.DAT, which must survive";

  for (bool unnamed : {true, false}) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
      for (const KillStep& p : KillSteps("out", kBig)) {
        if (p.unnamedOnly && !unnamed) continue;
        SCOPED_TRACE(std::string(unnamed ? "no name, " : "part file, ") + strsignal(sig) + ", " + p.what);
        std::filesystem::remove_all(root_ / "out");
        WriteWhole(P("out/BIG.DAT"), earlier);
        KillResult killed = RunAndKillAt(SPK_PROGRAM, {"extract", "-q", "-d", P("out"), P("P.PKG")},
                                         {}, KillPointOf(p, unnamed), sig);
        ASSERT_TRUE(killed.reached && killed.signal == sig) << killed.problem;
        EXPECT_TRUE(ReadWhole(P("out/BIG.DAT")) == (p.replaced ? Str(entries[1].data) : earlier));
        EXPECT_EQ(ReadWhole(P("out/FIRST.TXT")), Str(entries[0].data));
        std::vector<std::string> left = {"BIG.DAT", "FIRST.TXT"};
        // spk removes its part file on the other signals.
        if (sig == SIGKILL && LeavesPartFile(p, unnamed)) left.push_back("~INSPART.TMP");
        EXPECT_EQ(Names("out"), left);

        RunResult again = Spk({"extract", "-q", "-d", P("out"), P("P.PKG")});
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(Names("out"), (std::vector<std::string>{"BIG.DAT", "FIRST.TXT", "LAST.TXT"}));
        EXPECT_TRUE(ReadWhole(P("out/BIG.DAT")) == Str(entries[1].data));
      }
    }
  }
}

}  // namespace
