/*
 * Admits only non-empty ASCII names, and turns arbitrary text into a quoted, length-limited
 * string.
 */
#include "platform/plain_name.h"

#include <algorithm>
#include <cstdio>

namespace latchkey {

bool isPlainName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

std::string quotedForLog(std::string_view text) {
  constexpr std::size_t kMax = 200;
  std::string out = "\"";
  for (char c : text.substr(0, kMax)) {
    // Without the unsigned cast, bytes from 0x80 up could compare as negative and be escaped as
    // control characters; they pass through unchanged.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02x", u);
      out += esc;
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  out += '"';
  if (text.size() > kMax) out += "...";
  return out;
}

}  // namespace latchkey
