// Rectangle helpers.
#include <algorithm>

#include "win16/user.h"

void WINAPI SetRect(RECT FAR* r, int left, int top, int right, int bottom) {
  // Each coordinate keeps only its low 16 bits, so 40000 is stored as -25536.
  if (r) *r = RECT{INT16(left), INT16(top), INT16(right), INT16(bottom)};
}

void WINAPI SetRectEmpty(RECT FAR* r) {
  if (r) *r = RECT{0, 0, 0, 0};
}

void WINAPI CopyRect(RECT FAR* dst, const RECT FAR* src) {
  if (dst && src) *dst = *src;
}

// Null counts as empty, and so does a rectangle whose edges are equal or reversed.
BOOL WINAPI IsRectEmpty(const RECT FAR* r) { return !r || r->left >= r->right || r->top >= r->bottom; }

BOOL WINAPI PtInRect(const RECT FAR* r, POINT pt) {
  return r && pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}

void WINAPI OffsetRect(RECT FAR* r, int x, int y) {
  if (!r) return;
  // The sum is formed as an int and then narrowed, so 32760 moved by 10 wraps to -32766.
  r->left = INT16(r->left + x);
  r->right = INT16(r->right + x);
  r->top = INT16(r->top + y);
  r->bottom = INT16(r->bottom + y);
}

// Negative amounts shrink, and the edges may cross: 0..4 with x = -3 becomes 3..1, which
// IsRectEmpty reports as empty.
void WINAPI InflateRect(RECT FAR* r, int x, int y) {
  if (!r) return;
  r->left = INT16(r->left - x);
  r->right = INT16(r->right + x);
  r->top = INT16(r->top - y);
  r->bottom = INT16(r->bottom + y);
}

BOOL WINAPI IntersectRect(RECT FAR* dst, const RECT FAR* a, const RECT FAR* b) {
  if (!dst || !a || !b) return FALSE;
  // Built in a local first, so dst may be the same rectangle as a or b.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (r.left >= r.right || r.top >= r.bottom) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

BOOL WINAPI UnionRect(RECT FAR* dst, const RECT FAR* a, const RECT FAR* b) {
  if (!dst || !a || !b) return FALSE;
  // An empty operand is left out, so its stray coordinates cannot stretch the result.
  if (IsRectEmpty(a)) {
    *dst = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
  } else if (IsRectEmpty(b)) {
    *dst = *a;
  } else {
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  }
  return !IsRectEmpty(dst);
}

// Compares coordinates, not area: two empty rectangles with different edges are unequal.
BOOL WINAPI EqualRect(const RECT FAR* a, const RECT FAR* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
