// A region as a list of rectangles: the clipping of device contexts, and
// the update and visible regions USER keeps for windows. The rectangles are kept in one canonical form
// (horizontal bands from top to bottom, spans from left to right within a
// band, no two bands alike and adjacent), so two regions that cover the
// same pixels compare equal.
#pragma once

#include <cstddef>
#include <vector>

#include "win16/types.h"

namespace win16 {

// The rectangles of a region. Most regions are a few rectangles (one, or a
// window's frame around its client area), which are kept without an
// allocation; a longer list lives on the heap.
class RectList {
 public:
  RectList() = default;
  explicit RectList(const std::vector<RECT>& v) { Assign(v.data(), v.size()); }
  RectList(const RectList& o) { Assign(o.data_, o.size_); }
  RectList(RectList&& o) noexcept { Take(o); }
  ~RectList() { Free(); }
  RectList& operator=(const RectList& o) {
    if (this != &o) Assign(o.data_, o.size_);
    return *this;
  }
  RectList& operator=(RectList&& o) noexcept {
    if (this != &o) {
      Free();
      Take(o);
    }
    return *this;
  }

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  void clear() { size_ = 0; }
  // Keeps the first n rectangles.
  void truncate(std::size_t n) {
    if (n < size_) size_ = n;
  }
  void push_back(const RECT& rc) {
    RECT copy = rc;  // rc may be one of this list's own
    if (size_ == cap_) Reserve(cap_ * 2);
    data_[size_++] = copy;
  }
  RECT& operator[](std::size_t i) { return data_[i]; }
  const RECT& operator[](std::size_t i) const { return data_[i]; }
  const RECT& front() const { return data_[0]; }
  RECT* begin() { return data_; }
  RECT* end() { return data_ + size_; }
  const RECT* begin() const { return data_; }
  const RECT* end() const { return data_ + size_; }

 private:
  static constexpr std::size_t kInline = 4;
  bool OnHeap() const { return data_ != few_; }
  void Free() {
    if (OnHeap()) delete[] data_;
    data_ = few_;
    cap_ = kInline;
    size_ = 0;
  }
  // Room for cap rectangles, keeping those there are.
  void Reserve(std::size_t cap) {
    if (cap <= cap_) return;
    RECT* fresh = new RECT[cap];
    for (std::size_t i = 0; i < size_; ++i) fresh[i] = data_[i];
    if (OnHeap()) delete[] data_;
    data_ = fresh;
    cap_ = cap;
  }
  void Assign(const RECT* from, std::size_t n) {
    size_ = 0;
    Reserve(n);
    for (std::size_t i = 0; i < n; ++i) data_[i] = from[i];
    size_ = n;
  }
  void Take(RectList& o) {
    if (o.OnHeap()) {
      data_ = o.data_;
      cap_ = o.cap_;
    } else {
      for (std::size_t i = 0; i < o.size_; ++i) few_[i] = o.few_[i];
      data_ = few_;
      cap_ = kInline;
    }
    size_ = o.size_;
    o.data_ = o.few_;
    o.cap_ = kInline;
    o.size_ = 0;
  }

  RECT few_[kInline]{};
  RECT* data_ = few_;
  std::size_t size_ = 0;
  std::size_t cap_ = kInline;
};

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& rc);

  bool Empty() const { return rects_.empty(); }
  // The smallest rectangle holding the region; all zero when empty.
  RECT Bounds() const;
  // The disjoint rectangles of the region, in band order.
  const RectList& Rects() const { return rects_; }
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

  RectList rects_;
};

}  // namespace win16
