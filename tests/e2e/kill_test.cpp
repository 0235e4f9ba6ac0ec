// The installer killed while it writes a large file over an earlier one in
// the destination: by SIGTERM, SIGINT, SIGHUP or SIGKILL, before the file's
// first byte, halfway, just before its last bytes, and at each step that
// gives the finished file its name; with a file without a name and, as on a
// file system that keeps none, with the part file. The earlier file stands
// whole until the new one takes its name and no partial file is left under
// an entry's name; a file without a name leaves nothing, and the part file
// a killed run leaves is removed by the next run, which installs
// everything.
#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e.h"
#include "support/killrun.h"

namespace {

const std::string kPrompt = "wait \"Marlin Notepad 2.1 - Installation\"\n";
const std::string kFinish = "wait-text \"The installation finished.\" 60\nkey RETURN\n";

class KilledInstall : public InstallerRun {};

std::string Pattern(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  std::uint32_t x = seed * 2654435761u + 1;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

TEST_F(KilledInstall, LeavesTheEarlierFileWhole) {
  constexpr std::size_t kBig = 3 << 20;
  // The program alone reads the separate package MARLN.PKG beside it.
  Place(E2E_PROGRAM);
  const std::string first = Pattern(4000, 1), big = Pattern(kBig, 2), last = Pattern(2000, 3);
  WriteWhole(root_ / "files/FIRST.TXT", first);
  WriteWhole(root_ / "files/BIG.DAT", big);
  WriteWhole(root_ / "files/LAST.TXT", last);
  RunResult made = RunProgram(SPK_PROGRAM,
                              {"create", "--id", "VANTROQ4826", P("inst/MARLN.PKG"),
                               P("files/FIRST.TXT"), P("files/BIG.DAT"), P("files/LAST.TXT")},
                              scratch_);
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string earlier = "the earlier BIG.DAT, which must survive";

  for (bool unnamed : {true, false}) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
      for (const KillStep& p : KillSteps("MARLIN", static_cast<long long>(kBig))) {
        if (p.unnamedOnly && !unnamed) continue;
        SCOPED_TRACE(std::string(unnamed ? "no name, " : "part file, ") + strsignal(sig) + ", " + p.what);
        std::filesystem::remove_all(root_ / "c");
        WriteWhole(C("APPS/MARLIN/BIG.DAT"), earlier);
        KillResult killed =
            RunAndKillAt((root_ / "inst/SETUP").string(), {},
                         Environment(kPrompt + "key RETURN\n" + kFinish), KillPointOf(p, unnamed), sig);
        ASSERT_TRUE(killed.reached && killed.signal == sig) << killed.problem;
        EXPECT_TRUE(ReadWhole(C("APPS/MARLIN/BIG.DAT")) == (p.replaced ? big : earlier));
        EXPECT_EQ(ReadWhole(C("APPS/MARLIN/FIRST.TXT")), first);
        // The environment ends the installer without a word to it: a part
        // file stays, for the next run to remove; a file without a name
        // leaves nothing.
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(C("APPS/MARLIN")))
          left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        std::vector<std::string> expected = {"BIG.DAT", "FIRST.TXT"};
        if (LeavesPartFile(p, unnamed)) expected.push_back("~INSPART.TMP");
        EXPECT_EQ(left, expected);

        RunResult again = Run(kPrompt + "key RETURN\n" + kFinish);
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_TRUE(ReadWhole(C("APPS/MARLIN/BIG.DAT")) == big);
        EXPECT_EQ(ReadWhole(C("APPS/MARLIN/LAST.TXT")), last);
        EXPECT_FALSE(std::filesystem::exists(C("APPS/MARLIN/~INSPART.TMP")));
      }
    }
  }
}

}  // namespace
