/*
 * Checks a frame span against its symbol and clips it, reporting a span that sticks out but still
 * returning the part that fits.
 */
#include "art/symbol_context.h"

#include <algorithm>

namespace latchkey {

std::optional<std::pair<int, int>> fitSpan(const SymbolContext& ctx, const FieldReader& r,
                                           std::pair<int, int> span, const std::string& name) {
  auto [first, last] = span;
  auto text = [](int a, int b) { return std::to_string(a) + ".." + std::to_string(b); };
  if (first > last) {
    r.fault(FaultKind::SpanOutOfRange, name,
            "span " + text(first, last) + " runs backwards" + r.where());
    return std::nullopt;
  }
  if (ctx.framesKnown && (first < 1 || last > ctx.frames))
    r.fault(FaultKind::SpanOutOfRange, name,
            "span " + text(first, last) + " out of range " + text(1, ctx.frames) + r.where());
  // With 10 frames, 0..12 is reported and becomes 1..10, while 11..12 is reported and becomes
  // 11..10, which leaves nothing.
  first = std::max(first, 1);
  last = std::min(last, ctx.frames);
  if (first > last) return std::nullopt;
  return std::pair{first, last};
}

}  // namespace latchkey
