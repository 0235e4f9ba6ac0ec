// The port's conversion of dialog templates from the 16-bit layout, run
// under Wine: field order, alignment, strings, predefined classes, creation
// data, and templates that end too early. Prints one line per failed check
// and "N passed, N failed".
#include <cstdio>
#include <cstring>
#include <vector>

#include "user/dlgtemplate.h"

namespace {

int Passed = 0;
int Failed = 0;

void Check(bool ok, const char* what) {
  if (ok) {
    ++Passed;
  } else {
    ++Failed;
    std::printf("FAILED: %s\n", what);
  }
}

// Builds a 16-bit template byte by byte.
struct Bytes {
  std::vector<BYTE> b;
  Bytes& Word(WORD v) {
    b.push_back(BYTE(v & 0xFF));
    b.push_back(BYTE(v >> 8));
    return *this;
  }
  Bytes& Long(DWORD v) { return Word(WORD(v & 0xFFFF)).Word(WORD(v >> 16)); }
  Bytes& Byte(BYTE v) {
    b.push_back(v);
    return *this;
  }
  Bytes& Str(const char* s) {
    b.insert(b.end(), s, s + std::strlen(s) + 1);
    return *this;
  }
};

// A dialog with a font and two items: a predefined class by its byte, and a
// class by name with three bytes of creation data.
Bytes Sample() {
  Bytes t;
  t.Long(WS_POPUP | DS_SETFONT).Byte(2).Word(20).Word(39).Word(206).Word(61);
  t.Str("").Str("").Str("Cap").Word(8).Str("MS Sans Serif");
  t.Word(10).Word(6).Word(187).Word(12).Word(100).Long(WS_CHILD | SS_LEFT).Byte(0x82).Str("Hi").Byte(0);
  t.Word(1).Word(2).Word(3).Word(4).Word(101).Long(WS_CHILD).Str("ZWCSMETER").Str("").Byte(3);
  t.Byte(0xAA).Byte(0xBB).Byte(0xCC);
  return t;
}

std::vector<WORD> Wide(const char* s) {
  std::vector<WORD> w;
  for (; *s; ++s) w.push_back(WORD(BYTE(*s)));
  w.push_back(0);
  return w;
}

void Append(std::vector<WORD>& to, const std::vector<WORD>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

void TestConversion() {
  Bytes t = Sample();
  std::vector<WORD> out;
  Check(ConvertDialogTemplate(t.b.data(), t.b.size(), out), "a well-formed template converts");

  std::vector<WORD> want = {WORD(DS_SETFONT), WORD((WS_POPUP | DS_SETFONT) >> 16), 0, 0, 2, 20, 39, 206, 61,
                            0 /* no menu */, 0 /* default class */};
  Append(want, Wide("Cap"));
  want.push_back(8);
  Append(want, Wide("MS Sans Serif"));
  if (want.size() % 2) want.push_back(0);  // items start on a long boundary
  std::vector<WORD> item1 = {WORD(SS_LEFT), WORD(WS_CHILD >> 16), 0, 0, 10, 6, 187, 12, 100, 0xFFFF, 0x0082};
  Append(want, item1);
  Append(want, Wide("Hi"));
  want.push_back(0);  // no creation data
  if (want.size() % 2) want.push_back(0);
  std::vector<WORD> item2 = {0, WORD(WS_CHILD >> 16), 0, 0, 1, 2, 3, 4, 101};
  Append(want, item2);
  Append(want, Wide("ZWCSMETER"));
  Append(want, Wide(""));
  want.push_back(3 + 2);  // the data's size word counts itself
  want.push_back(0xBBAA);
  want.push_back(0x00CC);
  Check(out == want, "the converted template has the 32-bit layout word for word");
  Check(reinterpret_cast<std::uintptr_t>(out.data()) % 4 == 0, "the converted template is long-aligned");
}

void TestTruncated() {
  // Every template cut short of its end is refused, whatever the cut.
  Bytes t = Sample();
  bool allRefused = true;
  for (std::size_t n = 0; n < t.b.size(); ++n) {
    std::vector<WORD> out;
    if (ConvertDialogTemplate(t.b.data(), n, out)) {
      allRefused = false;
      std::printf("  a template cut to %u bytes was converted\n", unsigned(n));
    }
  }
  Check(allRefused, "a template that ends early is refused");
}

void TestDialogBoxRefusesMalformed() {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 5);
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  std::memset(p, 0, 5);
  p[4] = 1;  // one item, and no room for it
  GlobalUnlock(h);
  Check(DialogBoxIndirect(GetModuleHandleA(nullptr), h, nullptr, nullptr) == -1,
        "DialogBoxIndirect returns -1 for a malformed template");
  GlobalFree(h);
}

}  // namespace

int main() {
  TestConversion();
  TestTruncated();
  TestDialogBoxRefusesMalformed();
  std::printf("%d passed, %d failed\n", Passed, Failed);
  return Failed ? 1 : 0;
}
