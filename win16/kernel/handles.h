// Allocation of 16-bit handle values from a fixed range. Values are handed
// out round-robin, so a freed handle is not seen again soon and a stale
// handle is unlikely to name a new object.
#pragma once

#include <unordered_set>

#include "win16/types.h"

namespace win16 {

class HandlePool {
 public:
  HandlePool(WORD first, WORD last, WORD step) : first_(first), last_(last), step_(step), next_(first) {}

  // A free value, or 0 when the range is used up.
  WORD Allocate() {
    unsigned count = (unsigned(last_) - first_) / step_ + 1;
    for (unsigned i = 0; i < count; ++i) {
      WORD h = next_;
      next_ = (unsigned(next_) + step_ > last_) ? first_ : WORD(next_ + step_);
      if (!used_.count(h)) {
        used_.insert(h);
        return h;
      }
    }
    return 0;
  }
  void Free(WORD h) { used_.erase(h); }
  void Reset() {
    used_.clear();
    next_ = first_;
  }

 private:
  WORD first_;
  WORD last_;
  WORD step_;
  WORD next_;
  std::unordered_set<WORD> used_;
};

}  // namespace win16
