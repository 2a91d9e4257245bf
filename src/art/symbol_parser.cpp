/*
 * Builds a symbol draft from one JSON entry, reporting bad parts and carrying on with the rest.
 * parseSymbol() reads "frames" first because labels, graphics and layers are judged against the
 * context it fills. Layers stay in the draft with their symbol names unresolved, and the check for
 * clashing names runs once all of them are read.
 */
#include "art/symbol_parser.h"

#include <algorithm>
#include <map>

#include "art/graphic_parser.h"

namespace latchkey {
namespace {

void readLabels(const Json& labels, const SymbolContext& ctx, SymbolDef& def) {
  const FieldReader& r = ctx.reader;
  if (!labels.is_object()) {
    r.bad("labels", "an object {\"label\": frame, ...}");
    return;
  }
  std::vector<std::pair<std::string, int>> read;
  for (const auto& item : labels.items()) {
    const std::string& label = item.key();
    if (label.empty()) {
      r.fault(FaultKind::BadField, label, "empty label name");
      continue;
    }
    // Zero and negative numbers are let through here so that they are reported as out of range,
    // not as something other than a number.
    auto frame = asInteger(item.value(), -kMaxFrames, kMaxFrames);
    if (!frame) {
      r.fault(FaultKind::BadField, label,
              "bad label " + inQuotes(label) + ": expected a frame number");
      continue;
    }
    int f = static_cast<int>(*frame);
    if (f < 1 || f > ctx.frames) {
      if (ctx.framesKnown)
        r.fault(FaultKind::SpanOutOfRange, label,
                "label " + inQuotes(label) + " at frame " + std::to_string(f) +
                    " out of range 1.." + std::to_string(ctx.frames));
      continue;
    }
    read.emplace_back(label, f);
  }
  // Labels end up in frame order. The sort is stable, so of two labels on one frame the one read
  // first is kept.
  std::stable_sort(read.begin(), read.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });
  for (auto& [label, frame] : read) {
    // Comparing with the last kept label is enough, since equal frames are neighbours after the
    // sort.
    if (!def.labels.empty() && def.labels.back().second == frame) {
      r.fault(FaultKind::DuplicateName, label,
              "labels " + inQuotes(def.labels.back().first) + " and " + inQuotes(label) +
                  " both on frame " + std::to_string(frame));
      continue;
    }
    def.labels.emplace_back(std::move(label), frame);
  }
}

// Two live children of one name would leave code finding only the first.
void checkChildNames(const std::vector<LayerDraft>& layers, const FieldReader& r) {
  std::map<std::string, std::vector<const LayerDef*>> byName;
  for (const auto& l : layers)
    if (!l.def.name.empty()) byName[l.def.name].push_back(&l.def);
  for (const auto& [name, defs] : byName)
    for (std::size_t i = 0; i < defs.size(); ++i)
      for (std::size_t j = i + 1; j < defs.size(); ++j) {
        // The overlap runs from the later start to the earlier end: 1..10 and 6..20 share 6..10
        // and are reported at frame 6, while 1..5 and 6..20 give 6..5 and may share a name.
        int from = std::max(defs[i]->first, defs[j]->first);
        int to = std::min(defs[i]->last, defs[j]->last);
        if (from <= to)
          r.fault(FaultKind::DuplicateName, name,
                  "two layers named " + inQuotes(name) + " on frame " + std::to_string(from));
      }
}

template <typename Fn>
void forEachEntry(const Json& body, const char* key, const FieldReader& r, Fn fn) {
  auto it = body.find(key);
  if (it == body.end()) return;
  if (!it->is_array()) {
    r.bad(key, "an array [...]");
    return;
  }
  int index = 0;
  // The index advances for unusable entries too, so a number in a message matches the position in
  // the file.
  for (const Json& entry : *it) fn(entry, ++index);
}

}  // namespace

SymbolDraft parseSymbol(const std::string& name, const Json& body, FaultSink& sink,
                        const std::filesystem::path& dir, PictureIndex& pictures) {
  SymbolDraft draft;
  draft.def = std::make_shared<SymbolDef>();
  SymbolDef& def = *draft.def;
  def.name = name;
  def.file = sink.file();

  SymbolContext ctx{FieldReader(sink, name), 1, true, dir, pictures};
  const FieldReader& r = ctx.reader;
  if (!body.is_object()) {
    // The draft returned here already has its name and file, so layers elsewhere that name this
    // symbol still find it.
    r.fault(FaultKind::BadField, name, "bad symbol: expected an object {...}");
    return draft;
  }
  r.onlyKnown(body, {"frames", "labels", "graphics", "layers"});
  if (body.contains("frames")) {
    auto frames = r.integer(body, "frames", 1, kMaxFrames);
    // A missing "frames" means one known frame; a bad one also gives 1 but turns off the range
    // reports.
    ctx.framesKnown = frames.has_value();
    ctx.frames = static_cast<int>(frames.value_or(1));
  }
  def.frames = ctx.frames;

  if (auto labels = body.find("labels"); labels != body.end()) readLabels(*labels, ctx, def);
  forEachEntry(body, "graphics", r, [&](const Json& entry, int index) {
    if (auto g = parseGraphic(entry, index, ctx)) def.graphics.push_back(std::move(*g));
  });
  forEachEntry(body, "layers", r, [&](const Json& entry, int index) {
    if (auto l = parseLayer(entry, index, ctx)) draft.layers.push_back(std::move(*l));
  });
  checkChildNames(draft.layers, r);
  return draft;
}

}  // namespace latchkey
