/*
 * Packs calendar fields into the two 16-bit DOS words and turns such words back into text.
 * DosStampFromTime and ParseDosStamp both end in DosStampFromFields, which clamps and packs but
 * does not check month, day, hour or minute; the parser therefore rejects bad fields before it
 * calls. The two formatters each take a single word and accept any bit pattern.
 */
#include "tools/spk/dosdate.h"

#include <cstdio>

static bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The days of a month (1 to 12) of a year.
static int DaysIn(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month indexes the table unchecked, so callers must have ruled out values outside 1 to 12.
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

DosStamp DosStampFromFields(int year, int month, int day, int hour, int minute, int second,
                            bool* clamped) {
  *clamped = false;
  if (year < 1980) {
    *clamped = true;
    year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  } else if (year > 2107) {
    *clamped = true;
    year = 2107, month = 12, day = 31, hour = 23, minute = 59, second = 58;
  }
  // A leap second stays within its minute.
  if (second > 59) second = 59;
  DosStamp s;
  // The clamp above keeps year - 1980 within 0 to 127, which fits the seven bits. 2024-03-15 gives
  // 44 << 9 | 3 << 5 | 15 = 0x586F.
  s.date = static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
  s.time = static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
  return s;
}

bool DosStampFromTime(std::time_t t, bool utc, DosStamp* out, bool* clamped) {
  std::tm tm;
  // On failure neither *out nor *clamped is written.
  if ((utc ? gmtime_r(&t, &tm) : localtime_r(&t, &tm)) == nullptr) return false;
  *out = DosStampFromFields(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                            tm.tm_sec, clamped);
  return true;
}

bool ParseDosStamp(const std::string& text, DosStamp* out, std::string* problem) {
  // Exactly the 19 characters YYYY-MM-DDTHH:MM:SS.
  static const char kShape[] = "dddd-dd-ddTdd:dd:dd";
  bool shaped = text.size() == sizeof kShape - 1;
  for (std::size_t i = 0; shaped && i < text.size(); ++i) {
    if (kShape[i] == 'd')
      shaped = text[i] >= '0' && text[i] <= '9';
    else
      shaped = text[i] == kShape[i];
  }
  if (!shaped) {
    *problem = "expected YYYY-MM-DDTHH:MM:SS";
    return false;
  }
  auto num = [&](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = 0; i < n; ++i) v = v * 10 + (text[at + i] - '0');
    return v;
  };
  int year = num(0, 4), month = num(5, 2), day = num(8, 2);
  int hour = num(11, 2), minute = num(14, 2), second = num(17, 2);
  if (year < 1980 || year > 2107) {
    *problem = "the year must lie within 1980 to 2107";
    return false;
  }
  // The month tests must precede DaysIn, which the short-circuit then never reaches with a bad
  // month.
  if (month < 1 || month > 12 || day < 1 || day > DaysIn(year, month) || hour > 23 ||
      minute > 59 || second > 59) {
    *problem = "no such date or time";
    return false;
  }
  // Stays false, since the year was checked above.
  bool clamped;
  *out = DosStampFromFields(year, month, day, hour, minute, second, &clamped);
  return true;
}

std::string FormatDosDate(std::uint16_t date) {
  char buf[16];
  // A zero word prints as 1980-00-00.
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", 1980u + (date >> 9), (date >> 5) & 15u,
                date & 31u);
  return buf;
}

std::string FormatDosTime(std::uint16_t time) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", static_cast<unsigned>(time >> 11),
                (time >> 5) & 63u, (time & 31u) * 2);
  return buf;
}
