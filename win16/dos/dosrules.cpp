// The DOS layer's pure rules (see dosrules.h): names, components, devices and
// the date and time words. Built by the environment's DOS layer and by the
// Windows port alike.

#include "dosrules.h"

#include <cstring>
#include <string>

#include "win16/dos.h"

namespace dosrules {

namespace {

// The view returned points into the caller's own characters, so it is good only as long as they
// are. Only the blank goes, not a tab, and text of nothing but blanks becomes empty.
std::string_view DropTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  // The month picks the table slot, so it must already be 1 to 12; DateTimeIsReal tests it before
  // it gets here.
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

bool NameChar(unsigned char c) {
  if (c <= ' ' || c >= 0x7F) return false;
  // strchr would also find the string's ending zero, but a zero byte was refused by the line
  // above.
  return std::strchr("\"*+,/:;<=>?[\\]|.", c) == nullptr;
}

char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// For example, "readme.text" gives "README.TEX", and "foo." gives "FOO" because an empty extension
// is dropped with its dot. ".txt" has no name part and "my file" has a blank inside, so both are
// Invalid.
Component ParseComponent(std::string_view text, char* out) {
  out[0] = '\0';
  text = DropTrailingBlanks(text);
  if (text.empty()) return Component::Invalid;
  if (text.find_first_not_of('.') == std::string_view::npos) {
    if (text.size() == 1) return Component::Dot;
    if (text.size() == 2) return Component::DotDot;
    return Component::Invalid;
  }
  std::string_view name = text;
  std::string_view ext;
  // The split is at the first dot. In "a.b.c" the extension is then "b.c", whose dot NameChar
  // refuses, so a second dot makes the component Invalid.
  std::size_t dot = text.find('.');
  if (dot != std::string_view::npos) {
    name = DropTrailingBlanks(text.substr(0, dot));
    ext = text.substr(dot + 1);
  }
  if (name.empty()) return Component::Invalid;
  // Both parts are checked at full length before they are cut, so a bad ninth character still
  // makes the name Invalid.
  for (char c : name) {
    if (!NameChar(static_cast<unsigned char>(c))) return Component::Invalid;
  }
  for (char c : ext) {
    if (!NameChar(static_cast<unsigned char>(c))) return Component::Invalid;
  }
  std::size_t n = 0;
  // At most 8 + 1 + 3 characters are written, and the ending zero makes 13, which is exactly
  // kNameBuffer.
  for (std::size_t i = 0; i < name.size() && i < 8; ++i) out[n++] = UpperChar(name[i]);
  if (!ext.empty()) {
    out[n++] = '.';
    for (std::size_t i = 0; i < ext.size() && i < 3; ++i) out[n++] = UpperChar(ext[i]);
  }
  out[n] = '\0';
  return Component::Name;
}

bool DateTimeIsReal(unsigned date, unsigned time) {
  // The unpackers mask off higher bits, so a value wider than 16 bits would otherwise pass as some
  // other date or time.
  if (date > 0xFFFF || time > 0xFFFF) return false;
  int year, month, day, hour, minute, second;
  dos_unpack_date(date, &year, &month, &day);
  dos_unpack_time(time, &hour, &minute, &second);
  // Seconds are stored halved: the field values 30 and 31 unpack to 60 and 62, and the limit of 58
  // turns them away.
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) && hour <= 23 &&
         minute <= 59 && second <= 58;
}

}  // namespace dosrules

// Unlike ParseComponent, this neither trims nor cuts: "README.TEXT", "FOO." and a name with a
// trailing blank all fail.
bool dos_valid_name(const char* name, bool upperOnly) {
  if (name == nullptr) return false;
  std::string_view text(name);
  std::size_t dot = text.find('.');
  std::string_view stem = text.substr(0, dot);
  std::string_view ext;
  if (dot != std::string_view::npos) {
    ext = text.substr(dot + 1);
    if (ext.empty() || ext.size() > 3) return false;
  }
  if (stem.empty() || stem.size() > 8) return false;
  for (std::string_view part : {stem, ext}) {
    for (char c : part) {
      if (!dosrules::NameChar(static_cast<unsigned char>(c))) return false;
      if (upperOnly && c >= 'a' && c <= 'z') return false;
    }
  }
  return true;
}

bool dos_is_device_name(const char* name) {
  if (name == nullptr) return false;
  std::string_view text(name);
  // The extension does not count, so "nul.txt" and "con .txt" are devices too. The whole stem must
  // match, so "COM10" is not one.
  std::string_view stem = dosrules::DropTrailingBlanks(text.substr(0, text.find('.')));
  std::string upper;
  for (char c : stem) upper.push_back(dosrules::UpperChar(c));
  static const char* const kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                         "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
  for (const char* device : kDevices) {
    if (upper == device) return true;
  }
  return false;
}

unsigned dos_pack_date(int year, int month, int day) {
  // A year out of range moves the whole date to the nearest end, not just the year, so the order
  // of dates is kept.
  if (year < 1980) return dos_pack_date(1980, 1, 1);
  if (year > 2107) return dos_pack_date(2107, 12, 31);
  month = dosrules::Clamp(month, 1, 12);
  day = dosrules::Clamp(day, 1, 31);
  // 14 March 1995 gives 15 << 9 | 3 << 5 | 14, or 0x1E6E. The day is held to 31 whatever the
  // month, so 31 February can be packed; DateTimeIsReal refuses it.
  return static_cast<unsigned>(((year - 1980) << 9) | (month << 5) | day);
}

unsigned dos_pack_time(int hour, int minute, int second) {
  hour = dosrules::Clamp(hour, 0, 23);
  minute = dosrules::Clamp(minute, 0, 59);
  second = dosrules::Clamp(second, 0, 59);
  // An odd second is rounded down: 13:45:59 packs to 0x6DBD and unpacks as 13:45:58.
  return static_cast<unsigned>((hour << 11) | (minute << 5) | (second / 2));
}

// Fields come out unchecked, so a month of 0 or 15 is possible. A null pointer skips its field.
void dos_unpack_date(unsigned date, int* year, int* month, int* day) {
  if (year != nullptr) *year = 1980 + static_cast<int>((date >> 9) & 0x7F);
  if (month != nullptr) *month = static_cast<int>((date >> 5) & 0x0F);
  if (day != nullptr) *day = static_cast<int>(date & 0x1F);
}

void dos_unpack_time(unsigned time, int* hour, int* minute, int* second) {
  if (hour != nullptr) *hour = static_cast<int>((time >> 11) & 0x1F);
  if (minute != nullptr) *minute = static_cast<int>((time >> 5) & 0x3F);
  if (second != nullptr) *second = static_cast<int>(time & 0x1F) * 2;
}
