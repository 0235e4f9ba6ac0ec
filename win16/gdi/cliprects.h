// A clipping area as a list of disjoint rectangles in device coordinates.
// Device contexts keep two: the visible part of their window and the part
// the application narrowed it to; drawing goes through both.
#pragma once

#include <vector>

#include "win16/types.h"

namespace win16::gdi {

struct ClipRects {
  std::vector<RECT> rects;  // disjoint, none empty

  void SetEmpty() { rects.clear(); }
  void SetRect(int left, int top, int right, int bottom);
  bool Empty() const { return rects.empty(); }
  // Keeps only what lies inside the rectangle.
  void Intersect(int left, int top, int right, int bottom);
  // Keeps only what lies inside both lists.
  void Intersect(const ClipRects& other);
  // Removes the rectangle.
  void Subtract(int left, int top, int right, int bottom);
  void Offset(int dx, int dy);
  // The bounding rectangle; an empty rectangle when the list is empty.
  RECT Bounds() const;
  bool Contains(int x, int y) const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Kind() const;
};

}  // namespace win16::gdi
