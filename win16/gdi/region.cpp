// Region arithmetic by band sweep: both operands are cut at every top and
// bottom edge either has, and within each band their spans are combined. A
// region and a plain rectangle (most clipping) meet band by band instead.
#include "gdi/region.h"

#include <algorithm>

#include "win16/gdi.h"

namespace win16 {

namespace {

// A half-open run of columns, [left, right), within one band.
struct Span {
  int left;
  int right;
};

bool RectEmpty(const RECT& rc) { return rc.left >= rc.right || rc.top >= rc.bottom; }

// The spans of a canonical rectangle list that cover the band [top, bottom),
// which lies wholly inside or outside each rectangle.
// Sets merged to the spans of the rectangles that cover the band [top,
// bottom), sorted and merged (spans is scratch room; both keep their
// storage from band to band).
void SpansIn(const RectList& rects, int top, int bottom, std::vector<Span>& spans, std::vector<Span>& merged) {
  spans.clear();
  merged.clear();
  for (const RECT& rc : rects) {
    if (rc.top <= top && rc.bottom >= bottom) spans.push_back({rc.left, rc.right});
  }
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
  for (const Span& s : spans) {
    if (!merged.empty() && s.left <= merged.back().right) {
      merged.back().right = std::max(merged.back().right, s.right);
    } else {
      merged.push_back(s);
    }
  }
}

bool Covered(const std::vector<Span>& spans, int x) {
  for (const Span& s : spans) {
    if (x >= s.left && x < s.right) return true;
  }
  return false;
}

}  // namespace

Region::Region(const RECT& rc) { Set(rc); }

void Region::Set(const RECT& rc) {
  rects_.clear();
  // An empty rectangle is never stored, so an empty region is always an empty list, which Kind and
  // the combining code test for.
  if (!RectEmpty(rc)) rects_.push_back(rc);
}

RECT Region::Bounds() const {
  RECT b{0, 0, 0, 0};
  if (rects_.empty()) return b;
  b = rects_.front();
  if (rects_.size() == 1) return b;
  for (const RECT& rc : rects_) {
    b.left = std::min(b.left, rc.left);
    b.top = std::min(b.top, rc.top);
    b.right = std::max(b.right, rc.right);
    b.bottom = std::max(b.bottom, rc.bottom);
  }
  return b;
}

int Region::Kind() const {
  if (rects_.empty()) return NULLREGION;
  return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

long Region::Area() const {
  long area = 0;
  // The rectangles of a canonical list do not overlap, so no pixel is counted twice.
  for (const RECT& rc : rects_) area += long(rc.right - rc.left) * long(rc.bottom - rc.top);
  return area;
}

void Region::Union(const RECT& rc) { Union(Region(rc)); }
void Region::Union(const Region& other) { Combine(other, Op::Union); }
void Region::Subtract(const Region& other) { Combine(other, Op::Subtract); }
void Region::Intersect(const Region& other) { Combine(other, Op::Intersect); }

// Moving every rectangle by the same amount keeps bands and spans in order, so no new sweep is
// needed; coordinates are narrowed to 16 bits.
void Region::Offset(int dx, int dy) {
  for (RECT& rc : rects_) {
    rc.left = INT16(rc.left + dx);
    rc.right = INT16(rc.right + dx);
    rc.top = INT16(rc.top + dy);
    rc.bottom = INT16(rc.bottom + dy);
  }
}

bool Region::Contains(int x, int y) const {
  for (const RECT& rc : rects_) {
    if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom) return true;
  }
  return false;
}

bool Region::Intersects(const RECT& r) const {
  for (const RECT& rc : rects_) {
    // Needs a shared pixel: rectangles that only touch at an edge do not intersect, nor does an
    // empty r.
    if (std::max(rc.left, r.left) < std::min(rc.right, r.right) &&
        std::max(rc.top, r.top) < std::min(rc.bottom, r.bottom))
      return true;
  }
  return false;
}

// Comparing the lists in order is enough because canonical form gives equal areas the same
// rectangles in the same order.
bool Region::operator==(const Region& other) const {
  if (rects_.size() != other.rects_.size()) return false;
  for (std::size_t i = 0; i < rects_.size(); ++i) {
    const RECT& a = rects_[i];
    const RECT& b = other.rects_[i];
    if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom)
      return false;
  }
  return true;
}

namespace {

// Shared edges are allowed, so equal rectangles lie inside each other.
bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Touching edges count as apart, since right and bottom are exclusive: 0..10 and 10..20 share no
// column.
bool Apart(const RECT& a, const RECT& b) {
  return std::max(a.left, b.left) >= std::min(a.right, b.right) ||
         std::max(a.top, b.top) >= std::min(a.bottom, b.bottom);
}

// Builds a canonical list band by band, from the top down: each band's
// spans are added, then Close gives them their rows and joins the band to
// the one before it when that one ends where it starts with the same spans.
class BandWriter {
 public:
  RectList out;

  std::size_t Open() const { return out.size(); }
  void Add(int left, int right) { out.push_back(RECT{INT16(left), 0, INT16(right), 0}); }
  void Close(std::size_t first, int top, int bottom) {
    std::size_t n = out.size() - first;
    if (n == 0) return;
    for (std::size_t k = first; k < out.size(); ++k) {
      out[k].top = INT16(top);
      out[k].bottom = INT16(bottom);
    }
    if (havePrev_ && out[prevFirst_].bottom == top && first - prevFirst_ == n) {
      bool same = true;
      for (std::size_t k = 0; same && k < n; ++k)
        same = out[prevFirst_ + k].left == out[first + k].left && out[prevFirst_ + k].right == out[first + k].right;
      if (same) {
        for (std::size_t k = prevFirst_; k < first; ++k) out[k].bottom = INT16(bottom);
        out.truncate(first);
        return;
      }
    }
    prevFirst_ = first;
    havePrev_ = true;
  }

 private:
  std::size_t prevFirst_ = 0;
  bool havePrev_ = false;
};

// The end of the band that starts at rectangle i.
std::size_t BandEnd(const RectList& rects, std::size_t i) {
  std::size_t j = i;
  while (j < rects.size() && rects[j].top == rects[i].top) ++j;
  return j;
}

}  // namespace

// A region meets a rectangle band by band, without building a region for it
// or sweeping: the bands a rectangle reaches are cut at its top and bottom,
// and their spans at its sides.
void Region::Subtract(const RECT& rc) {
  if (RectEmpty(rc) || rects_.empty()) return;
  if (rects_.size() == 1) {
    const RECT& mine = rects_[0];
    if (Apart(mine, rc)) return;
    if (Inside(mine, rc)) {
      rects_.clear();
      return;
    }
    Subtract(Region(rc));
    return;
  }
  if (Apart(Bounds(), rc)) return;
  BandWriter w;
  auto copy = [&](std::size_t i, std::size_t j, int top, int bottom) {
    std::size_t first = w.Open();
    for (std::size_t k = i; k < j; ++k) w.Add(rects_[k].left, rects_[k].right);
    w.Close(first, top, bottom);
  };
  for (std::size_t i = 0; i < rects_.size();) {
    std::size_t j = BandEnd(rects_, i);
    int top = rects_[i].top, bottom = rects_[i].bottom;
    if (bottom <= rc.top || top >= rc.bottom) {
      copy(i, j, top, bottom);
    } else {
      int cutTop = std::max<int>(top, rc.top), cutBottom = std::min<int>(bottom, rc.bottom);
      if (top < cutTop) copy(i, j, top, cutTop);
      std::size_t first = w.Open();
      for (std::size_t k = i; k < j; ++k) {
        int l = rects_[k].left, r = rects_[k].right;
        if (std::min<int>(r, rc.left) > l) w.Add(l, std::min<int>(r, rc.left));
        if (r > std::max<int>(l, rc.right)) w.Add(std::max<int>(l, rc.right), r);
      }
      w.Close(first, cutTop, cutBottom);
      if (cutBottom < bottom) copy(i, j, cutBottom, bottom);
    }
    i = j;
  }
  rects_ = std::move(w.out);
}

void Region::Intersect(const RECT& rc) {
  if (rects_.size() == 1) {
    RECT& mine = rects_[0];
    RECT both{std::max(mine.left, rc.left), std::max(mine.top, rc.top), std::min(mine.right, rc.right),
              std::min(mine.bottom, rc.bottom)};
    if (RectEmpty(both)) {
      rects_.clear();
    } else {
      mine = both;
    }
    return;
  }
  if (rects_.empty()) return;
  if (RectEmpty(rc)) {
    rects_.clear();
    return;
  }
  BandWriter w;
  for (std::size_t i = 0; i < rects_.size();) {
    std::size_t j = BandEnd(rects_, i);
    int top = std::max<int>(rects_[i].top, rc.top), bottom = std::min<int>(rects_[i].bottom, rc.bottom);
    if (top < bottom) {
      std::size_t first = w.Open();
      for (std::size_t k = i; k < j; ++k) {
        int l = std::max<int>(rects_[k].left, rc.left), r = std::min<int>(rects_[k].right, rc.right);
        if (l < r) w.Add(l, r);
      }
      w.Close(first, top, bottom);
    }
    i = j;
  }
  rects_ = std::move(w.out);
}

// The combinations whose result is one of the operands, nothing, or one
// rectangle, which most clipping and painting meets: done without the band
// sweep (and its allocations), with the same canonical result.
bool Region::CombineWithoutSweep(const Region& other, Op op) {
  if (other.rects_.empty()) {
    if (op == Op::Intersect) rects_.clear();
    return true;
  }
  if (rects_.empty()) {
    if (op == Op::Union) rects_ = other.rects_;
    return true;
  }
  RECT mine = Bounds(), theirs = other.Bounds();
  bool oneMine = rects_.size() == 1, oneTheirs = other.rects_.size() == 1;
  switch (op) {
    case Op::Intersect:
      if (Apart(mine, theirs)) {
        rects_.clear();
        return true;
      }
      if (oneTheirs && Inside(mine, theirs)) return true;
      if (oneMine && Inside(theirs, mine)) {
        rects_ = other.rects_;
        return true;
      }
      if (oneMine && oneTheirs) {
        rects_[0] = RECT{std::max(mine.left, theirs.left), std::max(mine.top, theirs.top),
                         std::min(mine.right, theirs.right), std::min(mine.bottom, theirs.bottom)};
        return true;
      }
      return false;
    case Op::Subtract:
      if (Apart(mine, theirs)) return true;
      if (oneTheirs && Inside(mine, theirs)) {
        rects_.clear();
        return true;
      }
      if (oneMine && oneTheirs) {
        // One rectangle less another that overlaps it (a window less its
        // client area, say): the band above the overlap, the spans left and
        // right of it, the band below. No two of these bands are alike and
        // adjacent, so that is the canonical form.
        RECT cut{std::max(mine.left, theirs.left), std::max(mine.top, theirs.top),
                 std::min(mine.right, theirs.right), std::min(mine.bottom, theirs.bottom)};
        rects_.clear();
        if (cut.top > mine.top) rects_.push_back(RECT{mine.left, mine.top, mine.right, cut.top});
        if (cut.left > mine.left) rects_.push_back(RECT{mine.left, cut.top, cut.left, cut.bottom});
        if (cut.right < mine.right) rects_.push_back(RECT{cut.right, cut.top, mine.right, cut.bottom});
        if (cut.bottom < mine.bottom) rects_.push_back(RECT{mine.left, cut.bottom, mine.right, mine.bottom});
        return true;
      }
      return false;
    case Op::Union:
      if (oneMine && Inside(theirs, mine)) return true;
      if (oneTheirs && Inside(mine, theirs)) {
        rects_ = other.rects_;
        return true;
      }
      return false;
  }
  return false;
}

// Combines this region with another band by band and leaves the result in
// canonical form: spans merged within a band, equal adjacent bands joined.
void Region::Combine(const Region& other, Op op) {
  if (CombineWithoutSweep(other, op)) return;
  std::vector<int> edges;
  for (const RECT& rc : rects_) {
    edges.push_back(rc.top);
    edges.push_back(rc.bottom);
  }
  for (const RECT& rc : other.rects_) {
    edges.push_back(rc.top);
    edges.push_back(rc.bottom);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  std::vector<RECT> out;
  std::vector<Span> prevSpans, a, b, spans, scratch;
  std::vector<int> xs;
  std::size_t prevStart = 0;  // first rectangle of the previous band in out
  int prevBottom = 0;
  bool havePrev = false;

  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    int top = edges[i];
    int bottom = edges[i + 1];
    SpansIn(rects_, top, bottom, scratch, a);
    SpansIn(other.rects_, top, bottom, scratch, b);
    // Cut points of both span lists; each piece between two is in or out.
    xs.clear();
    for (const Span& s : a) {
      xs.push_back(s.left);
      xs.push_back(s.right);
    }
    for (const Span& s : b) {
      xs.push_back(s.left);
      xs.push_back(s.right);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    spans.clear();
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
      int x0 = xs[k];
      int x1 = xs[k + 1];
      bool inA = Covered(a, x0);
      bool inB = Covered(b, x0);
      bool in = op == Op::Union ? (inA || inB) : op == Op::Subtract ? (inA && !inB) : (inA && inB);
      if (!in) continue;
      if (!spans.empty() && spans.back().right == x0) {
        spans.back().right = x1;
      } else {
        spans.push_back({x0, x1});
      }
    }
    if (spans.empty()) {
      havePrev = false;
      continue;
    }
    bool same = havePrev && prevBottom == top && spans.size() == prevSpans.size();
    for (std::size_t k = 0; same && k < spans.size(); ++k) {
      same = spans[k].left == prevSpans[k].left && spans[k].right == prevSpans[k].right;
    }
    if (same) {
      for (std::size_t k = prevStart; k < out.size(); ++k) out[k].bottom = INT16(bottom);
    } else {
      prevStart = out.size();
      for (const Span& s : spans) out.push_back({INT16(s.left), INT16(top), INT16(s.right), INT16(bottom)});
      prevSpans = spans;
    }
    prevBottom = bottom;
    havePrev = true;
  }
  rects_ = RectList(out);
}

}  // namespace win16
