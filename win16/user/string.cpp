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

// One conversion of a format: %[-0#][width][.precision][l]type.
struct FieldSpec {
  bool left = false, zero = false, alt = false;
  int width = 0;
  int prec = -1;  // -1: none
  bool isLong = false;
  char conv = 0;
};

// Reads the flags, width, precision and size after a '%'; returns the
// position of the type character (which may be the terminating 0).
const char* ParseSpec(const char* p, FieldSpec* f) {
  for (;; ++p) {
    if (*p == '-') f->left = true;
    else if (*p == '0') f->zero = true;
    else if (*p == '#') f->alt = true;
    else break;
  }
  while (std::isdigit(static_cast<unsigned char>(*p))) f->width = f->width * 10 + (*p++ - '0');
  if (*p == '.') {
    ++p;
    f->prec = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) f->prec = f->prec * 10 + (*p++ - '0');
  }
  if (*p == 'l' || *p == 'L') {
    f->isLong = true;
    ++p;
  }
  f->conv = *p;
  return p;
}

// An unsigned argument: 16 bits, or 32 with %l.
unsigned long UnsignedArg(const FieldSpec& f, va_list* ap) {
  return f.isLong ? (unsigned long)(DWORD(va_arg(*ap, LONG))) : (unsigned long)(WORD(va_arg(*ap, int)));
}

// The text of one conversion, before padding; an unknown type stands as it
// was written.
std::string Convert(const FieldSpec& f, va_list* ap) {
  switch (f.conv) {
    case 'd':
    case 'i':
      return std::to_string(f.isLong ? long(LONG(va_arg(*ap, LONG))) : long(INT16(va_arg(*ap, int))));
    case 'u':
      return std::to_string(UnsignedArg(f, ap));
    case 'x':
    case 'X': {
      unsigned long v = UnsignedArg(f, ap);
      const char* digits = f.conv == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
      std::string field;
      do {
        field.insert(field.begin(), digits[v & 15]);
        v >>= 4;
      } while (v);
      if (f.alt) field.insert(0, f.conv == 'x' ? "0x" : "0X");
      return field;
    }
    case 'c':
      return std::string(1, char(va_arg(*ap, int)));
    case 's': {
      const char* str = va_arg(*ap, const char*);
      std::string field = str ? str : "(null)";
      if (f.prec >= 0 && field.size() > std::size_t(f.prec)) field.resize(std::size_t(f.prec));
      return field;
    }
    case '%':
      return "%";
    default:
      return std::string("%") + f.conv;
  }
}

// Pads a field to its width: spaces on the right (-), zeros after any sign
// (0, numbers only) or spaces on the left.
void Pad(const FieldSpec& f, std::string* field) {
  if (field->size() >= std::size_t(f.width)) return;
  std::size_t pad = std::size_t(f.width) - field->size();
  if (f.left) {
    field->append(pad, ' ');
  } else if (f.zero && f.conv != 's' && f.conv != 'c') {
    std::size_t at = (!field->empty() && (*field)[0] == '-') ? 1 : 0;
    field->insert(at, pad, '0');
  } else {
    field->insert(0, pad, ' ');
  }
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
    FieldSpec f;
    p = ParseSpec(p + 1, &f);
    if (!*p) break;  // a '%' at the end stands for nothing
    std::string field = Convert(f, &ap);
    Pad(f, &field);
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
