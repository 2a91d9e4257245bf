#pragma once

#include <string>
#include <vector>

#include "engine/level_data.h"
#include "puzzles/clue_row.h"

namespace latchkey::rows {

// Short forms for the rows of a room's tables, so that a table file reads like its tables.

// Every row starts with the item's name as the player reads it in the caption: short, and
// saying what the picture shows.

// An item dropped on zoom view `zoom`'s inner clip at `label` sets `hit`.
inline ItemRow zoomTarget(std::string name, int hit, int zoom, std::string label = "a1") {
  return ItemRow{UseKind::Zoom, {{hit, zoom, std::move(label), 0, 0}}, 0, {}, std::move(name)};
}
// An item used on several close-ups, one flag each.
inline ItemRow zoomTargets(std::string name, std::vector<UseTarget> targets) {
  return ItemRow{UseKind::Zoom, std::move(targets), 0, {}, std::move(name)};
}
// One member of a set placed in zoom view `zoom`: its flag `hit`; `done` once all `members` are.
inline ItemRow setMember(std::string name, int hit, int zoom, int done, std::vector<int> members,
                         std::string label = "a1") {
  return ItemRow{UseKind::Set,
                 {{hit, zoom, std::move(label), 0, 0}},
                 done,
                 std::move(members),
                 std::move(name)};
}
// An item dropped on inner-window state `state` at `label` sets `hit`.
inline ItemRow innerTarget(std::string name, int hit, int state, std::string label = "a1") {
  return ItemRow{
      UseKind::InnerWindow, {{hit, state, std::move(label), 0, 0}}, 0, {}, std::move(name)};
}
// An item dropped on prop `prop` of scene frame `frame` at `label` sets `hit`, once `need` is set.
inline ItemRow propTarget(std::string name, int hit, int prop, std::string label, int frame,
                          int need) {
  return ItemRow{
      UseKind::SceneProp, {{hit, prop, std::move(label), frame, need}}, 0, {}, std::move(name)};
}
// An item that is never dragged: it opens an inner-window state, or is not in play.
inline ItemRow owner(std::string name) {
  return ItemRow{UseKind::None, {}, 0, {}, std::move(name)};
}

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

// The looks a clue row names: zoom view n's close-up (its inner clip), inner-window state s, and
// zoom view n's closed look in the scene, each at one label.
inline ClueLook closeUp(int zoom, std::string label) {
  return {ClueLook::Clip::CloseUp, zoom, std::move(label)};
}
inline ClueLook innerWindow(int state, std::string label) {
  return {ClueLook::Clip::InnerWindow, state, std::move(label)};
}
inline ClueLook sceneLook(int zoom, std::string label) {
  return {ClueLook::Clip::SceneLook, zoom, std::move(label)};
}

}  // namespace latchkey::rows
