// The DOS dates that spk create stores equal those that an independent
// writer of DOS dates stores for the same files in the same time zone:
// Python's zipfile, which keeps the same date and time fields in its headers.
#include <cstdint>

#include "pkgparse.h"
#include "spkrun.h"

namespace {

const char kZipWriter[] =
    "import sys, zipfile\n"
    "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED, strict_timestamps=False) as z:\n"
    "    for p in sys.argv[2:]:\n"
    "        z.write(p, arcname=p.rsplit('/', 1)[-1].upper())\n";

struct ZipStamp {
  std::string name;
  std::uint16_t date;
  std::uint16_t time;
};

std::uint16_t Get16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::uint32_t Get32(const std::string& b, std::size_t at) {
  return Get16(b, at) | (static_cast<std::uint32_t>(Get16(b, at + 2)) << 16);
}

// The names and DOS stamps of a zip file's central directory.
std::vector<ZipStamp> ReadZip(const std::string& b) {
  std::vector<ZipStamp> out;
  if (b.size() < 22) return out;
  std::size_t eocd = b.size() - 22;  // written without a comment
  if (Get32(b, eocd) != 0x06054b50u) return out;
  std::size_t count = Get16(b, eocd + 10);
  std::size_t at = Get32(b, eocd + 16);
  for (std::size_t i = 0; i < count && at + 46 <= b.size(); ++i) {
    if (Get32(b, at) != 0x02014b50u) break;
    std::size_t nameLength = Get16(b, at + 28);
    out.push_back({b.substr(at + 46, nameLength), Get16(b, at + 14), Get16(b, at + 12)});
    at += 46 + nameLength + Get16(b, at + 30) + Get16(b, at + 32);
  }
  return out;
}

class ZipDates : public SpkFixture {};

TEST_F(ZipDates, EqualThoseOfPythonsZipfile) {
  if (RunProgram("/bin/sh", {"-c", "command -v python3 >/dev/null"}, scratch_).status != 0)
    GTEST_SKIP() << "python3 is not on this machine: the comparison with zipfile is skipped";

  // Modification times around the edges: before 1970 and 1980, a fraction of
  // a second (one that Python's float st_mtime holds exactly: nearly a whole
  // second would round up to the next one there, while the file's second is
  // the earlier one), leap days, changes to and from summer time, 2038, and
  // the end of the DOS range.
  const std::pair<long long, long> times[] = {
      {-1, 0},          {0, 0},          {315532800, 0},  {315532801, 0},
      {946684799, 750000000},            {951782399, 0},  {951868800, 0},
      {1710054000, 0},  {1710053999, 0}, {1711846800, 0}, {1730595600, 0},
      {1730599199, 0},  {2147483647, 0}, {2147483648, 0}, {4354819199, 0},
      {4354819200ll + 86400ll * 400, 0},
  };
  std::vector<std::string> files;
  for (std::size_t i = 0; i < std::size(times); ++i) {
    std::string path = P("in/T" + std::to_string(i) + ".BIN");
    WriteWhole(path, std::string(1, static_cast<char>('a' + i)));
    SetMtime(path, times[i].first, times[i].second);
    files.push_back(path);
  }
  WriteWhole(P("zipdates.py"), kZipWriter);

  const char* zones[] = {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "CET-1CEST,M3.5.0,M10.5.0/3",
                         "NZST-12NZDT,M9.5.0,M4.1.0/3", "<+0545>-5:45"};
  for (const char* zone : zones) {
    SCOPED_TRACE(zone);
    std::vector<std::string> create = {"create", P("T.PKG")};
    create.insert(create.end(), files.begin(), files.end());
    RunResult r = Spk(create, {{"TZ", zone}});
    ASSERT_EQ(r.status, 0) << r.err;

    std::vector<std::string> zip = {P("zipdates.py"), P("T.ZIP")};
    zip.insert(zip.end(), files.begin(), files.end());
    std::vector<std::string> python = {"python3"};
    python.insert(python.end(), zip.begin(), zip.end());
    RunResult z = RunProgram("/usr/bin/env", python, scratch_, {{"TZ", zone}});
    ASSERT_EQ(z.status, 0) << z.err;

    std::string pkgBytes = ReadWhole(P("T.PKG"));
    ParsedPackage pkg = ParsePackage(pkgBytes, 0, pkgBytes.size());
    std::vector<ZipStamp> stamps = ReadZip(ReadWhole(P("T.ZIP")));
    ASSERT_EQ(pkg.entries.size(), files.size());
    ASSERT_EQ(stamps.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
      EXPECT_EQ(pkg.entries[i].name, stamps[i].name);
      EXPECT_EQ(pkg.entries[i].header.date, stamps[i].date)
          << stamps[i].name << " (time " << times[i].first << ")";
      EXPECT_EQ(pkg.entries[i].header.time, stamps[i].time)
          << stamps[i].name << " (time " << times[i].first << ")";
    }
  }
}

}  // namespace
