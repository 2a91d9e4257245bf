#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace latchkey {

// How deeply arrays and objects may nest in a file that comes from outside (a save record, an art
// file, a dump). Real files nest a handful of levels; code that walks a parsed document recurses
// once per level, so a file nested tens of thousands deep would run it out of stack.
inline constexpr int kJsonNestingLimit = 100;

// The byte offset at which JSON text opens its (limit + 1)-th nested array or object, or nullopt
// when it never nests that deep. Brackets inside strings and inside // and /* */ comments do not
// count. The text need not be valid JSON: the parser reports other faults.
std::optional<std::size_t> nestingPastLimit(std::string_view text, int limit = kJsonNestingLimit);

}  // namespace latchkey
