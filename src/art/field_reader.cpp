/*
 * Turns JSON values into range-checked C++ values. The two free functions only judge a value and
 * stay silent, while the FieldReader getters look a key up through field(), judge what they find
 * and send a fault to the shared sink on a mismatch. An empty result therefore means either absent
 * or already reported, and callers can fall back to a default without reporting again. The readers
 * hold no parsing state, so fields may be read in any order, and faults come out in the order of
 * the calls.
 */
#include "art/field_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace latchkey {

// The unsigned test comes first because nlohmann's is_number_integer() is also true for unsigned
// values. A value above the long long maximum is refused before the cast, which would otherwise
// turn it negative.
std::optional<long long> asInteger(const Json& v, long long lo, long long hi) {
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) return std::nullopt;
    auto i = static_cast<long long>(u);
    if (i < lo || i > hi) return std::nullopt;
    return i;
  }
  if (v.is_number_integer()) {
    auto i = v.get<std::int64_t>();
    if (i < lo || i > hi) return std::nullopt;
    return static_cast<long long>(i);
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    // 12.5 differs from its floor of 12 and is refused. The finite and range tests come before the
    // cast, since converting a double that does not fit an integer is undefined.
    if (!std::isfinite(d) || std::floor(d) != d) return std::nullopt;
    if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) return std::nullopt;
    return static_cast<long long>(d);
  }
  return std::nullopt;
}

std::optional<double> asNumber(const Json& v, double lo, double hi) {
  if (!v.is_number()) return std::nullopt;
  double d = v.get<double>();
  if (!std::isfinite(d) || d < lo || d > hi) return std::nullopt;
  return d;
}

namespace {

// std::to_string prints six decimals, so 0.5 arrives as "0.500000" and is trimmed to "0.5". For
// 1000 the trim stops at the point in "1000.", which is then dropped, so the zeros of the whole
// part survive.
std::string range(double lo, double hi) {
  auto show = [](double d) {
    std::string s = std::to_string(d);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  };
  return show(lo) + " to " + show(hi);
}

}  // namespace

// where_ is appended without a separator, so it has to bring its own leading space.
void FieldReader::missing(std::string_view key) const {
  fault(FaultKind::BadField, std::string(key), "missing field " + inQuotes(key) + where_);
}

void FieldReader::bad(std::string_view key, std::string_view expected) const {
  fault(FaultKind::BadField, std::string(key),
        "bad field " + inQuotes(key) + where_ + ": expected " + std::string(expected));
}

bool FieldReader::expectObject(const Json& v, std::string_view field) const {
  if (v.is_object()) return true;
  bad(field, "an object {...}");
  return false;
}

void FieldReader::onlyKnown(const Json& obj, std::initializer_list<std::string_view> known) const {
  for (const auto& item : obj.items())
    if (std::find(known.begin(), known.end(), item.key()) == known.end())
      fault(FaultKind::BadField, item.key(), "unknown field " + inQuotes(item.key()) + where_);
}

// The pointer refers into obj and lasts only as long as obj is left unchanged. A key whose value
// is null counts as present, so the getters report it as bad, not as missing.
const Json* FieldReader::field(const Json& obj, std::string_view key, bool required) const {
  auto it = obj.find(std::string(key));
  if (it == obj.end()) {
    if (required) missing(key);
    return nullptr;
  }
  return &*it;
}

std::optional<long long> FieldReader::integer(const Json& obj, std::string_view key, long long lo,
                                              long long hi, bool required) const {
  const Json* v = field(obj, key, required);
  if (!v) return std::nullopt;
  auto i = asInteger(*v, lo, hi);
  if (!i) bad(key, "an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
  return i;
}

std::optional<double> FieldReader::number(const Json& obj, std::string_view key, double lo,
                                          double hi, bool required) const {
  const Json* v = field(obj, key, required);
  if (!v) return std::nullopt;
  auto d = asNumber(*v, lo, hi);
  if (!d) bad(key, "a number from " + range(lo, hi));
  return d;
}

std::optional<bool> FieldReader::boolean(const Json& obj, std::string_view key) const {
  const Json* v = field(obj, key, false);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) {
    bad(key, "true or false");
    return std::nullopt;
  }
  return v->get<bool>();
}

std::optional<std::string> FieldReader::string(const Json& obj, std::string_view key,
                                               bool required) const {
  const Json* v = field(obj, key, required);
  if (!v) return std::nullopt;
  if (!v->is_string()) {
    bad(key, "a string");
    return std::nullopt;
  }
  return v->get<std::string>();
}

std::optional<std::pair<int, int>> FieldReader::span(const Json& obj, std::string_view key) const {
  const Json* v = field(obj, key, false);
  if (!v) return std::nullopt;
  // The limit of kMaxFrames either way also makes the narrowing to int below lossless.
  auto frame = [](const Json& f) { return asInteger(f, -kMaxFrames, kMaxFrames); };
  // A lone 5 becomes {5, 5}. A pair such as [10, 3] is returned as it stands, because the order is
  // not checked here.
  if (auto single = frame(*v)) return std::pair{int(*single), int(*single)};
  if (v->is_array() && v->size() == 2) {
    auto first = frame((*v)[0]), last = frame((*v)[1]);
    if (first && last) return std::pair{int(*first), int(*last)};
  }
  bad(key, "[first, last] or a frame number");
  return std::nullopt;
}

std::optional<Rect> FieldReader::box(const Json& obj, std::string_view key, bool required) const {
  const Json* v = field(obj, key, required);
  if (!v) return std::nullopt;
  // Coordinates that are absent or refused stay empty here, so one test below covers every way a
  // box can be wrong and gives a single fault.
  std::array<std::optional<double>, 4> n;
  auto coordinate = [](const Json& c) { return asNumber(c, -kMaxCoordinate, kMaxCoordinate); };
  if (v->is_array() && v->size() == 4) {
    for (std::size_t i = 0; i < 4; ++i) n[i] = coordinate((*v)[i]);
  } else if (v->is_object() && v->size() == 4) {
    static constexpr std::array<const char*, 4> kKeys = {"x", "y", "w", "h"};
    for (std::size_t i = 0; i < 4; ++i)
      if (auto it = v->find(kKeys[i]); it != v->end()) n[i] = coordinate(*it);
  }
  // The all_of test must stay in front, as it guards the dereferences of width and height.
  if (std::all_of(n.begin(), n.end(), [](const auto& d) { return d.has_value(); }) && *n[2] > 0 &&
      *n[3] > 0)
    return Rect{*n[0], *n[1], *n[2], *n[3]};
  bad(key, "[x, y, w, h] with w and h above 0");
  return std::nullopt;
}

}  // namespace latchkey
