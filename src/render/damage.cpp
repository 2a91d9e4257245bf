#include "render/damage.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace latchkey {

namespace {

// Two rectangles closer than this many wasted pixels are repainted as one.
constexpr long long kMergeSlack = 64 * 64;
// Beyond this many rectangles, one box around them costs less than a walk per rectangle.
constexpr std::size_t kMaxRects = 8;

std::uint64_t keyOf(const DrawnItem& item) {
  return LookHash().add(item.look).add(item.area).value();
}

// Positions in `seq` of a longest strictly increasing subsequence of its non-negative values.
std::vector<std::size_t> longestIncreasing(const std::vector<int>& seq) {
  std::vector<std::size_t> tails;  // tails[k]: where the best run of length k + 1 ends
  std::vector<std::size_t> prev(seq.size(), SIZE_MAX);
  for (std::size_t i = 0; i < seq.size(); ++i) {
    if (seq[i] < 0) continue;
    auto at = std::lower_bound(tails.begin(), tails.end(), seq[i],
                               [&](std::size_t t, int v) { return seq[t] < v; });
    if (at != tails.begin()) prev[i] = *(at - 1);
    if (at == tails.end())
      tails.push_back(i);
    else
      *at = i;
  }
  std::vector<std::size_t> out;
  for (std::size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = prev[i])
    out.push_back(i);
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace

PixelRect PixelRect::intersected(const PixelRect& o) const {
  int l = std::max(x, o.x), t = std::max(y, o.y);
  int r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
  if (r <= l || b <= t) return {};
  return {l, t, r - l, b - t};
}

PixelRect PixelRect::united(const PixelRect& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  int l = std::min(x, o.x), t = std::min(y, o.y);
  return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
}

PixelRect outward(const Rect& d, int pad) {
  if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.w) || !std::isfinite(d.h))
    return {};
  // Far beyond any target: keeps the conversion to int defined.
  constexpr double kFar = 1 << 28;
  auto lo = [&](double v) { return int(std::floor(std::clamp(v, -kFar, kFar))) - pad; };
  auto hi = [&](double v) { return int(std::ceil(std::clamp(v, -kFar, kFar))) + pad; };
  int l = lo(d.x), t = lo(d.y), r = hi(d.right()), b = hi(d.bottom());
  if (d.w < 0 || d.h < 0 || r <= l || b <= t) return {};
  return {l, t, r - l, b - t};
}

std::vector<PixelRect> damageBetween(const std::vector<DrawnItem>& before,
                                     const std::vector<DrawnItem>& after, const PixelRect& target) {
  // Pair each item of `after` with the first unpaired equal item of `before`.
  std::unordered_map<std::uint64_t, std::vector<int>> waiting;
  waiting.reserve(before.size());
  for (int i = int(before.size()) - 1; i >= 0; --i)
    waiting[keyOf(before[std::size_t(i)])].push_back(i);
  std::vector<int> pairedWith(after.size(), -1);
  for (std::size_t j = 0; j < after.size(); ++j) {
    auto it = waiting.find(keyOf(after[j]));
    if (it == waiting.end()) continue;
    auto& list = it->second;
    // Equal keys of unequal items are dropped rather than trusted.
    while (!list.empty() && !(before[std::size_t(list.back())] == after[j])) list.pop_back();
    if (list.empty()) continue;
    pairedWith[j] = list.back();
    list.pop_back();
  }
  // Of the pairs, only those keeping their order paint the same; the rest changed places.
  std::vector<bool> keptBefore(before.size(), false), keptAfter(after.size(), false);
  for (std::size_t j : longestIncreasing(pairedWith)) {
    keptAfter[j] = true;
    keptBefore[std::size_t(pairedWith[j])] = true;
  }
  std::vector<PixelRect> damage;
  for (std::size_t i = 0; i < before.size(); ++i)
    if (!keptBefore[i]) damage.push_back(before[i].area);
  for (std::size_t j = 0; j < after.size(); ++j)
    if (!keptAfter[j]) damage.push_back(after[j].area);
  return coalesce(std::move(damage), target);
}

std::vector<PixelRect> coalesce(std::vector<PixelRect> rects, const PixelRect& target) {
  std::vector<PixelRect> out;
  for (const PixelRect& r : rects) {
    PixelRect c = r.intersected(target);
    if (!c.empty()) out.push_back(c);
  }
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < out.size() && !merged; ++i)
      for (std::size_t j = i + 1; j < out.size(); ++j) {
        PixelRect u = out[i].united(out[j]);
        if (u.area() > out[i].area() + out[j].area() + kMergeSlack &&
            out[i].intersected(out[j]).empty())
          continue;
        out[i] = u;
        out.erase(out.begin() + std::ptrdiff_t(j));
        merged = true;
        break;
      }
  }
  if (out.size() > kMaxRects) {
    PixelRect all;
    for (const PixelRect& r : out) all = all.united(r);
    out = {all};
  }
  return out;
}

LookHash& LookHash::add(std::uint64_t v) {
  // One multiply-and-fold per word: quick, and every bit of v reaches every bit of the digest.
  h_ = (h_ ^ v) * 0x9E3779B97F4A7C15ull;
  h_ ^= h_ >> 29;
  return *this;
}

LookHash& LookHash::add(double v) { return add(std::bit_cast<std::uint64_t>(v == 0 ? 0.0 : v)); }

LookHash& LookHash::add(std::string_view s) {
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    add(word);
  }
  std::uint64_t rest = 0;
  std::memcpy(&rest, s.data() + i, s.size() - i);
  return add(rest).add(std::uint64_t(s.size()));
}

LookHash& LookHash::add(const PixelRect& r) {
  return add(std::uint64_t(std::uint32_t(r.x)) << 32 | std::uint32_t(r.y))
      .add(std::uint64_t(std::uint32_t(r.w)) << 32 | std::uint32_t(r.h));
}

}  // namespace latchkey
