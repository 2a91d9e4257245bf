/*
 * Turns one JSON layer entry into a LayerDraft: its name, span, mask, keyframes and the name of
 * the symbol it shows. Motion fields are read as optionals and laid over a complete Keyframe,
 * first for the layer itself and then for each keyframe in frame order. The span must be settled
 * before the keyframes, which are checked against it and start from it. A returned draft has at
 * least one keyframe, and its first one sits on the first frame of the span.
 */
#include "art/layer_parser.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace latchkey {
namespace {

// The motion fields a keyframe may give; those it omits keep the previous keyframe's values.
struct Motion {
  // Empty means omitted or refused, which keeps an explicit 0 or false distinct from a value to
  // inherit.
  std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
  std::optional<bool> tween;
};

Motion readMotion(const Json& obj, const FieldReader& r) {
  Motion m;
  m.x = r.number(obj, "x", -kMaxCoordinate, kMaxCoordinate);
  m.y = r.number(obj, "y", -kMaxCoordinate, kMaxCoordinate);
  // "scale" sets both axes and has to be read before the single ones, which then override it:
  // scale 2 with scaleY 3 gives 2 by 3.
  if (auto s = r.number(obj, "scale", -1000, 1000)) m.scaleX = m.scaleY = s;
  if (auto s = r.number(obj, "scaleX", -1000, 1000)) m.scaleX = s;
  if (auto s = r.number(obj, "scaleY", -1000, 1000)) m.scaleY = s;
  m.rotation = r.number(obj, "rotation", -kMaxCoordinate, kMaxCoordinate);
  m.alpha = r.number(obj, "alpha", 0, 1);
  m.tween = r.boolean(obj, "tween");
  return m;
}

// Works on a copy and leaves k.frame as it was, so callers set the frame themselves.
Keyframe apply(Keyframe k, const Motion& m) {
  k.x = m.x.value_or(k.x);
  k.y = m.y.value_or(k.y);
  k.scaleX = m.scaleX.value_or(k.scaleX);
  k.scaleY = m.scaleY.value_or(k.scaleY);
  k.rotation = m.rotation.value_or(k.rotation);
  k.alpha = m.alpha.value_or(k.alpha);
  k.tween = m.tween.value_or(k.tween);
  return k;
}

// The views do not own their text. The lists built here are kept in statics, so pass string
// literals.
std::vector<std::string_view> withMotion(std::initializer_list<std::string_view> more) {
  std::vector<std::string_view> all = {"x",      "y",        "scale", "scaleX",
                                       "scaleY", "rotation", "alpha", "tween"};
  all.insert(all.end(), more);
  return all;
}

// Takes a vector, since the lists from withMotion() cannot be passed to FieldReader::onlyKnown,
// which wants an initializer_list.
void onlyKnown(const Json& obj, const FieldReader& r, const std::vector<std::string_view>& known) {
  for (const auto& item : obj.items())
    if (std::find(known.begin(), known.end(), item.key()) == known.end())
      r.fault(FaultKind::BadField, item.key(), "unknown field " + inQuotes(item.key()) + r.where());
}

// Reads "keys" into keyframes sorted by frame, each inheriting what it omits from the one
// before; the first inherits the layer's own motion.
std::vector<Keyframe> readKeys(const Json& keys, const Keyframe& base, std::pair<int, int> span,
                               const FieldReader& r, const std::string& name) {
  std::vector<std::pair<int, Motion>> read;
  if (!keys.is_array()) {
    r.bad("keys", "an array of keyframes");
    return {};
  }
  static const std::vector<std::string_view> kKeyFields = withMotion({"frame"});
  int n = 0;
  for (const Json& k : keys) {
    // Counts entries that are skipped as well, so the number in a fault matches the position in
    // the file.
    ++n;
    // Drops the leading " in " of the layer's place, giving ' in keyframe #2 of layer "knob"'.
    // This relies on where() being at least four characters long, as substr throws past the end.
    FieldReader kr = r.within(" in keyframe #" + std::to_string(n) + " of " + r.where().substr(4));
    if (!kr.expectObject(k, "keys")) continue;
    onlyKnown(k, kr, kKeyFields);
    auto frame = kr.integer(k, "frame", -kMaxFrames, kMaxFrames, true);
    if (!frame) continue;
    int f = static_cast<int>(*frame);
    if (f < span.first || f > span.second) {
      r.fault(FaultKind::SpanOutOfRange, name,
              "keyframe " + std::to_string(f) + " outside span " + std::to_string(span.first) +
                  ".." + std::to_string(span.second) + r.where());
      continue;
    }
    read.emplace_back(f, readMotion(k, kr));
  }
  // Sorted before anything is inherited, so "previous" means earlier in time and not earlier in
  // the file. Stability keeps entries for the same frame in file order, so the first one written
  // wins below.
  std::stable_sort(read.begin(), read.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Keyframe> out;
  Keyframe previous = base;
  for (const auto& [frame, motion] : read) {
    if (!out.empty() && out.back().frame == frame) {
      r.fault(FaultKind::DuplicateName, name,
              "two keyframes at frame " + std::to_string(frame) + r.where());
      continue;
    }
    // Values accumulate: with {frame 1, x 10} and {frame 5, y 20}, the second keyframe has x 10
    // and y 20. A skipped duplicate never gets here and so passes nothing on.
    previous = apply(previous, motion);
    previous.frame = frame;
    out.push_back(previous);
  }
  return out;
}

bool validName(const std::string& s) { return s.find('/') == std::string::npos; }

}  // namespace

std::optional<LayerDraft> parseLayer(const Json& entry, int index, const SymbolContext& ctx) {
  const std::string number = "#" + std::to_string(index);
  LayerDraft draft;
  {
    // The name is read with a reader that knows only the layer's number, because later faults use
    // the name itself. A layer with a bad name is reported and carries on unnamed.
    FieldReader unnamed = ctx.reader.within(" in layer " + number);
    if (!unnamed.expectObject(entry, "layers")) return std::nullopt;
    if (auto name = unnamed.string(entry, "name")) {
      if (validName(*name))
        draft.def.name = *name;
      else
        unnamed.bad("name", "a name without '/'");
    }
  }
  draft.label = draft.def.name.empty() ? number : draft.def.name;
  draft.where = " in layer " + (draft.def.name.empty() ? number : inQuotes(draft.def.name));
  FieldReader r = ctx.reader.within(draft.where);
  const std::string& label = draft.label;

  static const std::vector<std::string_view> kLayerFields =
      withMotion({"name", "symbol", "span", "keys", "visible", "mask"});
  onlyKnown(entry, r, kLayerFields);
  if (auto visible = r.boolean(entry, "visible")) draft.def.visible = *visible;
  if (entry.contains("mask")) draft.def.mask = r.box(entry, "mask", false);

  auto symbol = r.string(entry, "symbol", true);
  if (symbol && symbol->empty()) {
    r.bad("symbol", "a symbol name");
    // Treated like a missing symbol from here on. The layer is given up only at the end, so faults
    // in its other fields are still reported.
    symbol.reset();
  }

  std::pair<int, int> span{1, ctx.frames};
  if (auto s = r.span(entry)) {
    // A span that fitSpan refuses ends the layer at once, as its keyframes could not be checked
    // without one.
    auto fitted = fitSpan(ctx, r, *s, label);
    if (!fitted) return std::nullopt;
    span = *fitted;
  }
  draft.def.first = span.first;
  draft.def.last = span.second;

  // The layer's own motion over the Keyframe defaults. It is what the first keyframe inherits
  // from, and the only keyframe if none is usable.
  Keyframe base = apply(Keyframe{}, readMotion(entry, r));
  base.frame = span.first;
  if (auto keys = entry.find("keys"); keys != entry.end())
    draft.def.keys = readKeys(*keys, base, span, r, label);
  if (draft.def.keys.empty()) {
    draft.def.keys.push_back(base);
  } else if (draft.def.keys.front().frame > span.first) {
    // Before its first keyframe a child holds still there.
    Keyframe hold = draft.def.keys.front();
    // With span 1 to 20 and a first keyframe at 5, a copy of it is placed at 1. Both have the same
    // values, so nothing moves between them even when tween is set.
    hold.frame = span.first;
    draft.def.keys.insert(draft.def.keys.begin(), hold);
  }

  if (!symbol) return std::nullopt;
  // Only the name is stored; the symbol is not looked up here.
  draft.symbol = *symbol;
  return draft;
}

}  // namespace latchkey
