// DOS dates and times as packages store them: date bits 15-9 year - 1980,
// 8-5 month, 4-0 day; time bits 15-11 hour, 10-5 minute, 4-0 seconds / 2.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

struct DosStamp {
  std::uint16_t date;
  std::uint16_t time;
};

// The stamp of a calendar time. Odd seconds round down. A time before
// 1980-01-01 00:00:00 becomes that moment and one after 2107-12-31 23:59:58
// becomes that one; *clamped tells whether that happened. The fields must
// form a valid time (month 1-12, day within the month, hour 0-23, ...).
DosStamp DosStampFromFields(int year, int month, int day, int hour, int minute, int second,
                            bool* clamped);

// The stamp of a host time in local time (or in UTC), as above. False when
// the C library cannot convert it.
bool DosStampFromTime(std::time_t t, bool utc, DosStamp* out, bool* clamped);

// Parses "YYYY-MM-DDTHH:MM:SS" (a calendar time, no zone) into a stamp. The
// time must exist and lie within 1980-01-01 to 2107-12-31; odd seconds round
// down. False with a description otherwise.
bool ParseDosStamp(const std::string& text, DosStamp* out, std::string* problem);

// "YYYY-MM-DD" and "HH:MM:SS" of stored words, whatever their bits hold.
std::string FormatDosDate(std::uint16_t date);
std::string FormatDosTime(std::uint16_t time);
