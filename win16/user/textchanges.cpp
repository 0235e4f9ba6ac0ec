// The log of window text changes: a counter and a ring of the latest
// windows, numbered by change.
#include "user/textchanges.h"

namespace win16 {

namespace textchanges_detail {
std::uint32_t gCount = 0;
HWND gKept[kTextChangesKept] = {};
}  // namespace textchanges_detail

void NoteTextChange(HWND hwnd) {
  using namespace textchanges_detail;
  gKept[gCount % kTextChangesKept] = hwnd;
  ++gCount;
}

}  // namespace win16
