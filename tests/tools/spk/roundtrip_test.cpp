// Round trips through the spk program: create, list, test and extract give
// back every byte and every DOS date, in the separate form and embedded
// behind a stub; and packages are reproducible.
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <sstream>

#include "package/crc32.h"
#include "pkgparse.h"
#include "spkrun.h"

namespace {

// Central European time with its summer time, so that local time is not UTC.
const char kZone[] = "CET-1CEST,M3.5.0,M10.5.0/3";

struct FileCase {
  const char* host;     // file name on the host
  const char* entry;    // the entry it becomes
  std::size_t size;
  long long mtime;      // seconds since 1970
  long nsec;
};

// Empty, one byte, exactly one copy chunk, one byte more, and a few MiB;
// odd seconds and fractions round down, never up.
const FileCase kFiles[] = {
    {"big.bin", "BIG.BIN", 3 * 1024 * 1024 + 7, 1262304001, 999999999},
    {"empty.dat", "EMPTY.DAT", 0, 1000000000, 0},
    {"One.Bin", "ONE.BIN", 1, 946684799, 500000000},
    {"chunk.bin", "CHUNK.BIN", 30000, 1718000000, 0},
    {"CHUNK1.BIN", "CHUNK1.BIN", 30001, 1718000003, 1},
};

std::string Bytes(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  std::uint32_t x = seed * 2654435761u + 1;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 16);
  }
  return s;
}

std::uint32_t Crc(const std::string& data) {
  return Crc32Bytewise(Crc32Table, CRC32_INITIAL, data.data(), data.size());
}

// The DOS stamp of a time in kZone, worked out with the C library.
void ExpectedStamp(long long t, std::string* date, std::string* time) {
  setenv("TZ", kZone, 1);
  tzset();
  time_t tt = static_cast<time_t>(t);
  std::tm tm;
  localtime_r(&tt, &tm);
  char d[48], h[48];
  std::snprintf(d, sizeof d, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  std::snprintf(h, sizeof h, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec / 2 * 2);
  *date = d;
  *time = h;
}

class RoundTrip : public SpkFixture {
 protected:
  void SetUp() override {
    SpkFixture::SetUp();
    unsigned seed = 1;
    for (const FileCase& f : kFiles) {
      contents_.push_back(Bytes(f.size, seed++));
      WriteWhole(P(std::string("in/") + f.host), contents_.back());
      SetMtime(P(std::string("in/") + f.host), f.mtime, f.nsec);
      args_.push_back(std::string("in/") + f.host);
    }
  }

  // Creates the package from every file, in table order, with -C.
  void Create(const std::string& package) {
    std::vector<std::string> args = {"create", "-C", P(""), package};
    args.insert(args.end(), args_.begin(), args_.end());
    RunResult r = Spk(args, {{"TZ", kZone}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
  }

  // Checks that list, test and extract of file show and give back every
  // entry; offset is where the package starts.
  void CheckAll(const std::string& file, long long offset) {
    RunResult list = Spk({"list", file}, {{"TZ", kZone}});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.err, "");
    if (offset == 0)
      EXPECT_NE(list.out.find("Form:     separate, at offset 0\n"), std::string::npos) << list.out;
    else
      EXPECT_NE(list.out.find("Form:     embedded at offset " + std::to_string(offset) + "\n"),
                std::string::npos)
          << list.out;
    EXPECT_NE(list.out.find("Product:  VANTROQ4826\nCount:    5\n"), std::string::npos);
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < std::size(kFiles); ++i) {
      std::string date, time;
      ExpectedStamp(kFiles[i].mtime, &date, &time);
      char row[128];
      std::snprintf(row, sizeof row, "%10zu  %s  %s  %08X  %s\n", kFiles[i].size, date.c_str(),
                    time.c_str(), Crc(contents_[i]), kFiles[i].entry);
      EXPECT_NE(list.out.find(row), std::string::npos) << "missing row: " << row << list.out;
      total += kFiles[i].size;
    }
    EXPECT_NE(list.out.find(std::to_string(total) + " "), std::string::npos);
    EXPECT_NE(list.out.find("5 files\n"), std::string::npos);

    RunResult test = Spk({"test", file});
    ASSERT_EQ(test.status, 0) << test.out << test.err;
    for (const FileCase& f : kFiles)
      EXPECT_NE(test.out.find(std::string(f.entry)), std::string::npos);
    EXPECT_NE(test.out.find("5 entries, all intact"), std::string::npos) << test.out;

    std::string out = "out" + std::to_string(offset);
    RunResult x = Spk({"extract", file, "-d", P(out)}, {{"TZ", kZone}});
    ASSERT_EQ(x.status, 0) << x.err;
    EXPECT_EQ(x.err, "");
    for (std::size_t i = 0; i < std::size(kFiles); ++i) {
      std::string path = P(out + "/" + kFiles[i].entry);
      EXPECT_EQ(ReadWhole(path), contents_[i]) << kFiles[i].entry;
      struct stat st;
      ASSERT_EQ(stat(path.c_str(), &st), 0);
      // The stored date, restored in the same zone: the time rounded down to
      // an even second.
      EXPECT_EQ(st.st_mtime, kFiles[i].mtime / 2 * 2) << kFiles[i].entry;
    }
    EXPECT_EQ(Names(out).size(), std::size(kFiles));
  }

  std::vector<std::string> contents_;
  std::vector<std::string> args_;
};

TEST_F(RoundTrip, SeparatePackageGivesBackEveryByteAndDate) {
  Create(P("SETUP.PKG"));
  std::string bytes = ReadWhole(P("SETUP.PKG"));
  ParsedPackage pkg = ParsePackage(bytes, 0, bytes.size());
  ASSERT_TRUE(pkg.ok);
  EXPECT_EQ(pkg.signature, "\x1ASPK3.0VANTROQ4826");
  ASSERT_EQ(pkg.entries.size(), std::size(kFiles));
  EXPECT_EQ(pkg.count, std::size(kFiles));
  for (std::size_t i = 0; i < std::size(kFiles); ++i) {
    // Entries in the order given, archive attribute, both lengths, the CRC.
    const ParsedEntry& e = pkg.entries[i];
    EXPECT_EQ(e.name, kFiles[i].entry);
    EXPECT_EQ(e.header.attribute, 0x20);
    EXPECT_EQ(e.header.length, kFiles[i].size);
    EXPECT_EQ(e.header.length2, kFiles[i].size);
    EXPECT_EQ(e.header.crc, Crc(contents_[i]));
    EXPECT_EQ(e.data, contents_[i]);
  }
  EXPECT_EQ(pkg.entries[1].header.crc, 0xFFFFFFFFu);  // the empty file
  CheckAll(P("SETUP.PKG"), 0);
}

TEST_F(RoundTrip, AttachedPackageIsFoundAtTheStubsSize) {
  Create(P("SETUP.PKG"));
  std::string stub = Bytes(4097, 99);
  WriteWhole(P("stub.exe"), stub);
  chmod(P("stub.exe").c_str(), 0751);
  RunResult r = Spk({"attach", P("stub.exe"), P("SETUP.PKG"), "-o", P("INSTALL.EXE")});
  ASSERT_EQ(r.status, 0) << r.err;

  std::string installer = ReadWhole(P("INSTALL.EXE"));
  std::string package = ReadWhole(P("SETUP.PKG"));
  ASSERT_EQ(installer.size(), stub.size() + package.size() + 8);
  EXPECT_EQ(installer.substr(0, stub.size()), stub);
  EXPECT_EQ(installer.substr(stub.size(), package.size()), package);
  PackageTrailer t;
  DecodePackageTrailer(
      reinterpret_cast<const unsigned char*>(installer.data() + installer.size() - 8), &t);
  EXPECT_EQ(t.offset, 4097u);
  EXPECT_EQ(t.check, PackageTrailerCheck(4097));
  struct stat st;
  ASSERT_EQ(stat(P("INSTALL.EXE").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0751u);

  CheckAll(P("INSTALL.EXE"), 4097);
}

TEST_F(RoundTrip, SameInputsGiveTheSameBytes) {
  struct DateCase {
    const char* what;
    std::map<std::string, std::optional<std::string>> env;
    std::vector<std::string> options;
    const char* date;  // as list shows it
    const char* time;
  };
  const DateCase cases[] = {
      {"--date", {{"TZ", "UTC0"}}, {"--date", "2001-02-03T04:05:07"}, "2001-02-03", "04:05:06"},
      {"--date over SOURCE_DATE_EPOCH",
       {{"TZ", "UTC0"}, {"SOURCE_DATE_EPOCH", "1700000000"}},
       {"--date", "2107-12-31T23:59:59"}, "2107-12-31", "23:59:58"},
      // 2023-11-14 22:13:20 UTC, whatever the local zone.
      {"SOURCE_DATE_EPOCH", {{"TZ", "NZST-12NZDT,M9.5.0,M4.1.0/3"}, {"SOURCE_DATE_EPOCH", "1700000000"}},
       {}, "2023-11-14", "22:13:20"},
  };
  for (const DateCase& c : cases) {
    std::string first;
    for (int run = 0; run < 2; ++run) {
      // The second run sees other modification times and another zone.
      if (run == 1)
        for (std::size_t i = 0; i < std::size(kFiles); ++i)
          SetMtime(P(args_[i]), kFiles[i].mtime + 86400 * 3 + 1);
      auto env = c.env;
      if (run == 1) env["TZ"] = "EST5EDT,M3.2.0,M11.1.0";
      std::vector<std::string> args = {"create"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.push_back("-C");
      args.push_back(P(""));
      args.push_back(P("R.PKG"));
      args.insert(args.end(), args_.begin(), args_.end());
      RunResult r = Spk(args, env);
      ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
      if (run == 0)
        first = ReadWhole(P("R.PKG"));
      else
        EXPECT_EQ(ReadWhole(P("R.PKG")), first) << c.what;
    }
    RunResult list = Spk({"list", P("R.PKG")});
    ASSERT_EQ(list.status, 0) << list.err;
    std::string stamp = std::string(c.date) + "  " + c.time;
    std::size_t rows = 0;
    for (std::size_t at = list.out.find(stamp); at != std::string::npos;
         at = list.out.find(stamp, at + 1))
      ++rows;
    EXPECT_EQ(rows, std::size(kFiles)) << c.what << "\n" << list.out;
    for (std::size_t i = 0; i < std::size(kFiles); ++i)
      SetMtime(P(args_[i]), kFiles[i].mtime, kFiles[i].nsec);
  }
}

}  // namespace
