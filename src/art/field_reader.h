#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "art/art_fault.h"
#include "art/json_doc.h"
#include "runtime/geometry.h"

namespace latchkey {

// Limits that keep hand-written mistakes and garbage from reaching the stage and the renderer.
inline constexpr int kMaxFrames = 100000;
inline constexpr double kMaxCoordinate = 1e6;

// The value as an integer in [lo, hi] (12.0 counts as 12), or nothing.
std::optional<long long> asInteger(const Json& v, long long lo, long long hi);
// The value as a number in [lo, hi], or nothing.
std::optional<double> asNumber(const Json& v, double lo, double hi);

// Reads typed fields of one JSON object and reports each problem as a fault that names the
// field, the symbol and where in the symbol it sits (`where` is e.g. ` in layer "knob"`).
class FieldReader {
 public:
  FieldReader(FaultSink& sink, std::string symbol, std::string where = {})
      : sink_(sink), symbol_(std::move(symbol)), where_(std::move(where)) {}
  FieldReader within(std::string where) const { return FieldReader(sink_, symbol_, where); }

  FaultSink& sink() const { return sink_; }
  const std::string& symbol() const { return symbol_; }
  const std::string& where() const { return where_; }

  // Reports a value that should have been an object; true when it is one.
  bool expectObject(const Json& v, std::string_view field) const;
  // Reports every key of obj outside `known`.
  void onlyKnown(const Json& obj, std::initializer_list<std::string_view> known) const;

  // Each returns nothing when the field is absent (reported when required) or bad (reported).
  std::optional<long long> integer(const Json& obj, std::string_view key, long long lo,
                                   long long hi, bool required = false) const;
  std::optional<double> number(const Json& obj, std::string_view key, double lo, double hi,
                               bool required = false) const;
  std::optional<bool> boolean(const Json& obj, std::string_view key) const;
  std::optional<std::string> string(const Json& obj, std::string_view key,
                                    bool required = false) const;
  // "span": [first, last] or a single frame number; the range is the caller's to check.
  std::optional<std::pair<int, int>> span(const Json& obj, std::string_view key = "span") const;
  // "box": [x, y, w, h] or {"x", "y", "w", "h"}, with w and h above 0.
  std::optional<Rect> box(const Json& obj, std::string_view key, bool required = false) const;

  void missing(std::string_view key) const;
  void bad(std::string_view key, std::string_view expected) const;
  void fault(FaultKind kind, std::string name, std::string_view what) const {
    sink_.add(kind, symbol_, std::move(name), what);
  }

 private:
  const Json* field(const Json& obj, std::string_view key, bool required) const;

  FaultSink& sink_;
  std::string symbol_;
  std::string where_;
};

}  // namespace latchkey
