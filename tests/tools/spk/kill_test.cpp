// spk extract killed while it writes a large file over an earlier one: by
// SIGTERM, SIGINT, SIGHUP or SIGKILL, before the file's first byte, halfway
// and just before its last bytes. The earlier file stands whole every time,
// no partial file is left under an entry's name, a signal that can be caught
// takes the part file with it, and the next run removes the one SIGKILL
// leaves and extracts everything.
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

  const struct {
    const char* what;
    long long at;
  } points[] = {{"before its first byte", 0}, {"halfway", kBig / 2}, {"at 99.9%", kBig * 999 / 1000}};
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
    for (const auto& point : points) {
      SCOPED_TRACE(std::string(strsignal(sig)) + ", " + point.what);
      std::filesystem::remove_all(root_ / "out");
      WriteWhole(P("out/BIG.DAT"), earlier);
      // The second file written under the part name is BIG.DAT's.
      KillResult killed = RunAndKillAt(SPK_PROGRAM, {"extract", "-q", "-d", P("out"), P("P.PKG")},
                                       {}, {"~INSPART.TMP", 2, point.at}, sig);
      ASSERT_TRUE(killed.reached && killed.signal == sig) << killed.problem;
      EXPECT_EQ(ReadWhole(P("out/BIG.DAT")), earlier);
      EXPECT_EQ(ReadWhole(P("out/FIRST.TXT")), Str(entries[0].data));
      std::vector<std::string> left = {"BIG.DAT", "FIRST.TXT"};
      if (sig == SIGKILL) left.push_back("~INSPART.TMP");
      EXPECT_EQ(Names("out"), left);

      RunResult again = Spk({"extract", "-q", "-d", P("out"), P("P.PKG")});
      ASSERT_EQ(again.status, 0) << again.err;
      EXPECT_EQ(Names("out"), (std::vector<std::string>{"BIG.DAT", "FIRST.TXT", "LAST.TXT"}));
      EXPECT_TRUE(ReadWhole(P("out/BIG.DAT")) == Str(entries[1].data));
    }
  }
}

}  // namespace
