// The file layer gathers small writes to new files and serves small reads
// from a read-ahead buffer. Neither may change what a program or the host
// sees: every byte arrives, positions stay exact, another handle on the same
// file sees current contents, and a host failure is reported.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/dosfixture.h"
#include "win16/dos.h"

namespace {

std::vector<unsigned char> Pattern(std::size_t n, unsigned seed) {
  std::vector<unsigned char> v(n);
  std::uint32_t x = seed * 2654435761u + 1u;
  for (auto& b : v) {
    x = x * 1103515245u + 12345u;
    b = static_cast<unsigned char>(x >> 16);
  }
  return v;
}

// Writes data through a handle in pieces of the given size.
void WriteInPieces(int h, const std::vector<unsigned char>& data, std::size_t piece) {
  for (std::size_t at = 0; at < data.size(); at += piece) {
    unsigned n = static_cast<unsigned>(std::min(piece, data.size() - at));
    ASSERT_EQ(dos_write(h, data.data() + at, n), static_cast<int>(n)) << "at " << at;
  }
}

using Buffering = DosFixture;

// Sizes around the buffers' sizes (256 KiB) and the extractor's chunk.
TEST_F(Buffering, WrittenPiecesReachTheFileWhole) {
  struct Row {
    std::size_t total, piece;
  } rows[] = {{0, 1}, {1, 1}, {30000, 30000}, {300001, 30000}, {262144, 262144},
              {600000, 300000}, {1000003, 4093}, {262145, 1}};
  for (const Row& row : rows) {
    std::vector<unsigned char> data = Pattern(row.total, static_cast<unsigned>(row.total));
    int h = dos_creat("C:\\OUT.DAT");
    ASSERT_GE(h, 0);
    WriteInPieces(h, data, row.piece);
    ASSERT_EQ(dos_close(h), 0);
    EXPECT_EQ(ReadHost("c/OUT.DAT"), data) << row.total << " bytes in pieces of " << row.piece;
    ASSERT_EQ(dos_unlink("C:\\OUT.DAT"), 0);
  }
}

// Telling, seeking and reading back through the writing handle see every
// byte written so far, at the positions the program expects.
TEST_F(Buffering, WriterSeesItsOwnBytes) {
  std::vector<unsigned char> data = Pattern(100000, 3);
  int h = dos_creat("C:\\OUT.DAT");
  ASSERT_GE(h, 0);
  WriteInPieces(h, data, 30000);
  EXPECT_EQ(dos_tell(h), 100000);
  ASSERT_EQ(dos_lseek(h, 50000, DOS_SEEK_SET), 50000);
  std::vector<unsigned char> back(100);
  ASSERT_EQ(dos_read(h, back.data(), 100), 100);
  EXPECT_EQ(0, std::memcmp(back.data(), data.data() + 50000, 100));
  ASSERT_EQ(dos_lseek(h, 0, DOS_SEEK_END), 100000);
  ASSERT_EQ(dos_write(h, "tail", 4), 4);
  ASSERT_EQ(dos_close(h), 0);
  std::vector<unsigned char> want = data;
  want.insert(want.end(), {'t', 'a', 'i', 'l'});
  EXPECT_EQ(ReadHost("c/OUT.DAT"), want);
}

// Another handle opened on a file being written sees what was written before
// it opened and what is written after.
TEST_F(Buffering, SecondHandleSeesCurrentContents) {
  std::vector<unsigned char> data = Pattern(90000, 4);
  int w = dos_creat("C:\\OUT.DAT");
  ASSERT_GE(w, 0);
  WriteInPieces(w, std::vector<unsigned char>(data.begin(), data.begin() + 60000), 30000);
  int r = dos_open_read("C:\\OUT.DAT");
  ASSERT_GE(r, 0);
  std::vector<unsigned char> got(90000);
  ASSERT_EQ(dos_read(r, got.data(), 60000), 60000);
  WriteInPieces(w, std::vector<unsigned char>(data.begin() + 60000, data.end()), 30000);
  ASSERT_EQ(dos_read(r, got.data() + 60000, 30000), 30000);
  EXPECT_EQ(got, data);
  // A change behind the reader's position shows as well.
  ASSERT_EQ(dos_lseek(w, 10, DOS_SEEK_SET), 10);
  ASSERT_EQ(dos_write(w, "XYZ", 3), 3);
  ASSERT_EQ(dos_lseek(r, 10, DOS_SEEK_SET), 10);
  char three[3];
  ASSERT_EQ(dos_read(r, three, 3), 3);
  EXPECT_EQ(std::string(three, 3), "XYZ");
  // ... and so does a change ahead of it made after the reader's last read.
  ASSERT_EQ(dos_lseek(w, 1000, DOS_SEEK_SET), 1000);
  ASSERT_EQ(dos_write(w, "Q", 1), 1);
  std::vector<unsigned char> ahead(2000);
  ASSERT_EQ(dos_read(r, ahead.data(), 2000), 2000);
  EXPECT_EQ(ahead[1000 - 13], 'Q');
  EXPECT_EQ(dos_close(r), 0);
  EXPECT_EQ(dos_close(w), 0);
}

// The date set after the last write is the one the file keeps.
TEST_F(Buffering, DateSetAfterGatheredWritesStays) {
  int h = dos_creat("C:\\OUT.DAT");
  ASSERT_GE(h, 0);
  WriteInPieces(h, Pattern(70000, 5), 30000);
  unsigned date = dos_pack_date(2002, 12, 22), time = dos_pack_time(13, 34, 20);
  ASSERT_EQ(dos_setftime(h, date, time), 0u);
  ASSERT_EQ(dos_close(h), 0);
  int r = dos_open_read("C:\\OUT.DAT");
  ASSERT_GE(r, 0);
  unsigned d = 0, t = 0;
  ASSERT_EQ(dos_getftime(r, &d, &t), 0u);
  EXPECT_EQ(d, date);
  EXPECT_EQ(t, time);
  EXPECT_EQ(dos_close(r), 0);
  EXPECT_EQ(ReadHost("c/OUT.DAT").size(), 70000u);
}

// A program that ends without closing a file it wrote leaves every byte.
TEST_F(Buffering, BytesReachTheFileWhenTheProgramEndsUnclosed) {
  std::vector<unsigned char> data = Pattern(70000, 12);
  EXPECT_EXIT(
      {
        int h = dos_creat("C:\\OUT.DAT");
        if (h < 0) std::_Exit(3);
        for (std::size_t at = 0; at < data.size(); at += 30000) {
          unsigned n = static_cast<unsigned>(std::min<std::size_t>(30000, data.size() - at));
          if (dos_write(h, data.data() + at, n) != static_cast<int>(n)) std::_Exit(4);
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadHost("c/OUT.DAT"), data);
}

// A host that refuses bytes only when gathered writes go out (here a file
// size limit) makes the close fail, or the next write when there is one.
class HostLimit : public DosFixture {
 protected:
  void SetUp() override {
    DosFixture::SetUp();
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
    old_ = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved_;
    limit.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  void TearDown() override {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, old_);
    DosFixture::TearDown();
  }
  struct rlimit saved_ {};
  void (*old_)(int) = SIG_DFL;
};

TEST_F(HostLimit, RefusedBytesAreReported) {
  std::vector<unsigned char> data = Pattern(30000, 6);
  int h = dos_creat("C:\\OUT.DAT");
  ASSERT_GE(h, 0);
  // Every write is either refused at once or, once gathered, when the bytes
  // go out; by the close at the latest the failure must show.
  bool failed = false;
  for (int i = 0; i < 5 && !failed; ++i) failed = dos_write(h, data.data(), 30000) != 30000;
  int closed = dos_close(h);
  EXPECT_TRUE(failed || closed != 0) << "150000 bytes past a 100000-byte limit went unreported";
  if (closed != 0) {
    EXPECT_EQ(dos_lasterror(), DOSERR_WRITE_FAULT);
  }
}

TEST_F(HostLimit, LimitShowsInAWriteBeforeTheClose) {
  std::vector<unsigned char> data = Pattern(400000, 7);
  int h = dos_creat("C:\\OUT.DAT");
  ASSERT_GE(h, 0);
  int result = 0;
  for (std::size_t at = 0; at < data.size() && result >= 0; at += 30000) {
    unsigned n = static_cast<unsigned>(std::min<std::size_t>(30000, data.size() - at));
    result = dos_write(h, data.data() + at, n);
    if (result >= 0 && result != static_cast<int>(n)) break;
  }
  EXPECT_LT(result, 30000) << "no write reported the limit";
  dos_close(h);
}

// Reading in pieces of every kind gives the file's bytes, and the position
// the program sees stays exact between pieces.
TEST_F(Buffering, ReadsInPiecesGiveTheFile) {
  std::vector<unsigned char> data = Pattern(700001, 8);
  WriteHost("c/IN.DAT", data);
  const std::vector<std::vector<unsigned>> patterns = {
      {1}, {30}, {30, 30000}, {8191}, {8192}, {30, 16384}, {300000}, {262144, 1}, {7, 65536, 3}};
  for (const auto& pieces : patterns) {
    int h = dos_open_read("C:\\IN.DAT");
    ASSERT_GE(h, 0);
    std::vector<unsigned char> got;
    std::vector<unsigned char> buf(300000);
    for (std::size_t i = 0;; ++i) {
      unsigned n = pieces[i % pieces.size()];
      int r = dos_read(h, buf.data(), n);
      ASSERT_GE(r, 0);
      got.insert(got.end(), buf.begin(), buf.begin() + r);
      if (i % 97 == 0) {
        ASSERT_EQ(dos_tell(h), static_cast<long>(got.size()));
      }
      if (r < static_cast<int>(n)) break;
    }
    EXPECT_EQ(got, data) << "pieces starting " << pieces[0];
    EXPECT_EQ(dos_read(h, buf.data(), 10), 0);
    EXPECT_EQ(dos_close(h), 0);
  }
}

// Seeking away and back while reading, as the extractor does when it passes
// an entry over.
TEST_F(Buffering, SeeksBetweenReadsLandExactly) {
  std::vector<unsigned char> data = Pattern(500000, 9);
  WriteHost("c/IN.DAT", data);
  int h = dos_open_read("C:\\IN.DAT");
  ASSERT_GE(h, 0);
  unsigned char b[30];
  ASSERT_EQ(dos_read(h, b, 30), 30);
  long here = dos_tell(h);
  EXPECT_EQ(here, 30);
  EXPECT_EQ(dos_lseek(h, 0, DOS_SEEK_END), 500000);
  EXPECT_EQ(dos_lseek(h, here + 200000, DOS_SEEK_SET), 200030);
  ASSERT_EQ(dos_read(h, b, 30), 30);
  EXPECT_EQ(0, std::memcmp(b, data.data() + 200030, 30));
  EXPECT_EQ(dos_lseek(h, -10, DOS_SEEK_CUR), 200050);
  ASSERT_EQ(dos_read(h, b, 10), 10);
  EXPECT_EQ(0, std::memcmp(b, data.data() + 200050, 10));
  EXPECT_EQ(dos_close(h), 0);
}

// A writer opened afterwards on the reader's name replaces the file: the
// reader goes on reading the file it opened, whole and unmixed, and the name
// holds the writer's bytes.
TEST_F(Buffering, ReaderKeepsItsFileWhenAWriterReplacesIt) {
  WriteHost("c/IN.DAT", std::vector<unsigned char>(300000, 'A'));
  int r = dos_open_read("C:\\IN.DAT");
  ASSERT_GE(r, 0);
  char b[10];
  ASSERT_EQ(dos_read(r, b, 10), 10);
  int w = dos_creat("C:\\IN.DAT");
  ASSERT_GE(w, 0);
  WriteInPieces(w, std::vector<unsigned char>(300000, 'B'), 30000);
  std::string rest;
  int n;
  char chunk[4096];
  while ((n = dos_read(r, chunk, sizeof chunk)) > 0) rest.append(chunk, static_cast<std::size_t>(n));
  EXPECT_EQ(rest, std::string(300000 - 10, 'A'));
  EXPECT_EQ(dos_close(w), 0);
  EXPECT_EQ(dos_close(r), 0);
  EXPECT_EQ(ReadHost("c/IN.DAT"), std::vector<unsigned char>(300000, 'B'));
}

// Two readers of one file, and a reader and a writer of different files,
// each keep their own position and bytes.
TEST_F(Buffering, HandlesInterleaveWithoutMixingBytes) {
  std::vector<unsigned char> one = Pattern(400000, 10), two = Pattern(400000, 11);
  WriteHost("c/ONE.DAT", one);
  WriteHost("c/TWO.DAT", two);
  int a = dos_open_read("C:\\ONE.DAT");
  int b = dos_open_read("C:\\TWO.DAT");
  int w = dos_creat("C:\\OUT.DAT");
  int x = dos_creat("C:\\OUT2.DAT");
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ASSERT_GE(w, 0);
  ASSERT_GE(x, 0);
  std::vector<unsigned char> ga, gb, buf(30000);
  for (int i = 0; i < 14; ++i) {
    int ra = dos_read(a, buf.data(), i % 2 ? 30 : 29970);
    ASSERT_GT(ra, 0);
    ga.insert(ga.end(), buf.begin(), buf.begin() + ra);
    ASSERT_EQ(dos_write(w, buf.data(), static_cast<unsigned>(ra)), ra);
    int rb = dos_read(b, buf.data(), 30000);
    ASSERT_GT(rb, 0);
    gb.insert(gb.end(), buf.begin(), buf.begin() + rb);
    ASSERT_EQ(dos_write(x, buf.data(), static_cast<unsigned>(rb)), rb);
  }
  EXPECT_EQ(0, std::memcmp(ga.data(), one.data(), ga.size()));
  EXPECT_EQ(0, std::memcmp(gb.data(), two.data(), gb.size()));
  EXPECT_EQ(dos_close(w), 0);
  EXPECT_EQ(dos_close(x), 0);
  EXPECT_EQ(ReadHost("c/OUT.DAT"), ga);
  EXPECT_EQ(ReadHost("c/OUT2.DAT"), gb);
  EXPECT_EQ(dos_close(a), 0);
  EXPECT_EQ(dos_close(b), 0);
}

}  // namespace

namespace {

// What a copy handed to its fold, in order.
void Collect(void* context, const void* bytes, unsigned n) {
  std::vector<unsigned char>* seen = static_cast<std::vector<unsigned char>*>(context);
  EXPECT_GT(n, 0u);
  EXPECT_LE(n, DOS_COPY_PIECE_MAX);
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  seen->insert(seen->end(), p, p + n);
}

}  // namespace

// dos_copy gives the bytes from the source's position to the output's, in
// small copies (through the caller's buffer) and large ones (whole staging
// buffers), after bytes read ahead on the source and bytes staged on the
// output; the fold sees exactly what was written, a source that ends gives a
// short count, and a full disk fails the copy as it fails a write.
TEST_F(Buffering, CopyBetweenHandlesWritesWhatItsFoldSees) {
  struct Row {
    const char* what;
    std::size_t source;  // bytes of IN.DAT
    std::size_t skip;    // read from it first, in 30-byte reads
    std::size_t staged;  // written to the output first
    unsigned long n;     // asked to copy
    long budget;         // bytes the disk takes from the copy on; -1: any
    long result;
  } rows[] = {
      {"a small copy", 70000, 0, 0, 70000, -1, 70000},
      {"a small copy of bytes read ahead", 200000, 30, 0, 70000, -1, 70000},
      {"a small copy of bytes read ahead after bytes staged", 200000, 60, 777, 70000, -1, 70000},
      {"a small copy of bytes partly read ahead", 400000, 250020, 0, 70000, -1, 70000},
      {"a large copy", 1000003, 0, 0, 1000003, -1, 1000003},
      {"a large copy after bytes read ahead and staged", 1000003, 90, 777, 900000, -1, 900000},
      {"a small copy past the source's end", 50000, 30, 0, 60000, -1, 49970},
      {"a large copy past the source's end", 400000, 60, 5, 1000000, -1, 399940},
      {"a copy at the source's end", 1000, 1020, 0, 10, -1, 0},
      {"a small copy onto a full disk", 70000, 0, 0, 70000, 40000, DOS_COPY_WRITE_FAILED},
      {"a small copy of bytes read ahead onto a full disk", 200000, 30, 0, 70000, 40000,
       DOS_COPY_WRITE_FAILED},
      {"a large copy onto a full disk", 1000003, 30, 0, 1000000, 300000, DOS_COPY_WRITE_FAILED},
      {"a large copy onto a disk full at once", 1000003, 0, 0, 1000000, 0, DOS_COPY_WRITE_FAILED},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<unsigned char> data = Pattern(row.source, static_cast<unsigned>(row.source));
    WriteHost("c/IN.DAT", data);
    int in = dos_open_read("C:\\IN.DAT");
    int out = dos_creat("C:\\OUT.DAT");
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    std::size_t skipped = 0;
    unsigned char head[30];
    while (skipped < row.skip && dos_read(in, head, 30) > 0) skipped += 30;
    std::vector<unsigned char> staged = Pattern(row.staged, 99);
    if (row.staged > 0) {
      ASSERT_EQ(dos_write(out, staged.data(), static_cast<unsigned>(row.staged)),
                static_cast<int>(row.staged));
    }
    DosSimulateDiskFull(row.budget);
    std::vector<unsigned char> buffer(30000);
    std::vector<unsigned char> seen;
    long copied = dos_copy(out, in, row.n, buffer.data(), 30000, Collect, &seen);
    DosSimulateDiskFull(-1);
    EXPECT_EQ(copied, row.result);
    std::size_t from = std::min(skipped, data.size());
    ASSERT_LE(seen.size(), data.size() - from);
    EXPECT_TRUE(std::equal(seen.begin(), seen.end(), data.begin() + static_cast<long>(from)))
        << "the fold saw other bytes than the source's";
    // The source stands behind the bytes the fold saw.
    EXPECT_EQ(dos_tell(in), static_cast<long>(from + seen.size()));
    int closed = dos_close(out);
    std::vector<unsigned char> written = ReadHost("c/OUT.DAT");
    ASSERT_GE(written.size(), staged.size());
    std::vector<unsigned char> copiedBytes(written.begin() + static_cast<long>(staged.size()), written.end());
    if (copied >= 0) {
      EXPECT_EQ(closed, 0);
      EXPECT_EQ(seen.size(), static_cast<std::size_t>(copied));
      EXPECT_EQ(copiedBytes, seen);
    } else {
      EXPECT_EQ(dos_lasterror(), DOSERR_DISK_FULL);
      // What reached the file is the start of what the fold saw, and no more
      // than the disk took.
      EXPECT_LE(copiedBytes.size(), static_cast<std::size_t>(row.budget));
      ASSERT_LE(copiedBytes.size(), seen.size());
      EXPECT_TRUE(std::equal(copiedBytes.begin(), copiedBytes.end(), seen.begin()));
    }
    EXPECT_EQ(dos_close(in), 0);
    ASSERT_EQ(dos_unlink("C:\\OUT.DAT"), 0);
  }
}

// A handle that cannot be written to, or no handle at all, fails the copy on
// the side that cannot take part.
TEST_F(Buffering, CopyBetweenHandlesNamesTheSideThatFailed) {
  WriteHost("c/IN.DAT", Pattern(300000, 5));
  int in = dos_open_read("C:\\IN.DAT");
  int other = dos_open_read("C:\\IN.DAT");
  ASSERT_GE(in, 0);
  ASSERT_GE(other, 0);
  std::vector<unsigned char> buffer(30000);
  for (unsigned long n : {1000ul, 300000ul}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(dos_copy(other, in, n, buffer.data(), 30000, nullptr, nullptr), DOS_COPY_WRITE_FAILED);
    EXPECT_EQ(dos_lasterror(), DOSERR_ACCESS_DENIED);
    EXPECT_EQ(dos_copy(other, 250, n, buffer.data(), 30000, nullptr, nullptr), DOS_COPY_READ_FAILED);
    EXPECT_EQ(dos_lasterror(), DOSERR_INVALID_HANDLE);
  }
  EXPECT_EQ(dos_close(other), 0);
  EXPECT_EQ(dos_close(in), 0);
}

// A host that refuses the bytes (a file size limit) fails a large copy as
// a write fault, with no more than the limit on the host.
TEST_F(HostLimit, ACopyPastTheLimitFails) {
  struct rlimit limit {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved_), 0);
  WriteHost("c/IN.DAT", Pattern(400000, 9));
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  int in = dos_open_read("C:\\IN.DAT");
  int out = dos_creat("C:\\OUT.DAT");
  ASSERT_GE(in, 0);
  ASSERT_GE(out, 0);
  std::vector<unsigned char> buffer(30000);
  EXPECT_EQ(dos_copy(out, in, 400000, buffer.data(), 30000, nullptr, nullptr), DOS_COPY_WRITE_FAILED);
  EXPECT_EQ(dos_lasterror(), DOSERR_WRITE_FAULT);
  dos_close(out);
  EXPECT_LE(ReadHost("c/OUT.DAT").size(), 100000u);
  EXPECT_EQ(dos_close(in), 0);
}

// A fold that reads on from the copy's own source meanwhile, in small reads
// past what was read ahead: the copy still writes the bytes its fold saw,
// and the reads get the bytes after them.
TEST_F(Buffering, ACopyWhoseFoldReadsItsSource) {
  struct Fold {
    int in;
    std::vector<unsigned char> read;
    static void Call(void* context, const void*, unsigned) {
      Fold* f = static_cast<Fold*>(context);
      if (!f->read.empty()) return;
      // Small reads, as of headers, which the read-ahead buffer serves.
      unsigned char piece[30];
      for (int i = 0; i < 6000; ++i) {
        int got = dos_read(f->in, piece, sizeof piece);
        ASSERT_EQ(got, static_cast<int>(sizeof piece));
        f->read.insert(f->read.end(), piece, piece + got);
      }
    }
  };
  std::vector<unsigned char> data = Pattern(400000, 23);
  WriteHost("c/IN.DAT", data);
  int in = dos_open_read("C:\\IN.DAT");
  int out = dos_creat("C:\\OUT.DAT");
  ASSERT_GE(in, 0);
  ASSERT_GE(out, 0);
  unsigned char head[30];
  ASSERT_EQ(dos_read(in, head, sizeof head), 30);  // the rest is read ahead
  Fold fold{in, {}};
  std::vector<unsigned char> buffer(30000);
  EXPECT_EQ(dos_copy(out, in, 100000, buffer.data(), 30000, Fold::Call, &fold), 100000);
  ASSERT_EQ(dos_close(out), 0);
  EXPECT_EQ(dos_tell(in), 30 + 100000 + 180000);
  EXPECT_EQ(dos_close(in), 0);
  EXPECT_TRUE(ReadHost("c/OUT.DAT") == std::vector<unsigned char>(data.begin() + 30, data.begin() + 100030));
  EXPECT_TRUE(fold.read == std::vector<unsigned char>(data.begin() + 100030, data.begin() + 280030));
}

// A fold that writes another new file meanwhile (a progress call that lets
// other code run): both files get their own bytes.
TEST_F(Buffering, ACopyWhoseFoldWritesAnotherFile) {
  struct Fold {
    int other;
    std::vector<unsigned char> note;
    static void Call(void* context, const void*, unsigned) {
      Fold* f = static_cast<Fold*>(context);
      ASSERT_EQ(dos_write(f->other, f->note.data(), static_cast<unsigned>(f->note.size())),
                static_cast<int>(f->note.size()));
    }
  };
  std::vector<unsigned char> data = Pattern(1000003, 21);
  WriteHost("c/IN.DAT", data);
  int in = dos_open_read("C:\\IN.DAT");
  int out = dos_creat("C:\\OUT.DAT");
  Fold fold{dos_creat("C:\\NOTES.DAT"), Pattern(5000, 22)};
  ASSERT_GE(in, 0);
  ASSERT_GE(out, 0);
  ASSERT_GE(fold.other, 0);
  std::vector<unsigned char> buffer(30000);
  EXPECT_EQ(dos_copy(out, in, data.size(), buffer.data(), 30000, Fold::Call, &fold),
            static_cast<long>(data.size()));
  ASSERT_EQ(dos_close(out), 0);
  ASSERT_EQ(dos_close(fold.other), 0);
  EXPECT_EQ(dos_close(in), 0);
  EXPECT_TRUE(ReadHost("c/OUT.DAT") == data);
  std::vector<unsigned char> notes = ReadHost("c/NOTES.DAT");
  ASSERT_FALSE(notes.empty());
  ASSERT_EQ(notes.size() % fold.note.size(), 0u);
  for (std::size_t at = 0; at < notes.size(); at += fold.note.size()) {
    ASSERT_TRUE(std::equal(fold.note.begin(), fold.note.end(), notes.begin() + static_cast<long>(at)))
        << "at " << at;
  }
}
