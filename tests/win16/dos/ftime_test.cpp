// DOS file dates: packing, and setting and reading a file's date through its
// handle in local time, in a fixed time zone with summer time.

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdlib>
#include <string>

#include "win16/dos/dosfixture.h"

namespace {

// Seconds since 1970 of a UTC moment.
time_t Utc(int year, int month, int day, int hour, int minute, int second) {
  // tm counts years from 1900 and months from 0, hence the two subtractions. Starting from zero
  // leaves no field unset.
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // timegm reads the fields as UTC whatever TZ says. The expected values therefore stay the same
  // under each zone the tests set, and also in the test tables, which are built outside the
  // fixture.
  return timegm(&t);
}

// The date word holds the year since 1980 from bit 9, the month from bit 5 and the day below. The
// time word holds the hour from bit 11, the minute from bit 5 and half the seconds below. For
// 2021-07-15, 41, 7 and 15 give 0x52EF.
struct PackCase {
  int year, month, day, hour, minute, second;
  unsigned date, time;
};

// The test library finds this by its argument type, so it has to stay in the same namespace as
// PackCase.
void PrintTo(const PackCase& c, std::ostream* os) {
  *os << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":" << c.second;
}

class PackWords : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackWords, PutsFieldsIntoTheirBitsAndClamps) {
  const PackCase& c = GetParam();
  EXPECT_EQ(dos_pack_date(c.year, c.month, c.day), c.date);
  EXPECT_EQ(dos_pack_time(c.hour, c.minute, c.second), c.time);
}

// A year out of range moves the whole date: 1979-06-06 becomes 1980-01-01, and 2200-01-01 becomes
// 2107-12-31. Other fields are clamped one by one, so month 13 and day 40 become 12 and 31.
// Seconds lose their lowest bit, so 31 packs like 30.
INSTANTIATE_TEST_SUITE_P(
    Table, PackWords,
    ::testing::Values(
        PackCase{1980, 1, 1, 0, 0, 0, 0x0021, 0x0000},
        PackCase{2021, 7, 15, 13, 45, 30, (41u << 9) | (7u << 5) | 15u, (13u << 11) | (45u << 5) | 15u},
        PackCase{2107, 12, 31, 23, 59, 58, 0xFF9F, 0xBF7D},
        PackCase{2021, 7, 15, 13, 45, 31, (41u << 9) | (7u << 5) | 15u, (13u << 11) | (45u << 5) | 15u},
        PackCase{1979, 6, 6, 23, 59, 59, 0x0021, 0xBF7D},
        PackCase{2200, 1, 1, 30, 70, 70, 0xFF9F, 0xBF7D},
        PackCase{2000, 13, 40, -1, -1, -1, (20u << 9) | (12u << 5) | 31u, 0x0000},
        PackCase{2000, 0, 0, 0, 0, 1, (20u << 9) | (1u << 5) | 1u, 0x0000}));

TEST(UnpackWords, GivesTheFieldsBack) {
  int year, month, day, hour, minute, second;
  dos_unpack_date(dos_pack_date(2021, 7, 15), &year, &month, &day);
  dos_unpack_time(dos_pack_time(13, 45, 31), &hour, &minute, &second);
  EXPECT_EQ(year, 2021);
  EXPECT_EQ(month, 7);
  EXPECT_EQ(day, 15);
  EXPECT_EQ(hour, 13);
  EXPECT_EQ(minute, 45);
  EXPECT_EQ(second, 30);
  // A caller may pass null for the fields it does not want.
  dos_unpack_date(0x21, nullptr, nullptr, &day);
  EXPECT_EQ(day, 1);
}

class DosDates : public DosTest {
 protected:
  void SetUp() override {
    // The old value is copied into a string, because the pointer from getenv may no longer be
    // valid after setenv. hadTz_ keeps an unset TZ apart from an empty one.
    const char* tz = std::getenv("TZ");
    hadTz_ = tz != nullptr;
    if (hadTz_) oldTz_ = tz;
    // The rule is spelled out in full, so no zone database is needed. Local time is one hour ahead
    // of UTC, and two from the last Sunday in March to the last Sunday in October.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    DosTest::SetUp();
  }

  void TearDown() override {
    DosTest::TearDown();
    if (hadTz_) {
      setenv("TZ", oldTz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

  // ASSERT_EQ cannot be used in a function that returns a value. If stat fails, the test is marked
  // as failed and the result is 0 from the cleared structure.
  time_t HostMtime(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0);
    return st.st_mtim.tv_sec;
  }

  bool hadTz_ = false;
  std::string oldTz_;
};

struct DateCase {
  const char* label;
  int year, month, day, hour, minute, second;
  time_t utc;  // the host time the local DOS date stands for
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << c.label; }

// The parameter comes from WithParamInterface because DosDates is already a test class, and
// TestWithParam would bring in a second Test base.
class DateRoundTrip : public DosDates, public ::testing::WithParamInterface<DateCase> {};

// The date is checked three ways: through the handle that set it, on the host after the close, and
// through a new handle.
TEST_P(DateRoundTrip, SetsTheMomentAndReadsItBack) {
  const DateCase& c = GetParam();
  unsigned date = dos_pack_date(c.year, c.month, c.day);
  unsigned time = dos_pack_time(c.hour, c.minute, c.second);
  int h = dos_creat("C:\\DATED.TXT");
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_write(h, "data", 4), 4);
  ASSERT_EQ(dos_setftime(h, date, time), 0u) << c.label;
  unsigned gotDate = 0, gotTime = 0;
  ASSERT_EQ(dos_getftime(h, &gotDate, &gotTime), 0u);
  EXPECT_EQ(gotDate, date) << c.label;
  EXPECT_EQ(gotTime, time) << c.label;
  ASSERT_EQ(dos_close(h), 0);
  EXPECT_EQ(HostMtime(InC("DATED.TXT")), c.utc) << c.label;
  h = dos_open_read("C:\\DATED.TXT");
  ASSERT_GE(h, 0);
  ASSERT_EQ(dos_getftime(h, &gotDate, &gotTime), 0u);
  EXPECT_EQ(gotDate, date) << c.label;
  EXPECT_EQ(gotTime, time) << c.label;
  EXPECT_EQ(dos_close(h), 0);
}

// Winter takes one hour off (13:45:30 is 12:45:30 UTC) and summer two. The first DOS date still
// falls in 1979 in UTC, so the lower limit has to be applied to local time. The last one is beyond
// what 32 bits of seconds can hold.
INSTANTIATE_TEST_SUITE_P(
    Table, DateRoundTrip,
    ::testing::Values(DateCase{"winter", 2021, 1, 15, 13, 45, 30, Utc(2021, 1, 15, 12, 45, 30)},
                      DateCase{"summer", 2021, 7, 15, 13, 45, 30, Utc(2021, 7, 15, 11, 45, 30)},
                      DateCase{"leap day", 2020, 2, 29, 0, 0, 0, Utc(2020, 2, 28, 23, 0, 0)},
                      DateCase{"first", 1980, 1, 1, 0, 0, 0, Utc(1979, 12, 31, 23, 0, 0)},
                      DateCase{"last", 2107, 12, 31, 23, 59, 58, Utc(2107, 12, 31, 22, 59, 58)}));

TEST_F(DosDates, RoundsOddSecondsDownToTwoSecondSteps) {
  WriteHost(InC("ODD.TXT"), "x");
  time_t odd = Utc(2021, 7, 15, 11, 45, 31);
  // The time is a hair below 32 seconds. Rounding to the nearest step would give 32, while the
  // expected value is 30.
  struct timespec times[2] = {{odd, 999999999}, {odd, 999999999}};
  ASSERT_EQ(utimensat(AT_FDCWD, InC("ODD.TXT").c_str(), times, 0), 0);
  int h = dos_open_read("C:\\ODD.TXT");
  ASSERT_GE(h, 0);
  unsigned date = 0, time = 0;
  ASSERT_EQ(dos_getftime(h, &date, &time), 0u);
  EXPECT_EQ(date, dos_pack_date(2021, 7, 15));
  EXPECT_EQ(time, dos_pack_time(13, 45, 30));
  EXPECT_EQ(dos_close(h), 0);
}

TEST_F(DosDates, ClampsHostTimesDosCannotHold) {
  WriteHost(InC("OLD.TXT"), "x");
  struct timespec times[2] = {{Utc(1975, 5, 5, 5, 5, 5), 0}, {Utc(1975, 5, 5, 5, 5, 5), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, InC("OLD.TXT").c_str(), times, 0), 0);
  int h = dos_open_read("C:\\OLD.TXT");
  ASSERT_GE(h, 0);
  // The start values are not 0, so the zero time expected below must have been stored by the call.
  // The time of day is dropped together with the date.
  unsigned date = 1, time = 1;
  ASSERT_EQ(dos_getftime(h, &date, &time), 0u);
  EXPECT_EQ(date, dos_pack_date(1980, 1, 1));
  EXPECT_EQ(time, 0u);
  EXPECT_EQ(dos_close(h), 0);
}

TEST_F(DosDates, KeepsTheSetDateThroughLaterWrites) {
  int h = dos_creat("C:\\LATER.TXT");
  ASSERT_GE(h, 0);
  ASSERT_EQ(dos_setftime(h, dos_pack_date(1999, 12, 31), dos_pack_time(23, 59, 58)), 0u);
  // A host write sets the file's time to now, so the date set before it must be applied again or
  // held back until the close.
  EXPECT_EQ(dos_write(h, "written after the date", 22), 22);
  ASSERT_EQ(dos_close(h), 0);
  EXPECT_EQ(HostMtime(InC("LATER.TXT")), Utc(1999, 12, 31, 22, 59, 58));
  EXPECT_EQ(ReadHost(InC("LATER.TXT")), "written after the date");
}

TEST_F(DosDates, RefusesDatesThatNameNoRealMoment) {
  int h = dos_creat("C:\\BAD.TXT");
  ASSERT_GE(h, 0);
  // A valid date is set first, so that the end of the test can show that no refused one replaced
  // it.
  ASSERT_EQ(dos_setftime(h, dos_pack_date(2001, 2, 3), dos_pack_time(4, 5, 6)), 0u);
  struct Case {
    unsigned date, time;
  };
  // The words are put together by hand because dos_pack_date and dos_pack_time would clamp such
  // fields. The bits have room for them: a seconds field of 30 stands for 60 seconds.
  const Case bad[] = {
      {(41u << 9) | (0u << 5) | 1u, 0},    // month 0
      {(41u << 9) | (13u << 5) | 1u, 0},   // month 13
      {(41u << 9) | (1u << 5) | 0u, 0},    // day 0
      {(41u << 9) | (2u << 5) | 29u, 0},   // 29 February 2021
      {(41u << 9) | (4u << 5) | 31u, 0},   // 31 April
      {0x21, 24u << 11},                   // hour 24
      {0x21, 60u << 5},                    // minute 60
      {0x21, 30u},                         // 60 seconds
      {0x10021, 0},                        // more than 16 bits
  };
  for (const Case& c : bad) {
    EXPECT_EQ(dos_setftime(h, c.date, c.time), unsigned{DOSERR_INVALID_DATA})
        << std::hex << c.date << " " << c.time;
  }
  unsigned date = 0, time = 0;
  ASSERT_EQ(dos_getftime(h, &date, &time), 0u);
  EXPECT_EQ(date, dos_pack_date(2001, 2, 3)) << "a refused date changes nothing";
  EXPECT_EQ(time, dos_pack_time(4, 5, 6));
  EXPECT_EQ(dos_close(h), 0);
}

// The same DOS date set under another zone is another host moment: the
// conversion follows TZ, also right after the same date was converted under
// the first zone.
TEST_F(DosDates, SameDateUnderAnotherZoneIsAnotherMoment) {
  unsigned date = dos_pack_date(2021, 1, 15), time = dos_pack_time(13, 45, 30);
  const char* files[] = {"C:\\CET.TXT", "C:\\UTC.TXT", "C:\\CET2.TXT"};
  // The third zone repeats the first. A conversion remembered from the zone before would put
  // 13:45:30 UTC on CET2.TXT instead of 12:45:30.
  const char* zones[] = {"CET-1CEST,M3.5.0,M10.5.0/3", "UTC0", "CET-1CEST,M3.5.0,M10.5.0/3"};
  for (int i = 0; i < 3; ++i) {
    setenv("TZ", zones[i], 1);
    tzset();
    int h = dos_creat(files[i]);
    ASSERT_GE(h, 0);
    ASSERT_EQ(dos_setftime(h, date, time), 0u);
    ASSERT_EQ(dos_close(h), 0);
  }
  EXPECT_EQ(HostMtime(InC("CET.TXT")), Utc(2021, 1, 15, 12, 45, 30));
  EXPECT_EQ(HostMtime(InC("UTC.TXT")), Utc(2021, 1, 15, 13, 45, 30));
  EXPECT_EQ(HostMtime(InC("CET2.TXT")), Utc(2021, 1, 15, 12, 45, 30));
}

}  // namespace
