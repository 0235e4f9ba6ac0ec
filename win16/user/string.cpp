// USER's string helpers: wsprintf (the integer and string conversions of
// Windows, with int arguments taken as 16-bit values and %l as 32-bit ones,
// at most 1024 characters), and case conversion in the Windows code page.
#include <cctype>
#include <cstdarg>
#include <cstring>
#include <string>

#include "win16/user.h"

namespace {

constexpr std::size_t kMaxOut = 1024;

bool IsUpperAnsi(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7); }
bool IsLowerAnsi(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 0xDF && c != 0xF7); }

unsigned char ToUpperAnsi(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  return c;
}

unsigned char ToLowerAnsi(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

}  // namespace

int FAR wsprintf(LPSTR out, LPCSTR fmt, ...) {
  if (!out || !fmt) return 0;
  va_list ap;
  va_start(ap, fmt);
  std::string s;
  for (const char* p = fmt; *p && s.size() < kMaxOut; ++p) {
    if (*p != '%') {
      s += *p;
      continue;
    }
    ++p;
    bool left = false, zero = false, alt = false;
    for (;; ++p) {
      if (*p == '-') left = true;
      else if (*p == '0') zero = true;
      else if (*p == '#') alt = true;
      else break;
    }
    int width = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) width = width * 10 + (*p++ - '0');
    int prec = -1;
    if (*p == '.') {
      ++p;
      prec = 0;
      while (std::isdigit(static_cast<unsigned char>(*p))) prec = prec * 10 + (*p++ - '0');
    }
    bool isLong = false;
    if (*p == 'l' || *p == 'L') {
      isLong = true;
      ++p;
    }
    std::string field;
    char conv = *p;
    switch (conv) {
      case 'd':
      case 'i': {
        long v = isLong ? long(LONG(va_arg(ap, LONG))) : long(INT16(va_arg(ap, int)));
        field = std::to_string(v);
        break;
      }
      case 'u': {
        unsigned long v = isLong ? (unsigned long)(DWORD(va_arg(ap, LONG))) : (unsigned long)(WORD(va_arg(ap, int)));
        field = std::to_string(v);
        break;
      }
      case 'x':
      case 'X': {
        unsigned long v = isLong ? (unsigned long)(DWORD(va_arg(ap, LONG))) : (unsigned long)(WORD(va_arg(ap, int)));
        const char* digits = conv == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
        do {
          field.insert(field.begin(), digits[v & 15]);
          v >>= 4;
        } while (v);
        if (alt) field.insert(0, conv == 'x' ? "0x" : "0X");
        break;
      }
      case 'c':
        field = char(va_arg(ap, int));
        break;
      case 's': {
        const char* str = va_arg(ap, const char*);
        field = str ? str : "(null)";
        if (prec >= 0 && field.size() > std::size_t(prec)) field.resize(std::size_t(prec));
        break;
      }
      case '%':
        field = "%";
        break;
      case '\0':
        --p;
        continue;
      default:
        field = std::string("%") + conv;
        break;
    }
    if (field.size() < std::size_t(width)) {
      std::size_t pad = std::size_t(width) - field.size();
      if (left) {
        field.append(pad, ' ');
      } else if (zero && conv != 's' && conv != 'c') {
        std::size_t at = (!field.empty() && field[0] == '-') ? 1 : 0;
        field.insert(at, pad, '0');
      } else {
        field.insert(0, pad, ' ');
      }
    }
    s += field;
  }
  va_end(ap);
  if (s.size() > kMaxOut) s.resize(kMaxOut);
  std::memcpy(out, s.data(), s.size());
  out[s.size()] = '\0';
  return int(s.size());
}

LPSTR WINAPI AnsiUpper(LPSTR s) {
  if (IS_INTRESOURCE(s)) return LPSTR(std::uintptr_t(ToUpperAnsi(BYTE(std::uintptr_t(s)))));
  for (char* p = s; *p; ++p) *p = char(ToUpperAnsi(static_cast<unsigned char>(*p)));
  return s;
}

LPSTR WINAPI AnsiLower(LPSTR s) {
  if (IS_INTRESOURCE(s)) return LPSTR(std::uintptr_t(ToLowerAnsi(BYTE(std::uintptr_t(s)))));
  for (char* p = s; *p; ++p) *p = char(ToLowerAnsi(static_cast<unsigned char>(*p)));
  return s;
}

BOOL WINAPI IsCharAlpha(char ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  return IsUpperAnsi(c) || IsLowerAnsi(c);
}
BOOL WINAPI IsCharUpper(char ch) { return IsUpperAnsi(static_cast<unsigned char>(ch)); }
BOOL WINAPI IsCharLower(char ch) { return IsLowerAnsi(static_cast<unsigned char>(ch)); }
