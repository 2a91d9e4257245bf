/*
 * Scans raw text once with an index and a depth counter, stepping over strings and comments, so
 * text of great depth is caught without recursion.
 */
#include "runtime/json_nesting.h"

namespace latchkey {

std::optional<std::size_t> nestingPastLimit(std::string_view text, int limit) {
  int depth = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c == '"') {
      for (++i; i < n && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      while (i < n && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      std::size_t end = text.find("*/", i + 2);
      // Lands on the closing slash, which the loop's ++i then passes; an unclosed comment ends the
      // scan.
      i = end == std::string_view::npos ? n : end + 1;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return i;
    } else if (c == ']' || c == '}') {
      if (depth > 0) --depth;
    }
  }
  return std::nullopt;
}

}  // namespace latchkey
