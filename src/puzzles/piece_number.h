#pragma once

#include <charconv>
#include <string_view>

namespace latchkey {

// A puzzle piece's number is its name after the first character ("c3" is 3, "c12" is 12); 0 when
// the rest is not a number.
inline int pieceNumber(std::string_view name) {
  if (name.size() < 2) return 0;
  int n = 0;
  auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
  return ec == std::errc() && end == name.data() + name.size() ? n : 0;
}

}  // namespace latchkey
