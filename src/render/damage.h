#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/geometry.h"

namespace latchkey {

// A rectangle of a target's pixels.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;

  bool empty() const { return w <= 0 || h <= 0; }
  int right() const { return x + w; }
  int bottom() const { return y + h; }
  long long area() const { return empty() ? 0 : static_cast<long long>(w) * h; }
  PixelRect intersected(const PixelRect& o) const;
  PixelRect united(const PixelRect& o) const;
  bool contains(const PixelRect& o) const {
    return !o.empty() && o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom();
  }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The whole pixels that a box of device coordinates touches, grown by `pad` pixels on each side
// (antialiased edges reach a pixel beyond the box); empty for a box that is not finite.
PixelRect outward(const Rect& device, int pad = 0);

// One thing a frame paints: a digest of everything that decides its pixels (what, where, how
// translucent, clipped how) and the pixels it can touch.
struct DrawnItem {
  std::uint64_t look = 0;
  PixelRect area;
  friend bool operator==(const DrawnItem&, const DrawnItem&) = default;
};

// The pixels that can differ between a frame painted from `before` and one painted from `after`
// (both bottom first), as few rectangles inside `target`. An item that keeps its look, its
// pixels and its order relative to the other kept items paints the same pixels in both frames,
// so only the items that appear, vanish, change or move between others are damage.
std::vector<PixelRect> damageBetween(const std::vector<DrawnItem>& before,
                                     const std::vector<DrawnItem>& after, const PixelRect& target);

// A few rectangles inside `target` that cover every one of `rects`: overlapping or nearby ones
// are merged, and many small ones become their common box, since each rectangle repainted costs
// a walk of the tree and an upload of its own.
std::vector<PixelRect> coalesce(std::vector<PixelRect> rects, const PixelRect& target);

// Builds a DrawnItem's look from the values that decide it.
class LookHash {
 public:
  LookHash& add(std::uint64_t v);
  LookHash& add(double v);
  LookHash& add(std::string_view s);
  LookHash& add(const Rect& r) { return add(r.x).add(r.y).add(r.w).add(r.h); }
  LookHash& add(const PixelRect& r);
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace latchkey
