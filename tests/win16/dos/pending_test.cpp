// New files that take their name only when complete (dos_creat_pending and
// dos_close_pending), made without a name (linked from the descriptor, or
// by its /proc name as older kernels want) and, as on a file system that
// keeps none, under the part name: no name shows the file before it is
// complete, it then replaces what stood under its name as dos_replace does,
// a file dropped leaves nothing, and a name that cannot be replaced keeps
// what it holds.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "win16/dos/dosfixture.h"

namespace {

// How the file system and the kernel keep a file without a name.
enum class Keeping { Unnamed, UnnamedLinkedByProc, PartName };

class DosPending : public DosTest, public ::testing::WithParamInterface<Keeping> {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    DosSimulateNoUnnamedFiles(GetParam() == Keeping::PartName);
    DosSimulateOldLinkat(GetParam() == Keeping::UnnamedLinkedByProc);
  }
  void TearDown() override {
    DosSimulateNoUnnamedFiles(false);
    DosSimulateOldLinkat(false);
    DosTest::TearDown();
  }

  bool Unnamed() const { return GetParam() != Keeping::PartName; }

  // The host names in a folder of drive C:, sorted.
  std::vector<std::string> NamesIn(const std::string& rel) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(InC(rel)))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Makes a pending file with content; the handle, or -1.
  static int Pending(const char* part, const std::string& content) {
    int h = dos_creat_pending(part);
    if (h >= 0) {
      EXPECT_EQ(dos_write(h, content.data(), static_cast<unsigned>(content.size())),
                static_cast<int>(content.size()));
    }
    return h;
  }
};

TEST_P(DosPending, NamedOnlyWhenComplete) {
  WriteHost(InC("old.txt"), "old");
  ASSERT_EQ(link(InC("old.txt").c_str(), Outside("oldlink.txt").c_str()), 0);
  WriteHost(InC("target.txt"), "target");
  ASSERT_EQ(symlink("target.txt", InC("SOFT.TXT").c_str()), 0);
  ASSERT_EQ(mkdir(InC("SUB").c_str(), 0755), 0);
  struct Row {
    const char* part;
    const char* to;
    const char* hostAfter;  // the host file that holds the new content
  } const rows[] = {
      {"C:\\~PART.TMP", "C:\\FRESH.TXT", "FRESH.TXT"},
      {"C:\\~PART.TMP", "C:\\OLD.TXT", "old.txt"},  // its host spelling stays
      {"C:\\~PART.TMP", "C:\\SOFT.TXT", "SOFT.TXT"},  // the link is replaced, not its target
      {"C:\\SUB\\~PART.TMP", "C:\\SUB\\NEW.TXT", "SUB/NEW.TXT"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.to);
    std::string content;
    ReadDos(row.to, content);  // the layer has looked into the folder before
    std::string folder = std::filesystem::path(row.hostAfter).parent_path().string();
    std::vector<std::string> before = NamesIn(folder);
    int h = Pending(row.part, "new");
    ASSERT_GE(h, 0) << dos_lasterror();
    // Dated before its close, as an extraction dates it: the date stays.
    EXPECT_EQ(dos_setftime(h, dos_pack_date(1994, 5, 6), dos_pack_time(7, 8, 10)), 0u);
    // Until the close no name shows it; the part file where there is no other way.
    std::vector<std::string> during = before;
    if (!Unnamed()) {
      during.push_back("~PART.TMP");
      std::sort(during.begin(), during.end());
    }
    EXPECT_EQ(NamesIn(folder), during);
    EXPECT_EQ(dos_close_pending(h, row.to), 0) << dos_lasterror();
    std::vector<std::string> after = before;
    std::string named = std::filesystem::path(row.hostAfter).filename().string();
    if (std::find(after.begin(), after.end(), named) == after.end()) after.push_back(named);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(NamesIn(folder), after);
    ASSERT_TRUE(ReadDos(row.to, content)) << dos_lasterror();
    EXPECT_EQ(content, "new");
    EXPECT_EQ(ReadHost(InC(row.hostAfter)), "new");
    int r = dos_open_read(row.to);
    unsigned date = 0, time = 0;
    EXPECT_EQ(dos_getftime(r, &date, &time), 0u);
    EXPECT_EQ(date, dos_pack_date(1994, 5, 6));
    EXPECT_EQ(time, dos_pack_time(7, 8, 10));
    dos_close(r);
    unsigned a = 0;
    EXPECT_EQ(dos_getfileattr(row.to, &a), 0u);
    EXPECT_EQ(a, unsigned(DOS_ATTR_ARCHIVE));
  }
  EXPECT_EQ(ReadHost(Outside("oldlink.txt")), "old") << "another name of the old file keeps it";
  EXPECT_EQ(ReadHost(InC("target.txt")), "target");
  struct stat st {};
  ASSERT_EQ(lstat(InC("SOFT.TXT").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_P(DosPending, AFileDroppedLeavesNothing) {
  WriteHost(InC("OLD.TXT"), "old");
  std::vector<std::string> before = NamesIn("");
  int h = Pending("C:\\~PART.TMP", "new");
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_close_pending(h, nullptr), 0);
  EXPECT_EQ(NamesIn(""), before);
  EXPECT_EQ(ReadHost(InC("OLD.TXT")), "old");
  std::string content;
  EXPECT_FALSE(ReadDos("C:\\~PART.TMP", content));
  // A handle that is no pending file's is refused, and stays open.
  int plain = dos_creat("C:\\PLAIN.TXT");
  EXPECT_EQ(dos_close_pending(plain, "C:\\X.TXT"), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_INVALID_HANDLE);
  EXPECT_EQ(dos_close(plain), 0);
  EXPECT_EQ(dos_close_pending(h, nullptr), -1) << "closed already";
}

TEST_P(DosPending, AFixedNameKeepsWhatItHolds) {
  WriteHost(InC("RO.TXT"), "keep me");
  ASSERT_EQ(chmod(InC("RO.TXT").c_str(), 0444), 0);
  ASSERT_EQ(mkdir(InC("DIR").c_str(), 0755), 0);
  ASSERT_EQ(symlink(Outside("victim").c_str(), InC("OUT.TXT").c_str()), 0);
  struct Row {
    const char* to;
    int error;
  } const refused[] = {
      {"C:\\RO.TXT", DOSERR_ACCESS_DENIED},   // read-only: it stays
      {"C:\\DIR", DOSERR_ACCESS_DENIED},
      {"C:\\OUT.TXT", DOSERR_ACCESS_DENIED},  // a link that leaves the drive
      {"C:\\NUL.TXT", DOSERR_ACCESS_DENIED},
      {"C:\\A.B.C", DOSERR_INVALID_NAME},
      {"C:\\NODIR\\X", DOSERR_PATH_NOT_FOUND},
      {"A:\\NEW.TXT", DOSERR_ACCESS_DENIED},  // another drive
  };
  std::vector<std::string> before = NamesIn("");
  for (const Row& row : refused) {
    SCOPED_TRACE(row.to);
    int h = Pending("C:\\~PART.TMP", "new");
    ASSERT_GE(h, 0);
    EXPECT_EQ(dos_close_pending(h, row.to), -1);
    EXPECT_EQ(dos_lasterror(), row.error);
    EXPECT_EQ(NamesIn(""), before) << "the file is gone, the names as they were";
  }
  EXPECT_EQ(ReadHost(InC("RO.TXT")), "keep me");
  EXPECT_FALSE(HostExists(Outside("victim")));
  EXPECT_FALSE(HostExists(InA("NEW.TXT")));
  // A part name that is no valid name, or a folder that is not there.
  EXPECT_EQ(dos_creat_pending("C:\\NODIR\\~PART.TMP"), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_PATH_NOT_FOUND);
  EXPECT_EQ(dos_creat_pending("C:\\CON"), -1);
  EXPECT_EQ(dos_lasterror(), DOSERR_ACCESS_DENIED);
}

// Another program at work in the folder while the file is written: a name
// that appeared meanwhile is replaced as an existing one (also when the
// folder's time does not tell, and only the link finds the name taken), one
// made read-only meanwhile is kept, a name that went meanwhile is taken as a
// free one, and a part name another program took meanwhile is its own and
// stays (the file is then not complete).
TEST_P(DosPending, NamesTakenMeanwhile) {
  struct Row {
    const char* what;
    const char* hostName;     // made by the other program while the file is written
    bool removes;             // ... or there before, and removed by it meanwhile
    bool readOnly;
    int result;               // of dos_close_pending
    const char* contentAfter;  // what the host name then holds
    bool unseen;               // the folder's time is put back after the change
  } const rows[] = {
      {"the name appeared", "NEW.TXT", false, false, 0, "new", false},
      {"the name appeared unseen", "NEW.TXT", false, false, 0, "new", true},
      {"the name appeared read-only", "NEW.TXT", false, true, -1, "other", false},
      {"the name went", "NEW.TXT", true, false, 0, "new", false},
      {"the part name was taken", "~PART.TMP", false, false, DOS_PENDING_INCOMPLETE, "other", false},
  };
  // An hour ago: a folder time the layer trusts at once.
  struct timespec past[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each case in a folder of its own.
    std::string dir = "R" + std::to_string(n++);
    ASSERT_EQ(mkdir(InC(dir).c_str(), 0755), 0);
    std::string dos = "C:\\" + dir + "\\";
    std::string partPath = dos + "~PART.TMP", to = dos + "NEW.TXT";
    // The part name matters when the name is to replace a file.
    bool part = std::string(row.hostName) == "~PART.TMP";
    if (part || row.removes) WriteHost(InC(dir + "/NEW.TXT"), "old");
    ASSERT_EQ(utimensat(AT_FDCWD, InC(dir).c_str(), past, 0), 0);
    unsigned attributes = 0;
    dos_getfileattr(to.c_str(), &attributes);  // the layer looks at the folder first
    int h = Pending(partPath.c_str(), "new");
    ASSERT_GE(h, 0);
    if (part && !Unnamed()) {
      ASSERT_EQ(unlink(InC(dir + "/~PART.TMP").c_str()), 0);
    }
    if (row.removes) {
      ASSERT_EQ(unlink(InC(dir + "/" + row.hostName).c_str()), 0);
    } else {
      WriteHost(InC(dir + "/" + row.hostName), "other");
    }
    if (row.readOnly) {
      ASSERT_EQ(chmod(InC(dir + "/" + row.hostName).c_str(), 0444), 0);
    }
    if (row.unseen) {
      ASSERT_EQ(utimensat(AT_FDCWD, InC(dir).c_str(), past, 0), 0);
    }
    EXPECT_EQ(dos_close_pending(h, to.c_str()), row.result);
    EXPECT_EQ(ReadHost(InC(dir + "/" + row.hostName)), row.contentAfter);
    if (part) {
      EXPECT_EQ(ReadHost(InC(dir + "/NEW.TXT")), "old");
    }
    if (!part) {
      EXPECT_FALSE(HostExists(InC(dir + "/~PART.TMP")));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DosPending,
                         ::testing::Values(Keeping::Unnamed, Keeping::UnnamedLinkedByProc,
                                           Keeping::PartName),
                         [](const ::testing::TestParamInfo<Keeping>& info) {
                           switch (info.param) {
                             case Keeping::Unnamed:
                               return std::string("Unnamed");
                             case Keeping::UnnamedLinkedByProc:
                               return std::string("ByProc");
                             default:
                               return std::string("Named");
                           }
                         });

}  // namespace
