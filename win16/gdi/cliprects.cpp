/*
 * Does set arithmetic on a list of rectangles whose right and bottom edges are exclusive. The
 * operations that narrow the area build a fresh list and swap it in, dropping empty overlaps, so
 * pieces cut from disjoint rectangles stay disjoint. Adjoining pieces are not merged, so repeated
 * subtraction can lengthen the list.
 */
#include "gdi/cliprects.h"

#include <algorithm>

#include "win16/gdi.h"

namespace win16::gdi {

namespace {

// Coordinates are clamped to 16 bits, as every rectangle here is.
INT16 Clamp16(int v) { return static_cast<INT16>(std::clamp(v, -32768, 32767)); }

RECT MakeRect(int l, int t, int r, int b) {
  return RECT{Clamp16(l), Clamp16(t), Clamp16(r), Clamp16(b)};
}

}  // namespace

void ClipRects::SetRect(int left, int top, int right, int bottom) {
  rects.clear();
  if (left < right && top < bottom) rects.push_back(MakeRect(left, top, right, bottom));
}

void ClipRects::Intersect(int left, int top, int right, int bottom) {
  std::vector<RECT> out;
  for (const RECT& r : rects) {
    int l = std::max<int>(r.left, left), t = std::max<int>(r.top, top);
    int rr = std::min<int>(r.right, right), b = std::min<int>(r.bottom, bottom);
    if (l < rr && t < b) out.push_back(MakeRect(l, t, rr, b));
  }
  rects.swap(out);
}

// Tests each pair; since both lists are disjoint, no two overlaps can cover the same point.
void ClipRects::Intersect(const ClipRects& other) {
  std::vector<RECT> out;
  for (const RECT& a : rects) {
    for (const RECT& b : other.rects) {
      int l = std::max(a.left, b.left), t = std::max(a.top, b.top);
      int r = std::min(a.right, b.right), bt = std::min(a.bottom, b.bottom);
      if (l < r && t < bt) out.push_back(MakeRect(l, t, r, bt));
    }
  }
  rects.swap(out);
}

// Each rectangle that overlaps the hole is split into up to four pieces:
// the bands above and below the hole, and the parts left and right of it.
void ClipRects::Subtract(int left, int top, int right, int bottom) {
  // An inverted hole must stop here: with left 8 and right 2, the side pieces of a 0 to 10
  // rectangle would overlap.
  if (left >= right || top >= bottom) return;
  std::vector<RECT> out;
  for (const RECT& r : rects) {
    if (right <= r.left || left >= r.right || bottom <= r.top || top >= r.bottom) {
      out.push_back(r);
      continue;
    }
    if (top > r.top) out.push_back(MakeRect(r.left, r.top, r.right, top));
    if (bottom < r.bottom) out.push_back(MakeRect(r.left, bottom, r.right, r.bottom));
    // The side pieces span only the hole's rows, which keeps them off the bands. Taking 3,3,6,6
    // from 0,0,10,10 leaves 0,0,10,3 and 0,6,10,10, then 0,3,3,6 and 6,3,10,6.
    int t = std::max<int>(r.top, top), b = std::min<int>(r.bottom, bottom);
    if (left > r.left) out.push_back(MakeRect(r.left, t, left, b));
    if (right < r.right) out.push_back(MakeRect(right, t, r.right, b));
  }
  rects.swap(out);
}

void ClipRects::Offset(int dx, int dy) {
  for (RECT& r : rects) r = MakeRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

RECT ClipRects::Bounds() const {
  if (rects.empty()) return RECT{0, 0, 0, 0};
  // Starting from zeros instead would always pull the origin into the bounds.
  RECT b = rects[0];
  for (const RECT& r : rects) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool ClipRects::Contains(int x, int y) const {
  for (const RECT& r : rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

// Judged by count alone, so two adjoining rectangles that form one larger rectangle still give
// COMPLEXREGION.
int ClipRects::Kind() const {
  if (rects.empty()) return NULLREGION;
  return rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace win16::gdi
