// The DOS layer's pure rules (see dosnames.h): name characters, valid and
// device names, and the date and time words. Built by every DOS layer.

#include "dosnames.h"

#include <cstddef>
#include <cstring>

#include "win16/dos.h"

namespace dosrules {

namespace {

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

// True when the n bytes at text are all name characters (and, with
// upperOnly, none a lower-case letter).
bool AllNameChars(const char* text, std::size_t n, bool upperOnly) {
  for (std::size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (!NameChar(static_cast<unsigned char>(c))) return false;
    if (upperOnly && c >= 'a' && c <= 'z') return false;
  }
  return true;
}

}  // namespace

// Asked for every byte of every name the layer reads, so a switch (which
// the compilers make a table or a few comparisons) rather than a search of
// the list.
bool NameChar(unsigned char c) {
  if (c <= ' ' || c >= 0x7F) return false;
  switch (c) {
    case '"': case '*': case '+': case ',': case '/': case ':': case ';': case '<':
    case '=': case '>': case '?': case '[': case '\\': case ']': case '|': case '.':
      return false;
    default:
      return true;
  }
}

char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool DateTimeIsReal(unsigned long date, unsigned long time) {
  if (date > 0xFFFFu || time > 0xFFFFu) return false;
  int year, month, day, hour, minute, second;
  dos_unpack_date(unsigned(date), &year, &month, &day);
  dos_unpack_time(unsigned(time), &hour, &minute, &second);
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) && hour <= 23 &&
         minute <= 59 && second <= 58;
}

}  // namespace dosrules

bool dos_valid_name(const char* name, bool upperOnly) {
  if (name == nullptr) return false;
  const char* dot = std::strchr(name, '.');
  std::size_t stem = dot ? std::size_t(dot - name) : std::strlen(name);
  if (dot) {
    std::size_t ext = std::strlen(dot + 1);
    if (ext == 0 || ext > 3 || !dosrules::AllNameChars(dot + 1, ext, upperOnly)) return false;
  }
  if (stem == 0 || stem > 8) return false;
  return dosrules::AllNameChars(name, stem, upperOnly);
}

// Called for every file the layer creates or renames to, so the name is
// read once, in place: the stem (before the dot, trailing blanks dropped) is
// upper-cased into a buffer as long as the longest device's, and a stem
// longer than that ends the look at its seventh non-blank character.
bool dos_is_device_name(const char* name) {
  if (name == nullptr) return false;
  static const int kLongest = 6;  // CLOCK$
  char stem[kLongest];
  int length = 0;  // the stem's length up to its last non-blank character
  // Every device's name starts with one of these letters: most names are
  // told apart by their first byte.
  switch (dosrules::UpperChar(name[0])) {
    case 'A': case 'C': case 'L': case 'N': case 'P':
      break;
    default:
      return false;
  }
  for (int i = 0; name[i] != '\0' && name[i] != '.'; ++i) {
    if (name[i] == ' ') continue;
    if (i >= kLongest) return false;
    // A blank inside the stem stays in it (and matches no device).
    for (int j = length; j < i; ++j) stem[j] = ' ';
    stem[i] = dosrules::UpperChar(name[i]);
    length = i + 1;
  }
  struct Device {
    char name[kLongest + 1];
    int length;
  };
  static const Device kDevices[] = {{"CON", 3},  {"PRN", 3},  {"AUX", 3},  {"NUL", 3},
                                    {"COM1", 4}, {"COM2", 4}, {"COM3", 4}, {"COM4", 4},
                                    {"LPT1", 4}, {"LPT2", 4}, {"LPT3", 4}, {"CLOCK$", 6}};
  for (unsigned d = 0; d < sizeof kDevices / sizeof kDevices[0]; ++d) {
    const Device& device = kDevices[d];
    if (device.length != length || device.name[0] != stem[0]) continue;
    int i = 1;
    while (i < length && device.name[i] == stem[i]) ++i;
    if (i == length) return true;
  }
  return false;
}

// The fields are combined in unsigned arithmetic: the year's bits reach bit
// 15, past what a 16-bit int holds.
unsigned dos_pack_date(int year, int month, int day) {
  if (year < 1980) return dos_pack_date(1980, 1, 1);
  if (year > 2107) return dos_pack_date(2107, 12, 31);
  month = dosrules::Clamp(month, 1, 12);
  day = dosrules::Clamp(day, 1, 31);
  return (unsigned(year - 1980) << 9) | (unsigned(month) << 5) | unsigned(day);
}

unsigned dos_pack_time(int hour, int minute, int second) {
  hour = dosrules::Clamp(hour, 0, 23);
  minute = dosrules::Clamp(minute, 0, 59);
  second = dosrules::Clamp(second, 0, 59);
  return (unsigned(hour) << 11) | (unsigned(minute) << 5) | unsigned(second / 2);
}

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
