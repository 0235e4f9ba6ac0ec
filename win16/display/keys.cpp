/*
 * Turns script key names and typed characters into virtual keys, and virtual keys into scan codes,
 * by searching constant tables and doing arithmetic where codes run in sequence. KeyFromName and
 * KeyForChar both yield a virtual key, which ScanCodeOf accepts. Letters and digits need no table
 * of their own for this, because their virtual keys equal the ASCII codes of the capitals and
 * digits. The functions keep no state between calls, so their order does not matter.
 */
#include "display/keys.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace win16 {

namespace {

struct NamedKey {
  const char* name;
  UINT vk;
};

// Several names may give the same key, such as ESC and ESCAPE. Single letters, digits and the
// function keys are absent because KeyFromName works them out.
constexpr NamedKey kNames[] = {
    {"RETURN", VK_RETURN}, {"ENTER", VK_RETURN},   {"ESCAPE", VK_ESCAPE}, {"ESC", VK_ESCAPE},
    {"TAB", VK_TAB},       {"BACK", VK_BACK},      {"BACKSPACE", VK_BACK}, {"DELETE", VK_DELETE},
    {"DEL", VK_DELETE},    {"INSERT", VK_INSERT},  {"HOME", VK_HOME},     {"END", VK_END},
    {"LEFT", VK_LEFT},     {"RIGHT", VK_RIGHT},    {"UP", VK_UP},         {"DOWN", VK_DOWN},
    {"PRIOR", VK_PRIOR},   {"PAGEUP", VK_PRIOR},   {"NEXT", VK_NEXT},     {"PAGEDOWN", VK_NEXT},
    {"SPACE", VK_SPACE},   {"SHIFT", VK_SHIFT},    {"CONTROL", VK_CONTROL}, {"CTRL", VK_CONTROL},
    {"ALT", VK_MENU},      {"MENU", VK_MENU},      {"CAPITAL", VK_CAPITAL}, {"PAUSE", VK_PAUSE},
};

// Scan codes of the US keyboard, set 1, by virtual key.
struct Scan {
  UINT vk;
  UINT scan;
  bool extended;
};

// Holds the keys whose codes ScanCodeOf does not calculate. A scan code alone may not identify a
// key: 0x53 is VK_DELETE when extended and VK_DECIMAL when not, and 0x35 is shared by VK_DIVIDE
// and VK_OEM_2 in the same way.
constexpr Scan kScans[] = {
    {VK_ESCAPE, 0x01, false},  {VK_OEM_MINUS, 0x0C, false}, {VK_OEM_PLUS, 0x0D, false},
    {VK_BACK, 0x0E, false},    {VK_TAB, 0x0F, false},       {VK_OEM_4, 0x1A, false},
    {VK_OEM_6, 0x1B, false},   {VK_RETURN, 0x1C, false},    {VK_CONTROL, 0x1D, false},
    {VK_OEM_1, 0x27, false},   {VK_OEM_7, 0x28, false},     {VK_OEM_3, 0x29, false},
    {VK_SHIFT, 0x2A, false},   {VK_OEM_5, 0x2B, false},     {VK_OEM_COMMA, 0x33, false},
    {VK_OEM_PERIOD, 0x34, false}, {VK_OEM_2, 0x35, false},  {VK_MULTIPLY, 0x37, false},
    {VK_MENU, 0x38, false},    {VK_SPACE, 0x39, false},     {VK_CAPITAL, 0x3A, false},
    {VK_NUMLOCK, 0x45, false}, {VK_SCROLL, 0x46, false},    {VK_HOME, 0x47, true},
    {VK_UP, 0x48, true},       {VK_PRIOR, 0x49, true},      {VK_SUBTRACT, 0x4A, false},
    {VK_LEFT, 0x4B, true},     {VK_RIGHT, 0x4D, true},      {VK_ADD, 0x4E, false},
    {VK_END, 0x4F, true},      {VK_DOWN, 0x50, true},       {VK_NEXT, 0x51, true},
    {VK_INSERT, 0x52, true},   {VK_DELETE, 0x53, true},     {VK_DECIMAL, 0x53, false},
    {VK_DIVIDE, 0x35, true},   {0x7A, 0x57, false},         {0x7B, 0x58, false},
};

// Letters by row of the keyboard, with their first scan code.
constexpr const char* kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
// Runs parallel to kRows. Codes rise by one along a row, so D, at index 2 of the second row, has
// 0x1E + 2 = 0x20.
constexpr UINT kRowScan[] = {0x10, 0x1E, 0x2C};

// Punctuation: the unshifted and shifted character of each key.
struct Punct {
  char plain, shifted;
  UINT vk;
};
constexpr Punct kPunct[] = {
    {';', ':', VK_OEM_1}, {'=', '+', VK_OEM_PLUS}, {',', '<', VK_OEM_COMMA}, {'-', '_', VK_OEM_MINUS},
    {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2}, {'`', '~', VK_OEM_3}, {'[', '{', VK_OEM_4},
    {'\\', '|', VK_OEM_5}, {']', '}', VK_OEM_6}, {'\'', '"', VK_OEM_7},
};
// The index is the digit on the same key: '%' is at index 5, so it is typed with Shift and 5.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

}  // namespace

// Tries the name table first, then a single letter or digit, then a function key.
UINT KeyFromName(const char* name) {
  if (!name || !*name) return 0;
  for (const NamedKey& k : kNames)
    if (strcasecmp(k.name, name) == 0) return k.vk;
  std::size_t n = std::strlen(name);
  // Must come before the function key test, so that a lone F means the letter key.
  if (n == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
    return static_cast<UINT>(std::toupper(static_cast<unsigned char>(name[0])));
  // At most two digits can follow the F, which keeps the number small. F12 gives VK_F1 + 11, while
  // F0 and F13 fall out of the range and end as 0.
  if ((name[0] == 'F' || name[0] == 'f') && n <= 3) {
    int f = 0;
    for (std::size_t i = 1; i < n; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
      f = f * 10 + (name[i] - '0');
    }
    if (f >= 1 && f <= 12) return static_cast<UINT>(VK_F1 + f - 1);
  }
  return 0;
}

// extended may be null. It is cleared first because only the table search at the end can set it;
// the calculated codes all belong to keys that are not extended.
UINT ScanCodeOf(UINT vk, bool* extended) {
  if (extended) *extended = false;
  if (vk >= '1' && vk <= '9') return 0x02 + (vk - '1');
  // Zero sits after 9 on the keyboard, so it does not fit the sequence above, which starts at 1.
  if (vk == '0') return 0x0B;
  for (int row = 0; row < 3; ++row) {
    const char* p = std::strchr(kRows[row], static_cast<int>(vk));
    // The range test is needed besides p: strchr also finds the terminator for 0 and looks only at
    // the low byte of a larger value.
    if (vk >= 'A' && vk <= 'Z' && p) return kRowScan[row] + static_cast<UINT>(p - kRows[row]);
  }
  // Only the first ten function keys have consecutive codes; the next two are in kScans.
  if (vk >= VK_F1 && vk < VK_F1 + 10) return 0x3B + (vk - VK_F1);
  for (const Scan& s : kScans) {
    if (s.vk == vk) {
      if (extended) *extended = s.extended;
      return s.scan;
    }
  }
  return 0;
}

// On failure vk is left untouched and shift is false. Control characters such as tab and return
// match nothing here.
bool KeyForChar(unsigned char ch, UINT* vk, bool* shift) {
  *shift = false;
  if (ch >= 'a' && ch <= 'z') { *vk = ch - 'a' + 'A'; return true; }
  if (ch >= 'A' && ch <= 'Z') { *vk = ch; *shift = true; return true; }
  if (ch >= '0' && ch <= '9') { *vk = ch; return true; }
  if (ch == ' ') { *vk = VK_SPACE; return true; }
  // The cast to char matters where char is signed, since ch would otherwise compare as a different
  // value from 128 up.
  for (int d = 0; d < 10; ++d)
    if (kShiftedDigits[d] == static_cast<char>(ch)) { *vk = '0' + d; *shift = true; return true; }
  for (const Punct& p : kPunct) {
    if (p.plain == static_cast<char>(ch)) { *vk = p.vk; return true; }
    if (p.shifted == static_cast<char>(ch)) { *vk = p.vk; *shift = true; return true; }
  }
  return false;
}

}  // namespace win16
