// A folder of the drive swapped for a link out of the drive, and back, again
// and again while the layer works in it: every call that names a path in that
// folder either works inside the drive or fails cleanly, and nothing outside
// is made, removed, renamed, opened or read. Each call runs with the kernel's
// resolution and with the layer's own walk.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <iterator>
#include <string>
#include <tuple>

#include "support/linkswap.h"
#include "win16/dos/dosfixture.h"

namespace {

constexpr int kRounds = 1000;

// The real folder C:\A, held open so that a round can check and undo what it
// did there wherever the swapping has moved it, and the drive's folder.
struct Inside {
  int aFd = -1;
  int cFd = -1;

  std::string Read(const char* name) const {
    int fd = openat(aFd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return "<missing>";
    char buf[64];
    ssize_t n = read(fd, buf, sizeof buf);
    close(fd);
    return n < 0 ? "<unreadable>" : std::string(buf, static_cast<std::size_t>(n));
  }

  void Write(const char* name, const char* content) const { WriteIn(aFd, name, content); }

  bool InDrive(const char* name) const {
    return faccessat(cFd, name, F_OK, AT_SYMLINK_NOFOLLOW) == 0;
  }

  static void WriteIn(int dirFd, const char* name, const char* content) {
    int fd = openat(dirFd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << name;
    ASSERT_EQ(write(fd, content, std::strlen(content)), static_cast<ssize_t>(std::strlen(content)));
    close(fd);
  }
};

// One call of the layer: runs it once, checks what a call that worked did
// and undoes it; true when the call worked.
struct RaceCall {
  const char* name;
  bool (*round)(const Inside& in);
  bool worksUnraced;  // with the folder left alone, the call works
};

bool ReadAll(const char* path, std::string& content) {
  content.clear();
  int h = dos_open_read(path);
  if (h < 0) return false;
  char buffer[64];
  int n;
  while ((n = dos_read(h, buffer, sizeof buffer)) > 0) content.append(buffer, static_cast<std::size_t>(n));
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(n, 0);
  return true;
}

bool CreateWith(const char* path, const char* content) {
  int h = dos_creat(path);
  if (h < 0) return false;
  unsigned n = static_cast<unsigned>(std::strlen(content));
  EXPECT_EQ(dos_write(h, content, n), static_cast<int>(n));
  EXPECT_EQ(dos_close(h), 0);
  return true;
}

// Writes a file through dos_creat_pending (part name C:\A\PART.TMP) and
// gives it the name path; true when it took the name. A file that failed
// leaves nothing under either name.
bool WritePending(const char* path, const char* content) {
  int h = dos_creat_pending("C:\\A\\PART.TMP");
  if (h < 0) return false;
  unsigned n = static_cast<unsigned>(std::strlen(content));
  EXPECT_EQ(dos_write(h, content, n), static_cast<int>(n));
  return dos_close_pending(h, path) == 0;
}

const RaceCall kCalls[] = {
    {"mkdir",
     [](const Inside& in) {
       if (dos_mkdir("C:\\A\\NEW") != 0) return false;
       EXPECT_EQ(unlinkat(in.aFd, "NEW", AT_REMOVEDIR), 0) << "made, but not in C:\\A";
       return true;
     },
     true},
    {"mkdir_below",
     [](const Inside& in) {
       if (dos_mkdir("C:\\A\\B\\NEW") != 0) return false;
       EXPECT_EQ(unlinkat(in.aFd, "B/NEW", AT_REMOVEDIR), 0) << "made, but not in C:\\A\\B";
       return true;
     },
     true},
    {"unlink",
     [](const Inside& in) {
       if (dos_unlink("C:\\A\\FILE.TXT") != 0) return false;
       EXPECT_EQ(in.Read("FILE.TXT"), "<missing>") << "removed, but not in C:\\A";
       if (in.Read("FILE.TXT") == "<missing>") in.Write("FILE.TXT", "INSIDE");
       return true;
     },
     true},
    {"rename",
     [](const Inside& in) {
       if (dos_rename("C:\\A\\FILE.TXT", "C:\\A\\MOVED.TXT") != 0) return false;
       EXPECT_EQ(renameat(in.aFd, "MOVED.TXT", in.aFd, "FILE.TXT"), 0) << "renamed, but not in C:\\A";
       return true;
     },
     true},
    {"rename_out_of",
     [](const Inside& in) {
       if (dos_rename("C:\\A\\FILE.TXT", "C:\\MOVED.TXT") != 0) return false;
       EXPECT_EQ(renameat(in.cFd, "MOVED.TXT", in.aFd, "FILE.TXT"), 0) << "moved, but not from C:\\A";
       return true;
     },
     true},
    {"rename_into",
     [](const Inside& in) {
       if (dos_rename("C:\\ROOT.TXT", "C:\\A\\ROOT.TXT") != 0) return false;
       EXPECT_EQ(renameat(in.aFd, "ROOT.TXT", in.cFd, "ROOT.TXT"), 0) << "moved, but not into C:\\A";
       return true;
     },
     true},
    {"replace",
     [](const Inside& in) {
       in.Write("PART.TXT", "INSIDE");
       MarkFolderChanged(in.aFd);  // so that the layer sees the new file
       if (dos_replace("C:\\A\\PART.TXT", "C:\\A\\FILE.TXT") != 0) {
         unlinkat(in.aFd, "PART.TXT", 0);
         return false;
       }
       EXPECT_EQ(in.Read("PART.TXT"), "<missing>") << "replaced, but not from C:\\A";
       EXPECT_EQ(in.Read("FILE.TXT"), "INSIDE") << "replaced, but not in C:\\A";
       if (in.Read("FILE.TXT") == "<missing>") in.Write("FILE.TXT", "INSIDE");
       unlinkat(in.aFd, "PART.TXT", 0);
       return true;
     },
     true},
    {"replace_into",
     [](const Inside& in) {
       if (dos_replace("C:\\ROOT.TXT", "C:\\A\\ROOT.TXT") != 0) return false;
       EXPECT_EQ(renameat(in.aFd, "ROOT.TXT", in.cFd, "ROOT.TXT"), 0) << "moved, but not into C:\\A";
       return true;
     },
     true},
    // An existing file replaced from another folder: the names are
    // exchanged across the two folders and the old file removed from the
    // folder the new one came from.
    {"overwrite_in",
     [](const Inside& in) {
       if (dos_replace("C:\\ROOT.TXT", "C:\\A\\FILE.TXT") != 0) return false;
       EXPECT_FALSE(in.InDrive("ROOT.TXT")) << "the old file stays, or not moved from C:\\";
       EXPECT_EQ(in.Read("FILE.TXT"), "ROOT") << "replaced, but not in C:\\A";
       EXPECT_EQ(renameat(in.aFd, "FILE.TXT", in.cFd, "ROOT.TXT"), 0);
       in.Write("FILE.TXT", "INSIDE");
       return true;
     },
     true},
    {"overwrite_out",
     [](const Inside& in) {
       if (dos_replace("C:\\A\\FILE.TXT", "C:\\ROOT.TXT") != 0) return false;
       EXPECT_EQ(in.Read("FILE.TXT"), "<missing>") << "the old file stays, or not moved from C:\\A";
       EXPECT_EQ(renameat(in.cFd, "ROOT.TXT", in.aFd, "FILE.TXT"), 0) << "replaced, but not in C:\\";
       Inside::WriteIn(in.cFd, "ROOT.TXT", "ROOT");
       return true;
     },
     true},
    {"creat_new",
     [](const Inside& in) {
       if (!CreateWith("C:\\A\\NEW.TXT", "NEW")) return false;
       EXPECT_EQ(in.Read("NEW.TXT"), "NEW") << "created, but not in C:\\A";
       unlinkat(in.aFd, "NEW.TXT", 0);
       return true;
     },
     true},
    {"creat_replace",
     [](const Inside& in) {
       if (!CreateWith("C:\\A\\FILE.TXT", "INSIDE")) return false;
       EXPECT_EQ(in.Read("FILE.TXT"), "INSIDE") << "replaced, but not in C:\\A";
       if (in.Read("FILE.TXT") == "<missing>") in.Write("FILE.TXT", "INSIDE");
       return true;
     },
     true},
    // A new file that takes its name when complete: made without a name in
    // C:\A (or under its part name there) and linked or exchanged into it.
    {"pending_new",
     [](const Inside& in) {
       if (!WritePending("C:\\A\\NEW.TXT", "NEW")) return false;
       EXPECT_EQ(in.Read("NEW.TXT"), "NEW") << "named, but not in C:\\A";
       EXPECT_EQ(in.Read("PART.TMP"), "<missing>");
       unlinkat(in.aFd, "NEW.TXT", 0);
       return true;
     },
     true},
    {"pending_swap",
     [](const Inside& in) {
       if (!WritePending("C:\\A\\FILE.TXT", "INSIDE")) return false;
       EXPECT_EQ(in.Read("FILE.TXT"), "INSIDE") << "replaced, but not in C:\\A";
       EXPECT_EQ(in.Read("PART.TMP"), "<missing>");
       if (in.Read("FILE.TXT") == "<missing>") in.Write("FILE.TXT", "INSIDE");
       return true;
     },
     true},
    {"open_read",
     [](const Inside&) {
       std::string content;
       if (!ReadAll("C:\\A\\FILE.TXT", content)) return false;
       EXPECT_EQ(content, "INSIDE");
       return true;
     },
     true},
    {"open_outside",
     [](const Inside&) {
       std::string content;
       return ReadAll("C:\\A\\ONLYOUT.TXT", content);
     },
     false},
    {"attr_outside",
     [](const Inside&) {
       unsigned attributes = 0;
       return dos_getfileattr("C:\\A\\ONLYOUT.TXT", &attributes) == 0;
     },
     false},
    {"getfileinfo",
     [](const Inside& in) {
       unsigned attributes = 0;
       DosFileId id{};
       if (dos_getfileinfo("C:\\A\\FILE.TXT", &attributes, &id) != 0) return false;
       struct stat st {};
       EXPECT_EQ(fstatat(in.aFd, "FILE.TXT", &st, AT_SYMLINK_NOFOLLOW), 0);
       EXPECT_EQ(id.file, static_cast<unsigned long long>(st.st_ino)) << "the identity of another file";
       return true;
     },
     true},
    {"fileinfo_out",
     [](const Inside&) {
       unsigned attributes = 0;
       DosFileId id{};
       return dos_getfileinfo("C:\\A\\ONLYOUT.TXT", &attributes, &id) == 0;
     },
     false},
    {"file_id",
     [](const Inside& in) {
       DosFileId id{};
       if (dos_file_id("C:\\A\\FILE.TXT", &id) != 0) return false;
       struct stat st {};
       EXPECT_EQ(fstatat(in.aFd, "FILE.TXT", &st, AT_SYMLINK_NOFOLLOW), 0);
       EXPECT_EQ(id.file, static_cast<unsigned long long>(st.st_ino)) << "the identity of another file";
       return true;
     },
     true},
    {"chdir",
     [](const Inside&) {
       if (dos_chdir("C:\\A\\B") != 0) return false;
       char cwd[DOS_MAX_PATH];
       EXPECT_STREQ(dos_getcwd(cwd, sizeof cwd), "C:\\A\\B");
       EXPECT_EQ(dos_chdir("C:\\"), 0);
       return true;
     },
     true},
    {"chdir_outside",
     [](const Inside&) {
       bool entered = dos_chdir("C:\\A\\ONLYOUT") == 0;
       dos_chdir("C:\\");
       return entered;
     },
     false},
};

class SwappedFolder : public DosTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    DosUseKernelResolution(std::get<1>(GetParam()));
    ASSERT_EQ(mkdir(InC("A").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(InC("A/B").c_str(), 0755), 0);
    WriteHost(InC("A/FILE.TXT"), "INSIDE");
    WriteHost(InC("ROOT.TXT"), "ROOT");
    ASSERT_EQ(symlink(outside_.c_str(), InC("SWAP").c_str()), 0);
    // The outside folder holds the same names, and some of its own.
    WriteHost(Outside("FILE.TXT"), "OUTSIDE");
    ASSERT_EQ(mkdir(Outside("B").c_str(), 0755), 0);
    WriteHost(Outside("B/FILE.TXT"), "OUTSIDE");
    ASSERT_EQ(mkdir(Outside("ONLYOUT").c_str(), 0755), 0);
    WriteHost(Outside("ONLYOUT.TXT"), "OUTSIDE");
    WriteHost(Outside("CANARY.TXT"), "CANARY");
    in_.aFd = open(InC("A").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    in_.cFd = open(driveC_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(in_.aFd, 0);
    ASSERT_GE(in_.cFd, 0);
  }

  void TearDown() override {
    if (in_.aFd >= 0) close(in_.aFd);
    if (in_.cFd >= 0) close(in_.cFd);
    DosUseKernelResolution(true);
    DosTest::TearDown();
  }

  Inside in_;
};

TEST_P(SwappedFolder, StayInTheDrive) {
  const RaceCall& call = kCalls[std::get<0>(GetParam())];
  std::string outsideBefore = HostTreeRecord(outside_);
  std::string insideBefore = HostTreeRecord(InC("A"));
  int descriptors = OpenDescriptorCount();
  LinkSwapper swapper(InC("A"), InC("SWAP"));
  swapper.Start();
  swapper.WaitForSwaps();
  int worked = 0;
  for (int round = 0; round < kRounds && !HasFailure(); ++round) {
    if (call.round(in_)) {
      ++worked;
      MarkFolderChanged(in_.aFd);  // so that the layer sees the round undone
    } else {
      int code = dos_lasterror();
      EXPECT_TRUE(code == DOSERR_PATH_NOT_FOUND || code == DOSERR_FILE_NOT_FOUND ||
                  code == DOSERR_ACCESS_DENIED)
          << "round " << round << ": DOS error " << code;
    }
    if (!call.worksUnraced) {
      EXPECT_EQ(worked, 0) << "round " << round << " found a name only outside";
    }
  }
  swapper.Stop();
  EXPECT_EQ(swapper.Failed(), 0);
  EXPECT_EQ(HostTreeRecord(outside_), outsideBefore) << "the folder outside the drive changed";
  EXPECT_EQ(HostTreeRecord(InC("A")), insideBefore);
  EXPECT_EQ(OpenDescriptorCount(), descriptors) << "descriptors left open";
  // Left alone, the folder serves the call as usual.
  MarkFolderChanged(InC("A"));
  MarkFolderChanged(driveC_);
  EXPECT_EQ(call.round(in_), call.worksUnraced) << "DOS error " << dos_lasterror();
  EXPECT_EQ(HostTreeRecord(InC("A")), insideBefore);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
  return std::string(kCalls[std::get<0>(info.param)].name) +
         (std::get<1>(info.param) ? "_kernel" : "_walk");
}

INSTANTIATE_TEST_SUITE_P(Calls, SwappedFolder,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kCalls))),
                                            ::testing::Bool()),
                         CaseName);

}  // namespace
