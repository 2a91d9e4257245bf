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

inline CompletionRef taken(int item) { return {true, item}; }
inline CompletionRef flag(int f) { return {false, f}; }

}  // namespace latchkey::rows
