#include "package/extract.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "package/crc32.h"
#include "package/outputs.h"
#include "pkgbuild.h"
#include "support/dosfixture.h"

namespace {

// A copy of one callback's arguments; the name is held as a string so that it outlives the
// caller's buffer.
struct ProgressCall {
  std::string name;
  std::uint16_t index;
  std::uint16_t count;
  std::uint32_t user;
};

// Points at the running fixture's calls_ between SetUp and TearDown and is null otherwise, so
// RecordProgress may run only inside an ExtractTest.
std::vector<ProgressCall>* g_calls = nullptr;

std::uint16_t RecordProgress(const char* name, std::uint16_t index, std::uint16_t count,
                             std::uint32_t user) {
  g_calls->push_back({name, index, count, user});
  return 0;
}

class ExtractTest : public DosFixture {
 protected:
  // The base fixture comes first because Host and the DOS calls rely on it. Making C:\DEST current
  // matters because the tests pass an empty output prefix, which puts the files in the current
  // directory.
  void SetUp() override {
    DosFixture::SetUp();
    g_calls = &calls_;
    std::filesystem::create_directories(Host("c/DEST"));
    ASSERT_EQ(dos_chdir("C:\\DEST"), 0);
  }
  void TearDown() override {
    g_calls = nullptr;
    DosFixture::TearDown();
  }

  // Writes the package as A:\SETUP.PKG and extracts it into C:\DEST.
  int Extract(const std::vector<unsigned char>& bytes, std::string path = "A:\\SETUP.PKG",
              long offset = 0) {
    // Writing the package anew on each call lets one test extract several packages in turn.
    WriteHost("a/SETUP.PKG", bytes);
    int h = dos_open_read("A:\\SETUP.PKG");
    // EXPECT with an explicit return is used because a gtest ASSERT may only stand in a function
    // returning void.
    EXPECT_GE(h, 0);
    if (h < 0) return -1;
    // Extraction starts at the handle's position, so the offset is applied here and not passed on.
    dos_lseek(h, offset, DOS_SEEK_SET);
    // ExtractPackage upper-cases the path in its buffer, so it gets a writable member that the
    // test can look at afterwards.
    path_ = path;
    int r = ExtractPackage(h, productId_, path_.data(), "", RecordProgress, 0xC0FFEEu);
    dos_close(h);
    return r;
  }

  // Runs body once as on a file system that keeps files without a name and
  // once as on one that keeps none (each file then written under the part
  // name), in an empty C:\\DEST each time.
  template <typename Body>
  void InBothKeepings(Body body) {
    for (bool unnamed : {true, false}) {
      SCOPED_TRACE(unnamed ? "files without a name" : "files under the part name");
      std::filesystem::remove_all(Host("c/DEST"));
      std::filesystem::create_directories(Host("c/DEST"));
      calls_.clear();
      DosSimulateNoUnnamedFiles(!unnamed);
      body();
      DosSimulateNoUnnamedFiles(false);
    }
  }

  // The names in C:\\DEST, sorted.
  std::vector<std::string> DestNames() const {
    std::vector<std::string> names;
    for (auto& p : std::filesystem::directory_iterator(Host("c/DEST")))
      names.push_back(p.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<ProgressCall> calls_;
  std::string path_;
  // Eleven characters long, and the identifier BuildPackage uses when it is given none. Tests
  // change it before calling Extract.
  const char* productId_ = "VANTROQ4826";
};

TEST_F(ExtractTest, EveryEntryIsWrittenWithItsDataAndDate) {
  std::vector<TestEntry> entries(3);
  entries[0].name = "EMPTY.TXT";
  entries[1].name = "ONE.BIN";
  entries[1].data = TestBytes(1, 2);
  // The time packs hours from bit 11, minutes from bit 5 and seconds halved in the low five bits,
  // so 29 means 58 seconds and the word is 0xBF7D.
  entries[1].time = (23 << 11) | (59 << 5) | 29;  // 23:59:58
  // The date packs years since 1980 from bit 9, the month from bit 5 and the day below, so 27
  // means 2007 and the word is 0x365C.
  entries[1].date = (27 << 9) | (2 << 5) | 28;    // 2007-02-28
  entries[2].name = "README";
  entries[2].data = TestBytes(5000, 3);
  ASSERT_EQ(Extract(BuildPackage(entries)), PKG_OK);

  // EMPTY.TXT goes through the same checks, so an entry without data must still make a file and
  // date it.
  for (const TestEntry& e : entries) {
    ASSERT_TRUE(HostExists("c/DEST/" + e.name)) << e.name;
    EXPECT_EQ(ReadHost("c/DEST/" + e.name), e.data) << e.name;
    int h = dos_open_read(("C:\\DEST\\" + e.name).c_str());
    ASSERT_GE(h, 0);
    unsigned date = 0, time = 0;
    EXPECT_EQ(dos_getftime(h, &date, &time), 0u);
    EXPECT_EQ(date, e.date) << e.name;
    EXPECT_EQ(time, e.time) << e.name;
    dos_close(h);
  }
  ASSERT_EQ(calls_.size(), 3u);
  for (std::uint16_t i = 0; i < 3; ++i) {
    EXPECT_EQ(calls_[i].name, entries[i].name);
    // The index counts from 0, while count is the number of entries.
    EXPECT_EQ(calls_[i].index, i);
    EXPECT_EQ(calls_[i].count, 3);
    EXPECT_EQ(calls_[i].user, 0xC0FFEEu);
  }
}

TEST_F(ExtractTest, DataAcrossChunkBoundariesIsCopiedWhole) {
  std::vector<TestEntry> entries;
  // The sizes sit around the 30000-byte chunk: just under one, exactly one, one byte over, exactly
  // two, and five chunks plus one byte.
  for (std::size_t size : {29999u, 30000u, 30001u, 60000u, 150001u}) {
    TestEntry e;
    e.name = "F" + std::to_string(size) + ".DAT";
    // Using the size as seed gives each file its own content, so data that ended up in the wrong
    // file would show.
    e.data = TestBytes(size, static_cast<unsigned>(size));
    entries.push_back(e);
  }
  ASSERT_EQ(Extract(BuildPackage(entries)), PKG_OK);
  for (const TestEntry& e : entries) EXPECT_EQ(ReadHost("c/DEST/" + e.name), e.data) << e.name;
}

// The installer's loop over a source that hands out odd-sized blocks: every
// file whole, and the package's position in step for every entry after.
TEST_F(ExtractTest, FilesComeOutWholeFromOddSizedReads) {
  std::vector<TestEntry> entries;
  for (std::size_t size : {0u, 1u, 30u, 29999u, 30000u, 30001u, 150001u}) {
    TestEntry e;
    e.name = "F" + std::to_string(size) + ".DAT";
    e.data = TestBytes(size, static_cast<unsigned>(size) + 3);
    entries.push_back(e);
  }
  std::vector<unsigned char> bytes = BuildPackage(entries);
  MemorySource source;
  MemorySourceInit(&source, bytes.data(), static_cast<long>(bytes.size()));
  // Reads may now return less than was asked, so the reader has to go on until it has the whole
  // amount; taking a short read for the end would cut files and misplace the next header.
  MemorySourceOddBlocks(&source);
  PackageReader reader;
  PackageReaderInit(&reader, &source.source);
  // The header has to be read first: it leaves the reader at the first entry, where ExtractEntries
  // begins.
  ASSERT_EQ(PackageReadHeader(&reader, "VANTROQ4826"), PKG_OK);
  EXPECT_EQ(ExtractEntries(&reader, -1, "A:\\SETUP.PKG", "", RecordProgress, 7, nullptr), PKG_OK);
  for (const TestEntry& e : entries) EXPECT_EQ(ReadHost("c/DEST/" + e.name), e.data) << e.name;
  EXPECT_EQ(calls_.size(), entries.size());
}

// The reads extraction asks for: the signature and the count, then per entry
// one 30-byte header and its data in reads of at most 30000 bytes, and the
// one short header read that ends the list.
TEST_F(ExtractTest, ReadsTheDataInChunksOf30000Bytes) {
  struct LoggedSource {
    ByteSource source;
    MemorySource memory;
    std::vector<unsigned> asked;
  };
  std::vector<TestEntry> entries;
  for (std::size_t size : {30000u, 30001u, 150001u}) {
    TestEntry e;
    e.name = "F" + std::to_string(size) + ".DAT";
    e.data = TestBytes(size, static_cast<unsigned>(size));
    entries.push_back(e);
  }
  std::vector<unsigned char> bytes = BuildPackage(entries);
  LoggedSource logged;
  MemorySourceInit(&logged.memory, bytes.data(), static_cast<long>(bytes.size()));
  logged.source.read = [](ByteSource* s, void* buffer, unsigned n) {
    LoggedSource* self = reinterpret_cast<LoggedSource*>(s);
    self->asked.push_back(n);
    return self->memory.source.read(&self->memory.source, buffer, n);
  };
  logged.source.seek = [](ByteSource* s, long offset, int origin) {
    MemorySource* m = &reinterpret_cast<LoggedSource*>(s)->memory;
    return m->source.seek(&m->source, offset, origin);
  };
  logged.source.tell = [](ByteSource* s) {
    MemorySource* m = &reinterpret_cast<LoggedSource*>(s)->memory;
    return m->source.tell(&m->source);
  };
  logged.source.copy = nullptr;
  PackageReader reader;
  PackageReaderInit(&reader, &logged.source);
  ASSERT_EQ(PackageReadHeader(&reader, "VANTROQ4826"), PKG_OK);
  ASSERT_EQ(ExtractEntries(&reader, -1, "A:\\SETUP.PKG", "", nullptr, 0, nullptr), PKG_OK);
  EXPECT_EQ(logged.asked, (std::vector<unsigned>{18, 2, 30, 30000, 30, 30000, 1, 30, 30000, 30000,
                                                 30000, 30000, 30000, 1, 30}));
  for (const TestEntry& e : entries) EXPECT_EQ(ReadHost("c/DEST/" + e.name), e.data) << e.name;
}

TEST_F(ExtractTest, PackagesWithoutEntriesAreReadSuccessfully) {
  std::vector<unsigned char> bare = BuildPackage({});
  EXPECT_EQ(Extract(bare), PKG_OK);
  // Nineteen bytes hold the whole 18-byte signature and only half of the two-byte count. Since the
  // count does not steer extraction, this too is an empty package.
  std::vector<unsigned char> insideCount(bare.begin(), bare.begin() + 19);
  EXPECT_EQ(Extract(insideCount), PKG_OK);
  EXPECT_TRUE(calls_.empty());
  EXPECT_TRUE(std::filesystem::is_empty(Host("c/DEST")));
}

// The list ends where the entries end, not at the stored count: with 7 stored and two entries
// present, two files come out and the callback is told 7.
TEST_F(ExtractTest, StoredCountOnlyFeedsProgress) {
  std::vector<TestEntry> entries(2);
  entries[0].name = "A.TXT";
  entries[1].name = "B.TXT";
  ASSERT_EQ(Extract(BuildPackage(entries, 7)), PKG_OK);
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[1].count, 7);
  EXPECT_TRUE(HostExists("c/DEST/B.TXT"));
}

TEST_F(ExtractTest, BadSignaturesRejectThePackageBeforeAnyEntry) {
  std::vector<TestEntry> entries(1);
  entries[0].name = "A.TXT";
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  std::vector<unsigned char> good = BuildPackage(entries);
  std::vector<unsigned char> lower = good;
  // The identifier starts at index 7, after the 0x1A byte and SPK3.0, so index 8 is its second
  // letter.
  lower[8] = 'a';  // identifier letters are compared with case
  std::vector<unsigned char> nul = good;
  // A zero in place of the T at index 10 must count as a difference, not as the end of the
  // comparison.
  nul[10] = 0;
  std::vector<Case> cases = {
      {"another product", BuildPackage(entries, -1, "OTHERPROD01")},
      {"lower-case identifier letter", lower},
      {"NUL among the signature bytes", nul},
      {"shorter than a signature", std::vector<unsigned char>(good.begin(), good.begin() + 17)},
      {"empty file", {}},
  };
  for (const Case& c : cases) {
    // Input too short to hold a signature gives the same code as a wrong one.
    EXPECT_EQ(Extract(c.bytes), PKG_BADSIG) << c.what;
  }
  EXPECT_TRUE(calls_.empty());
  EXPECT_FALSE(HostExists("c/DEST/A.TXT"));
}

TEST_F(ExtractTest, TheExpectedProductIdentifierIsTheCallers) {
  std::vector<TestEntry> entries(1);
  entries[0].name = "A.TXT";
  productId_ = "OTHERPROD01";
  EXPECT_EQ(Extract(BuildPackage(entries, -1, "OTHERPROD01")), PKG_OK);
  EXPECT_EQ(Extract(BuildPackage(entries)), PKG_BADSIG);
  // An identifier that is not eleven characters long matches nothing, even a package built with
  // that same text.
  productId_ = "SHORT";
  EXPECT_EQ(Extract(BuildPackage(entries, -1, "SHORT")), PKG_BADSIG);
}

TEST_F(ExtractTest, CrcMismatchStopsAfterThatEntry) {
  std::vector<TestEntry> entries(5);
  for (int i = 0; i < 5; ++i) {
    entries[i].name = "FILE" + std::to_string(i + 1) + ".DAT";
    entries[i].data = TestBytes(100 + i, i + 10);
  }
  entries[2].fixCrc = false;
  entries[2].crc = TestCrc(entries[2].data) ^ 1u;
  WriteHost("c/DEST/FILE3.DAT", TestBytes(10, 99));  // replaced all the same
  ASSERT_EQ(Extract(BuildPackage(entries)), PKG_BADCRC);
  EXPECT_EQ(DestNames(), (std::vector<std::string>{"FILE1.DAT", "FILE2.DAT", "FILE3.DAT"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadHost("c/DEST/" + entries[i].name), entries[i].data);
  EXPECT_FALSE(HostExists("c/DEST/FILE4.DAT"));
  EXPECT_FALSE(HostExists("c/DEST/FILE5.DAT"));
  EXPECT_EQ(calls_.size(), 3u);
}

TEST_F(ExtractTest, EntryNamedLikeThePackageIsPassedOver) {
  std::vector<TestEntry> entries(3);
  entries[0].name = "SETUP.PKG";
  // Data of a passed-over entry still has to be skipped, or the next header would be read from the
  // middle of these 300 bytes.
  entries[0].data = TestBytes(300, 1);
  entries[1].name = "A.TXT";
  entries[1].data = TestBytes(10, 2);
  entries[2].name = "B.TXT";
  entries[2].data = TestBytes(20, 3);
  // A path without a directory, once upper-cased, equals the entry name SETUP.PKG, and that
  // comparison makes the entry be passed over.
  ASSERT_EQ(Extract(BuildPackage(entries), "setup.pkg"), PKG_OK);
  EXPECT_EQ(path_, "SETUP.PKG");  // upper-cased in place
  EXPECT_FALSE(HostExists("c/DEST/SETUP.PKG"));
  EXPECT_EQ(ReadHost("c/DEST/A.TXT"), entries[1].data);
  EXPECT_EQ(ReadHost("c/DEST/B.TXT"), entries[2].data);
  ASSERT_EQ(calls_.size(), 2u);
  // This kind of skipped entry makes no progress call and uses up no index, so A.TXT is number 0.
  EXPECT_EQ(calls_[0].index, 0);
  EXPECT_EQ(calls_[1].index, 1);
}

TEST_F(ExtractTest, PackagePathIsUpperCasedOnAFailure) {
  Extract({}, "a:\\setup.pkg");
  EXPECT_EQ(path_, "A:\\SETUP.PKG");
}

TEST_F(ExtractTest, ReadOnlyFilesAreKeptOthersOverwritten) {
  WriteHost("c/DEST/OLD.TXT", std::vector<unsigned char>(1000, 'x'));
  WriteHost("c/DEST/LOCKED.TXT", {'k', 'e', 'e', 'p'});
  ASSERT_EQ(chmod(Host("c/DEST/LOCKED.TXT").c_str(), 0444), 0);
  std::vector<TestEntry> entries(3);
  entries[0].name = "OLD.TXT";
  entries[0].data = TestBytes(10, 1);
  entries[1].name = "LOCKED.TXT";
  entries[1].data = TestBytes(10, 2);
  entries[2].name = "AFTER.TXT";
  entries[2].data = TestBytes(10, 3);
  ASSERT_EQ(Extract(BuildPackage(entries)), PKG_OK);
  EXPECT_EQ(ReadHost("c/DEST/OLD.TXT"), entries[0].data);
  EXPECT_EQ(ReadHost("c/DEST/LOCKED.TXT"), (std::vector<unsigned char>{'k', 'e', 'e', 'p'}));
  EXPECT_EQ(ReadHost("c/DEST/AFTER.TXT"), entries[2].data);
  EXPECT_EQ(calls_.size(), 3u);
  EXPECT_EQ(DestNames(), (std::vector<std::string>{"AFTER.TXT", "LOCKED.TXT", "OLD.TXT"}));
}

TEST_F(ExtractTest, NamesWithPathPartsCreateNothing) {
  // Each name is empty, names a directory or a drive, or carries a separator or colon that would
  // lead out of the destination folder.
  std::vector<std::string> names = {"..",     ".",         "",         "..\\UP.TXT", "C:X.TXT",
                                    "SUB\\X", "SUB/X.TXT", "\\ROOT.TX", "A:"};
  std::vector<TestEntry> entries;
  for (const std::string& n : names) {
    TestEntry e;
    e.name = n;
    e.data = TestBytes(50, static_cast<unsigned>(entries.size()));
    entries.push_back(e);
  }
  TestEntry last;
  last.name = "LAST.TXT";
  last.data = TestBytes(40, 99);
  entries.push_back(last);
  // With SUB present, SUB\X and SUB/X.TXT could be created if their separators were let through,
  // so a missing folder cannot hide a failure.
  std::filesystem::create_directories(Host("c/DEST/SUB"));
  ASSERT_EQ(Extract(BuildPackage(entries)), PKG_OK);
  // Only LAST.TXT (and the SUB folder made above) exist anywhere on C:.
  std::vector<std::string> found;
  for (auto& p : std::filesystem::recursive_directory_iterator(Host("c")))
    found.push_back(std::filesystem::relative(p.path(), Host("c")).string());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"DEST", "DEST/LAST.TXT", "DEST/SUB"}));
  EXPECT_EQ(ReadHost("c/DEST/LAST.TXT"), last.data);
  // Unlike the entry that equals the package path, these refused names still make their progress
  // calls.
  EXPECT_EQ(calls_.size(), names.size() + 1);
}

// Only a name that DOS would take as it stands becomes a file, and only
// once: nothing lands on a file that an earlier entry wrote.
TEST_F(ExtractTest, NamesDosWouldChangeArePassedOver) {
  struct Row {
    const char* name;
    const char* lands;  // the file it would have landed on
  } rows[] = {
      {"README.TXTX", "README.TXT"}, {"README.TXT", "README.TXT"}, {"readme.txt", "README.TXT"},
      {"ABCDEFGHIJKLM", "ABCDEFGH"}, {"ABCDEFGHI.TXT", "ABCDEFGH.TXT"}, {"A.", "A"},
      {"A .TXT", "A.TXT"},           {"CON ", "CON"},
  };
  std::vector<TestEntry> entries(1);
  entries[0].name = "README.TXT";
  entries[0].data = TestBytes(10, 1);
  for (const Row& row : rows) {
    TestEntry e;
    e.name = row.name;
    e.data = TestBytes(20, static_cast<unsigned>(entries.size() + 1));
    entries.push_back(e);
  }
  ASSERT_EQ(Extract(BuildPackage(entries)), PKG_OK);
  EXPECT_EQ(ReadHost("c/DEST/README.TXT"), entries[0].data);
  for (const Row& row : rows) {
    if (std::string(row.lands) != "README.TXT") {
      EXPECT_FALSE(HostExists(std::string("c/DEST/") + row.lands)) << row.name;
    }
  }
  EXPECT_EQ(calls_.size(), entries.size());  // each still counts for progress
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Host("c/DEST")),
                          std::filesystem::directory_iterator()),
            1);
}

// DOS devices are no files: an entry of a device's name is passed over.
// So is one named like the part file, which the next run would remove.
TEST_F(ExtractTest, DeviceNamesAndThePartNameArePassedOver) {
  std::vector<TestEntry> entries;
  for (const char* n : {"CON", "nul", "Aux.TXT", "PRN.DAT", "COM1", "COM4.X", "LPT1", "LPT3.",
                        "CLOCK$", "clock$.sys", "~INSPART.TMP", "~inspart.tmp", "LAST.TXT"}) {
    TestEntry e;
    e.name = n;
    e.data = TestBytes(8, static_cast<unsigned>(entries.size()));
    entries.push_back(e);
  }
  ASSERT_EQ(Extract(BuildPackage(entries)), PKG_OK);
  std::vector<std::string> found;
  for (auto& p : std::filesystem::directory_iterator(Host("c/DEST")))
    found.push_back(p.path().filename().string());
  EXPECT_EQ(found, std::vector<std::string>{"LAST.TXT"});
}

// An entry whose file would be the package being read, or the running
// program, is passed over whatever name the file goes by there, so the
// package is never destroyed while it is read.
TEST_F(ExtractTest, OutputThatIsThePackageIsPassedOver) {
  std::vector<TestEntry> entries(4);
  entries[0].name = "SETUP.PKG";
  entries[1].name = "OTHER.PKG";
  entries[2].name = "INSTALL.EXE";
  entries[3].name = "AFTER.TXT";
  for (std::size_t i = 0; i < entries.size(); ++i)
    entries[i].data = TestBytes(50, static_cast<unsigned>(i + 1));
  std::vector<unsigned char> bytes = BuildPackage(entries);
  WriteHost("a/SETUP.PKG", bytes);
  WriteHost("a/INSTALL.EXE", {'M', 'Z'});
  // Another name of the package in the destination (a hard link).
  ASSERT_EQ(link(Host("a/SETUP.PKG").c_str(), Host("a/OTHER.PKG").c_str()), 0);
  ASSERT_EQ(dos_chdir("A:\\"), 0);
  ASSERT_EQ(dos_chdrive(1), 0);
  int program = dos_open_read("A:\\INSTALL.EXE");
  ASSERT_GE(program, 0);
  PackageNoteProgramFile(program);
  dos_close(program);
  int h = dos_open_read("A:\\SETUP.PKG");
  ASSERT_GE(h, 0);
  char path[] = "A:\\SETUP.PKG";  // the entry's plain name never equals the path
  EXPECT_EQ(ExtractPackage(h, "VANTROQ4826", path, "", RecordProgress, 0), PKG_OK);
  dos_close(h);
  PackageForgetProgramFile();
  EXPECT_EQ(ReadHost("a/SETUP.PKG"), bytes);
  EXPECT_EQ(ReadHost("a/OTHER.PKG"), bytes);
  EXPECT_EQ(ReadHost("a/INSTALL.EXE"), (std::vector<unsigned char>{'M', 'Z'}));
  EXPECT_EQ(ReadHost("a/AFTER.TXT"), entries[3].data);
  EXPECT_EQ(calls_.size(), 4u);
}

// A new file that cannot be made ends extraction with a failure, while an
// existing read-only file is kept and extraction goes on.
// The environment ends a task that a stopping run leaves inside the progress
// callback's message pumping by unwinding it; extraction then leaves nothing
// of its own behind (the sanitizer build's leak check sees the rest).
TEST_F(ExtractTest, UnwindingFromProgressLeavesNothing) {
  struct Ended {};
  std::vector<TestEntry> entries(3);
  entries[0].name = "A.TXT";
  entries[1].name = "B.TXT";
  entries[2].name = "C.TXT";
  WriteHost("a/SETUP.PKG", BuildPackage(entries));
  int h = dos_open_read("A:\\SETUP.PKG");
  ASSERT_GE(h, 0);
  char path[] = "A:\\SETUP.PKG";
  ProgressProc endAtTheSecond = [](const char*, std::uint16_t index, std::uint16_t,
                                   std::uint32_t) -> std::uint16_t {
    if (index == 1) throw Ended{};
    return 0;
  };
  EXPECT_THROW(ExtractPackage(h, "VANTROQ4826", path, "", endAtTheSecond, 0), Ended);
  dos_close(h);
  EXPECT_TRUE(HostExists("c/DEST/A.TXT"));
  EXPECT_FALSE(HostExists("c/DEST/B.TXT"));
}

TEST_F(ExtractTest, FileThatCannotBeCreatedIsAFailure) {
  // A folder of the same name keeps B.TXT from being created, and unlike a read-only file it ends
  // the extraction.
  std::filesystem::create_directories(Host("c/DEST/B.TXT"));  // a folder in the way
  std::vector<TestEntry> entries(3);
  entries[0].name = "A.TXT";
  entries[1].name = "B.TXT";
  entries[2].name = "C.TXT";
  EXPECT_EQ(Extract(BuildPackage(entries)), PKG_CREATEERR);
  EXPECT_TRUE(HostExists("c/DEST/A.TXT"));
  EXPECT_FALSE(HostExists("c/DEST/C.TXT"));
  // The failing entry has already been reported, so the last recorded name tells which file could
  // not be made.
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[1].name, "B.TXT");
}

TEST_F(ExtractTest, NameIsTakenFromItsFieldEvenWithoutNul) {
  std::vector<TestEntry> entries(2);
  entries[0].name = "ABCDEFGH.TXTX";  // all 13 bytes used, no NUL
  entries[0].data = TestBytes(5, 1);
  entries[1].name = "NEXT.TXT";
  ASSERT_EQ(Extract(BuildPackage(entries)), PKG_OK);
  ASSERT_GE(calls_.size(), 1u);
  // The callback gets all 13 characters and nothing from the attribute byte that follows the
  // field.
  EXPECT_EQ(calls_[0].name, "ABCDEFGH.TXTX");
  EXPECT_TRUE(HostExists("c/DEST/NEXT.TXT"));
}

TEST_F(ExtractTest, TruncatedEntryFailsEvenWhenItsCrcMatches) {
  std::vector<TestEntry> entries(2);
  entries[0].name = "WHOLE.TXT";
  entries[0].data = TestBytes(100, 1);
  entries[1].name = "CUT.TXT";
  entries[1].data = TestBytes(500, 2);
  entries[1].lengthOverride = 1000;  // the package ends 500 bytes early
  std::vector<unsigned char> earlier = TestBytes(2000, 3);
  WriteHost("c/DEST/CUT.TXT", earlier);
  EXPECT_EQ(Extract(BuildPackage(entries)), PKG_SHORT);
  EXPECT_EQ(ReadHost("c/DEST/WHOLE.TXT"), entries[0].data);
  // The cut file does not replace the earlier one, and leaves no part.
  EXPECT_EQ(ReadHost("c/DEST/CUT.TXT"), earlier);
  EXPECT_EQ(DestNames(), (std::vector<std::string>{"CUT.TXT", "WHOLE.TXT"}));

  entries[1].fixCrc = false;
  entries[1].crc = TestCrc(entries[1].data);  // the CRC of what is there
  EXPECT_EQ(Extract(BuildPackage(entries)), PKG_SHORT);
}

TEST_F(ExtractTest, FullDiskIsNotReportedAsSuccess) {
  InBothKeepings([&] {
    std::vector<TestEntry> entries(3);
    for (int i = 0; i < 3; ++i) {
      entries[i].name = "PART" + std::to_string(i) + ".DAT";
      entries[i].data = TestBytes(40000, i);
    }
    std::vector<unsigned char> earlier = TestBytes(500, 7);
    WriteHost("c/DEST/PART1.DAT", earlier);
    DosSimulateDiskFull(50000);
    int r = Extract(BuildPackage(entries));
    DosSimulateDiskFull(-1);
    EXPECT_EQ(r, PKG_WRITEERR);
    EXPECT_EQ(ReadHost("c/DEST/PART0.DAT"), entries[0].data);
    EXPECT_EQ(calls_.size(), 2u);
    // The file the disk could not take leaves the earlier one and no part.
    EXPECT_EQ(ReadHost("c/DEST/PART1.DAT"), earlier);
    EXPECT_EQ(DestNames(), (std::vector<std::string>{"PART0.DAT", "PART1.DAT"}));
  });
}

// The host refuses bytes beyond a file size limit: while the file is still
// written (a large entry), or only when its last bytes go out as it is dated
// and closed (a small one). Either way the file is not complete: it does not
// replace the earlier file of its name, its part file is removed, and
// extraction stops.
TEST_F(ExtractTest, BytesTheHostRefusesAreNotReportedAsSuccess) {
  InBothKeepings([&] {
    struct Row {
      std::size_t size;
      long limit;
    } const rows[] = {{150000, 100000}, {50000, 10000}};
    for (const Row& row : rows) {
      SCOPED_TRACE(row.size);
      std::vector<TestEntry> entries(2);
      entries[0].name = "BIG.DAT";
      entries[0].data = TestBytes(row.size, 1);
      entries[1].name = "NEXT.DAT";
      entries[1].data = TestBytes(10, 2);
      WriteHost("a/SETUP.PKG", BuildPackage(entries));
      std::vector<unsigned char> earlier = TestBytes(300, 9);
      WriteHost("c/DEST/BIG.DAT", earlier);
      struct rlimit saved {};
      ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
      void (*old)(int) = signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit = saved;
      limit.rlim_cur = static_cast<rlim_t>(row.limit);
      int h = dos_open_read("A:\\SETUP.PKG");
      ASSERT_GE(h, 0);
      char path[] = "A:\\SETUP.PKG";
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
      int r = ExtractPackage(h, "VANTROQ4826", path, "", nullptr, 0);
      setrlimit(RLIMIT_FSIZE, &saved);
      dos_close(h);
      signal(SIGXFSZ, old);
      EXPECT_EQ(r, PKG_WRITEERR);
      EXPECT_FALSE(HostExists("c/DEST/NEXT.DAT"));
      EXPECT_EQ(ReadHost("c/DEST/BIG.DAT"), earlier);
      EXPECT_EQ(DestNames(), (std::vector<std::string>{"BIG.DAT"}));
    }
  });
}

// A part file that a killed run left in the destination goes with the next
// extraction into it; files of other names, and one in another folder, stay.
TEST_F(ExtractTest, APartFileLeftByAKilledRunIsRemovedByTheNext) {
  for (const char* name : {"~INSPART.TMP", "~INSPART.TXT", "~INSPAR1.TMP", "INSPART.TMP"})
    WriteHost(std::string("c/DEST/") + name, TestBytes(20, 1));
  WriteHost("c/~INSPART.TMP", TestBytes(20, 2));
  std::vector<TestEntry> entries(1);
  entries[0].name = "A.TXT";
  entries[0].data = TestBytes(10, 3);
  ASSERT_EQ(Extract(BuildPackage(entries)), PKG_OK);
  EXPECT_EQ(DestNames(),
            (std::vector<std::string>{"A.TXT", "INSPART.TMP", "~INSPAR1.TMP", "~INSPART.TXT"}));
  EXPECT_TRUE(HostExists("c/~INSPART.TMP"));
}

// A package that goes by the part name in the destination is neither removed
// nor written over: no entry is created there.
TEST_F(ExtractTest, APackageUnderThePartNameStays) {
  std::vector<TestEntry> entries(2);
  entries[0].name = "A.TXT";
  entries[1].name = "B.TXT";
  std::vector<unsigned char> bytes = BuildPackage(entries);
  WriteHost("c/DEST/~INSPART.TMP", bytes);
  int h = dos_open_read("C:\\DEST\\~INSPART.TMP");
  ASSERT_GE(h, 0);
  char path[] = "C:\\DEST\\~INSPART.TMP";
  EXPECT_EQ(ExtractPackage(h, "VANTROQ4826", path, "", RecordProgress, 0), PKG_CREATEERR);
  dos_close(h);
  EXPECT_EQ(ReadHost("c/DEST/~INSPART.TMP"), bytes);
  EXPECT_EQ(DestNames(), std::vector<std::string>{"~INSPART.TMP"});
}

// Another extraction into the same folder that takes the part name while a
// file is written (it removes the name as a killed run's part, and writes its
// own file there): the file is not complete under that name (or, without a
// name, cannot take it on its way to replace the earlier file), so nothing
// is renamed, the other run's part stays, and extraction stops with a
// failure.
TEST_F(ExtractTest, APartNameTakenMeanwhileIsAFailure) {
  InBothKeepings([&] {
    std::vector<TestEntry> entries(2);
    entries[0].name = "BIG.DAT";
    entries[0].data = TestBytes(90000, 1);
    entries[1].name = "NEXT.DAT";
    std::vector<unsigned char> bytes = BuildPackage(entries);
    std::vector<unsigned char> earlier = TestBytes(100, 2);
    WriteHost("c/DEST/BIG.DAT", earlier);
    MemorySource source;
    MemorySourceInit(&source, bytes.data(), static_cast<long>(bytes.size()));
    PackageReader reader;
    PackageReaderInit(&reader, &source.source);
    ASSERT_EQ(PackageReadHeader(&reader, "VANTROQ4826"), PKG_OK);
    std::filesystem::path part = Host("c/DEST/~INSPART.TMP");
    ExtractOptions options = {};
    options.context = &part;
    options.copied = [](const char*, std::uint32_t bytesSoFar, void* context) {
      if (bytesSoFar != 30000) return;
      const auto& path = *static_cast<std::filesystem::path*>(context);
      std::filesystem::remove(path);
      std::ofstream(path, std::ios::binary) << "other";
    };
    EXPECT_EQ(ExtractEntries(&reader, -1, "A:\\SETUP.PKG", "", nullptr, 0, &options),
              PKG_WRITEERR);
    EXPECT_EQ(ReadHost("c/DEST/BIG.DAT"), earlier);
    EXPECT_EQ(ReadHost("c/DEST/~INSPART.TMP"), (std::vector<unsigned char>{'o', 't', 'h', 'e', 'r'}));
    EXPECT_FALSE(HostExists("c/DEST/NEXT.DAT"));
  });
}

TEST_F(ExtractTest, OutputPathThatDoesNotFitIsNotCreated) {
  std::vector<TestEntry> entries(2);
  entries[0].name = "LONGNAME.TXT";
  entries[1].name = "X.TXT";
  WriteHost("a/SETUP.PKG", BuildPackage(entries));
  int h = dos_open_read("A:\\SETUP.PKG");
  ASSERT_GE(h, 0);
  // With LONGNAME.TXT the path would be 84 characters, with X.TXT only 77. The first failure ends
  // the extraction, so the shorter one is not tried either.
  std::string prefix = "C:\\DEST\\" + std::string(64, '\\');  // 72 characters
  char path[] = "A:\\SETUP.PKG";
  EXPECT_EQ(ExtractPackage(h, "VANTROQ4826", path, prefix.c_str(), nullptr, 0), PKG_CREATEERR);
  dos_close(h);
  EXPECT_FALSE(HostExists("c/DEST/LONGNAME.TXT"));
  EXPECT_FALSE(HostExists("c/DEST/X.TXT"));
}

TEST_F(ExtractTest, EmbeddedPackageIsReadAtItsOffset) {
  std::vector<unsigned char> file = TestBytes(0xB412, 5);  // the program image
  std::vector<TestEntry> entries(1);
  entries[0].name = "IN.TXT";
  entries[0].data = TestBytes(77, 6);
  std::vector<unsigned char> pkg = BuildPackage(entries);
  file.insert(file.end(), pkg.begin(), pkg.end());
  AppendTrailer(file, 0xB412);
  // The last eight bytes are the offset 0xB412 and then the check value 0xE6FCE93B, both with the
  // low byte first.
  ASSERT_EQ(std::vector<unsigned char>(file.end() - 8, file.end()),
            (std::vector<unsigned char>{0x12, 0xB4, 0x00, 0x00, 0x3B, 0xE9, 0xFC, 0xE6}));
  WriteHost("a/INSTALL.EXE", file);
  int h = dos_open_read("A:\\INSTALL.EXE");
  ASSERT_GE(h, 0);
  std::uint32_t offset = 0;
  ASSERT_EQ(ReadPackageTrailer(h, offset), 1);
  EXPECT_EQ(offset, 0xB412u);
  // Reading the trailer moved the handle's position, so it is set to the package start that the
  // trailer gave.
  dos_lseek(h, static_cast<long>(offset), DOS_SEEK_SET);
  char path[] = "A:\\INSTALL.EXE";
  // Only the 8 trailer bytes follow the last entry, too few for a 30-byte header, and such a short
  // header read ends the list with success.
  EXPECT_EQ(ExtractPackage(h, "VANTROQ4826", path, "", RecordProgress, 0), PKG_OK);  // the trailer ends the list
  dos_close(h);
  EXPECT_EQ(ReadHost("c/DEST/IN.TXT"), entries[0].data);
}

// A signed Windows program: the trailer before the certificate table, the
// entries up to the trailer; a table that does not end the file hides the
// package.
TEST_F(ExtractTest, ASignedPackageEndsBeforeTheCertificates) {
  std::vector<unsigned char> file = TestPeImage(0x400);
  std::vector<TestEntry> entries(1);
  entries[0].name = "IN.TXT";
  entries[0].data = TestBytes(77, 6);
  std::vector<unsigned char> pkg = BuildPackage(entries);
  file.resize(file.size() + (8 - (file.size() + pkg.size() + 8) % 8) % 8, 0);
  std::uint32_t at = static_cast<std::uint32_t>(file.size());
  file.insert(file.end(), pkg.begin(), pkg.end());
  AppendTrailer(file, at);
  AppendTestSignature(file, 200);
  for (bool whole : {true, false}) {
    std::vector<unsigned char> f = file;
    if (!whole) f.push_back(0);
    WriteHost("a/INSTALL.EXE", f);
    int h = dos_open_read("A:\\INSTALL.EXE");
    ASSERT_GE(h, 0);
    std::uint32_t offset = 0;
    ASSERT_EQ(ReadPackageTrailer(h, offset), whole ? 1 : 0);
    if (whole) {
      EXPECT_EQ(offset, at);
      dos_lseek(h, static_cast<long>(offset), DOS_SEEK_SET);
      char path[] = "A:\\INSTALL.EXE";
      EXPECT_EQ(ExtractPackage(h, "VANTROQ4826", path, "", RecordProgress, 0), PKG_OK);
      EXPECT_EQ(ReadHost("c/DEST/IN.TXT"), entries[0].data);
    }
    dos_close(h);
  }
}

TEST_F(ExtractTest, TrailersThatAreNotValid) {
  std::vector<unsigned char> good;
  // The buffer holds nothing but the trailer, so dropping its first byte leaves the seven-byte
  // case.
  AppendTrailer(good, 0xB412);
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  std::vector<unsigned char> changedOffset = good;
  // The offset changes by one bit while the check value stays, so the two no longer agree.
  changedOffset[1] ^= 0x01;
  std::vector<Case> cases = {
      {"seven bytes", std::vector<unsigned char>(good.begin() + 1, good.end())},
      {"empty", {}},
      {"changed offset byte", changedOffset},
      {"no trailer at all", TestBytes(100, 1)},
  };
  for (const Case& c : cases) {
    WriteHost("a/T.BIN", c.bytes);
    int h = dos_open_read("A:\\T.BIN");
    ASSERT_GE(h, 0);
    // An arbitrary start value shows that a refused trailer leaves the caller's offset untouched.
    std::uint32_t offset = 42;
    EXPECT_EQ(ReadPackageTrailer(h, offset), 0) << c.what;
    EXPECT_EQ(offset, 42u) << c.what;
    dos_close(h);
  }
}

}  // namespace
