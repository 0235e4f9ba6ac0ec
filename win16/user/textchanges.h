// Changes of windows' texts, counted, with the windows of the latest few
// kept. Whoever looks for a text on every poll (a script's wait-text) need
// look again only at the windows whose text changed since it last looked.
#pragma once

#include <cstdint>

#include "win16/types.h"

namespace win16 {

// How many of the latest changes keep their window (a power of two, so the
// ring stays in step when the count wraps round).
constexpr std::uint32_t kTextChangesKept = 32;

// Called right after a window's text was changed (set, replaced, cleared,
// or given at creation), before anything else can run.
void NoteTextChange(HWND hwnd);

namespace textchanges_detail {
extern std::uint32_t gCount;
extern HWND gKept[kTextChangesKept];
}  // namespace textchanges_detail

// How many changes there have been (it wraps round).
inline std::uint32_t TextChangeCount() { return textchanges_detail::gCount; }

// Calls fn(hwnd) for the window of each change after the first `seen`,
// oldest first, and returns true; returns false, calling nothing, when some
// of those changes are no longer kept.
template <typename Fn>
bool EachTextChangeSince(std::uint32_t seen, Fn fn) {
  using namespace textchanges_detail;
  if (gCount - seen > kTextChangesKept) return false;
  for (std::uint32_t n = seen; n != gCount; ++n) fn(gKept[n % kTextChangesKept]);
  return true;
}

}  // namespace win16
