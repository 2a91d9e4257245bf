#pragma once

#include <string>
#include <vector>

#include "engine/level_data.h"

namespace latchkey::rows {

// Short forms for the rows of a room's tables, so that a table file reads like its tables.

// An item dropped on zoom view `zoom`'s inner clip at `label` sets `hit`.
inline ItemRow zoomTarget(int hit, int zoom, std::string label = "a1") {
  return ItemRow{UseKind::Zoom, {{hit, zoom, std::move(label), 0, 0}}, 0, {}};
}
// An item used on several close-ups, one flag each.
inline ItemRow zoomTargets(std::vector<UseTarget> targets) {
  return ItemRow{UseKind::Zoom, std::move(targets), 0, {}};
}
// One member of a set placed in zoom view `zoom`: its flag `hit`; `done` once all `members` are.
inline ItemRow setMember(int hit, int zoom, int done, std::vector<int> members,
                         std::string label = "a1") {
  return ItemRow{UseKind::Set, {{hit, zoom, std::move(label), 0, 0}}, done, std::move(members)};
}
// An item dropped on inner-window state `state` at `label` sets `hit`.
inline ItemRow innerTarget(int hit, int state, std::string label = "a1") {
  return ItemRow{UseKind::InnerWindow, {{hit, state, std::move(label), 0, 0}}, 0, {}};
}
// An item that is never dragged: it opens an inner-window state.
inline ItemRow owner() { return {}; }

// The arrows of `count` scenes in a row on frames 2 to count + 1: Right leads to the next scene
// and Left to the one before, the first scene has no Left and the last no Right; Up never shows.
inline void scenesInARow(LevelData& d, int count) {
  d.btn.assign(2, {});
  d.lbl.assign(2, {});
  for (int k = 1; k <= count; ++k) {
    d.btn.push_back({0, k < count ? 1 : 0, k > 1 ? 1 : 0, 0, 0});
    d.lbl.push_back({"", k < count ? "a" + std::to_string(k + 1) : "0",
                     k > 1 ? "a" + std::to_string(k - 1) : "0", "0", "0"});
  }
}

inline CompletionRef taken(int item) { return {true, item}; }
inline CompletionRef flag(int f) { return {false, f}; }

}  // namespace latchkey::rows
