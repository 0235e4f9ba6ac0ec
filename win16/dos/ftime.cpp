// DOS file dates: setting and reading a file's date through its handle (the
// packed words themselves are in dosrules.cpp). DOS dates are local time with two-second
// steps: date bits 15-9 year - 1980, 8-5 month, 4-0 day; time bits 15-11
// hour, 10-5 minute, 4-0 seconds / 2. They become the host file's
// modification (and access) time, converted with the process's time zone.

#include <sys/stat.h>
#include <time.h>

#include <cstdlib>
#include <cstring>

#include "dos/dosstate.h"

namespace {

// The host time of a local date and time. The files of one package mostly
// share a date, and each conversion consults the zone's rules (with no TZ
// set, it looks at the zone file on disk), so the last result is kept while
// the DOS words and TZ stay the same (a TZ too long to keep is not kept).
time_t LocalMoment(int year, int month, int day, int hour, int minute, int second,
                   unsigned date, unsigned time) {
  static bool known = false;
  static unsigned lastDate = 0, lastTime = 0;
  static char lastZone[128];
  static time_t lastMoment = 0;
  const char* zone = std::getenv("TZ");
  const char* zoneText = zone != nullptr ? zone : "\n(unset)";
  if (known && date == lastDate && time == lastTime && std::strcmp(zoneText, lastZone) == 0) {
    return lastMoment;
  }
  struct tm local {};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;  // let the zone's rules say whether summer time applies
  time_t moment = mktime(&local);
  known = moment != static_cast<time_t>(-1) && std::strlen(zoneText) < sizeof lastZone;
  if (known) {
    std::strcpy(lastZone, zoneText);
    lastDate = date;
    lastTime = time;
    lastMoment = moment;
  }
  return moment;
}

}  // namespace

// Sets the file's host times to the local moment the DOS words name. Checks
// every field first: the host cannot hold a date such as 30 February, and
// normalising it would store another date than the one given.
unsigned dos_setftime(int handle, unsigned date, unsigned time) {
  int fd = dosfs::HandleFd(handle);
  if (fd < 0) return DOSERR_INVALID_HANDLE;
  // Bytes written before that the host refused only as they went out now
  // (write staging): DOS would have refused the write itself, so the file
  // is not complete and gets no date. The close reports the failure too.
  if (int pending = dosfs::HandlePendingError(handle)) {
    dosfs::SetError(pending);
    return static_cast<unsigned>(pending);
  }
  if (!dosrules::DateTimeIsReal(date, time)) {
    dosfs::SetError(DOSERR_INVALID_DATA);
    return DOSERR_INVALID_DATA;
  }
  int year, month, day, hour, minute, second;
  dos_unpack_date(date, &year, &month, &day);
  dos_unpack_time(time, &hour, &minute, &second);
  time_t moment = LocalMoment(year, month, day, hour, minute, second, date, time);
  if (moment == static_cast<time_t>(-1)) {
    dosfs::SetError(DOSERR_INVALID_DATA);
    return DOSERR_INVALID_DATA;
  }
  struct timespec times[2];
  times[0].tv_sec = moment;
  times[0].tv_nsec = 0;
  times[1] = times[0];
  if (futimens(fd, times) != 0) {
    dosfs::SetError(DOSERR_ACCESS_DENIED);
    return DOSERR_ACCESS_DENIED;
  }
  dosfs::HandlePinTime(handle, times[1]);
  return DOSERR_NONE;
}

// Reads the file's host modification time as DOS words, rounded down to two
// seconds and clamped to the years DOS can hold.
unsigned dos_getftime(int handle, unsigned* date, unsigned* time) {
  int fd = dosfs::HandleFd(handle);
  if (fd < 0) return DOSERR_INVALID_HANDLE;
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    dosfs::SetError(DOSERR_ACCESS_DENIED);
    return DOSERR_ACCESS_DENIED;
  }
  struct tm local {};
  time_t moment = st.st_mtim.tv_sec;
  if (localtime_r(&moment, &local) == nullptr) {
    dosfs::SetError(DOSERR_INVALID_DATA);
    return DOSERR_INVALID_DATA;
  }
  int year = local.tm_year + 1900;
  unsigned d, t;
  if (year < 1980) {
    d = dos_pack_date(1980, 1, 1);
    t = dos_pack_time(0, 0, 0);
  } else if (year > 2107) {
    d = dos_pack_date(2107, 12, 31);
    t = dos_pack_time(23, 59, 58);
  } else {
    d = dos_pack_date(year, local.tm_mon + 1, local.tm_mday);
    t = dos_pack_time(local.tm_hour, local.tm_min, local.tm_sec);
  }
  if (date != nullptr) *date = d;
  if (time != nullptr) *time = t;
  return DOSERR_NONE;
}
