/*
 * Turns the parts of an art fault into one printable line. makeFault joins file, symbol and
 * message, then passes the result through printable, which copies well-formed characters and
 * replaces the rest.
 */
#include "art/art_fault.h"

#include <array>
#include <utility>

namespace latchkey {

std::string_view faultKindName(FaultKind kind) {
  // Indexed by the enum's value, so the order must match FaultKind: Cycle is 8 and finds "cycle".
  // A value past the end gives "fault".
  static constexpr std::array<std::string_view, 14> kNames = {
      "unreadable",        "invalid JSON",      "bad field",
      "duplicate name",    "duplicate symbol",  "unknown symbol",
      "span out of range", "picture not found", "cycle",
      "too deep",          "fps disagreement",  "missing label",
      "missing child",     "too few frames"};
  auto i = static_cast<std::size_t>(kind);
  return i < kNames.size() ? kNames[i] : "fault";
}

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one.
std::size_t utf8Length(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  // The lead byte's top bits give the length: 0xC3 >> 5 is 0x6, so two bytes.
  std::size_t n = c < 0x80           ? 1
                  : (c >> 5) == 0x6  ? 2
                  : (c >> 4) == 0xE  ? 3
                  : (c >> 3) == 0x1E ? 4
                                     : 0;
  // Checked before the loop, so a sequence cut off by the end of the text is never read past it.
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((byte(i + k) >> 6) != 0x2) return 0;
  return n;
}

std::string printable(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = utf8Length(s, i);
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (n == 0 || (n == 1 && (c < 0x20 || c == 0x7F))) {
      out += '?';
      ++i;
      continue;
    }
    out.append(s.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

std::string inQuotes(std::string_view text) {
  std::string out = "\"";
  out += text;
  out += '"';
  return out;
}

ArtFault makeFault(FaultKind kind, std::string file, std::string symbol, std::string name,
                   std::string_view what) {
  std::string line = file + ": ";
  if (!symbol.empty()) line += "symbol " + inQuotes(symbol) + ": ";
  line += what;
  // Only the line is cleaned; the separate fields keep their raw text.
  return ArtFault{kind, std::move(file), std::move(symbol), std::move(name), printable(line)};
}

}  // namespace latchkey
