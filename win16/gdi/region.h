// A region as a list of rectangles: the clipping of device contexts, and
// the update and visible regions USER keeps for windows. The rectangles are kept in one canonical form
// (horizontal bands from top to bottom, spans from left to right within a
// band, no two bands alike and adjacent), so two regions that cover the
// same pixels compare equal.
#pragma once

#include <vector>

#include "win16/types.h"

namespace win16 {

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& rc);

  bool Empty() const { return rects_.empty(); }
  // The smallest rectangle holding the region; all zero when empty.
  RECT Bounds() const;
  // The disjoint rectangles of the region, in band order.
  const std::vector<RECT>& Rects() const { return rects_; }
  // Number of pixels covered.
  long Area() const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Kind() const;

  void Clear() { rects_.clear(); }
  void Set(const RECT& rc);
  void Union(const RECT& rc);
  void Union(const Region& other);
  void Subtract(const RECT& rc);
  void Subtract(const Region& other);
  void Intersect(const RECT& rc);
  void Intersect(const Region& other);
  void Offset(int dx, int dy);

  bool Contains(int x, int y) const;
  bool Intersects(const RECT& rc) const;

  bool operator==(const Region& other) const;
  bool operator!=(const Region& other) const { return !(*this == other); }

 private:
  enum class Op { Union, Subtract, Intersect };
  void Combine(const Region& other, Op op);
  bool CombineWithoutSweep(const Region& other, Op op);

  std::vector<RECT> rects_;
};

}  // namespace win16
