#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/story.h"

namespace latchkey {

// Everything that makes one room differ from another: its tables, as a level's table file fills
// them in. Every table holds an unused entry at index 0 and counts from 1, as the numbers that
// index them (item, zoom, flag, scene frame, inner-window state) do.

struct SceneDef {
  std::string label;  // "a<k>", on frame k + 1 of the level clip
  std::string clip;   // "Clip<k>"
  int first = 0;      // zoom views armed on entry: first..last (none when last < first)
  int last = -1;
  std::vector<int> bound;  // zoom views and props whose callbacks are bound on entry
  std::vector<int> items;  // items lying in the scene clip
};

// One target of an item: the flag its use sets, where it is used, and the label that place must
// show. A scene prop also names its scene frame and a flag that must already be set.
struct UseTarget {
  int hit = 0;
  int where = 0;  // zoom number, inner-window state or prop number
  std::string label;
  int frame = 0;
  int need = 0;
};

enum class UseKind { None, Zoom, Set, InnerWindow, SceneProp };

// A row of OBJECT_PROC_ARR: where and how an item is used.
struct ItemRow {
  UseKind kind = UseKind::None;
  std::vector<UseTarget> targets;  // from index 0 here; the record format adds the "" slot
  int setDone = 0;                 // set target: flag of the completed set
  std::vector<int> setMembers;     // set target: the flags that together complete the set
  std::string name;                // what the caption calls the item ("brass winding key")
};

// One reference of a completion rule: the taken mark of an item, or a flag.
struct CompletionRef {
  bool taken = false;
  int n = 0;
};
using CompletionRule = std::vector<CompletionRef>;

// One position of an inner-window state's contents: kind 0 = `item` lies in it and taking it
// uses up the owner; kind 1 = nothing ties the owner.
struct InnerContent {
  int kind = 1;
  int item = 0;
};

struct LevelData {
  int number = 0;                               // 1 to 3
  std::string className;                        // "Level1"
  std::string store;                            // "key1"
  int items = 0;                                // GME_TOTAL
  int flags = 0;                                // size of HIT_ID_ARR
  int zooms = 0;                                // zoom numbers with a completion rule
  std::vector<std::array<int, 5>> btn;          // GME_BTNARR by scene frame
  std::vector<std::array<std::string, 5>> lbl;  // GME_LBLARR by scene frame ("0" = nowhere)
  std::vector<SceneDef> scenes;                 // by scene number k
  std::vector<ItemRow> rows;                    // OBJECT_PROC_ARR by item
  std::vector<CompletionRule> completion;       // ZOOM_COMPLETE_ARR rules by zoom
  std::vector<int> completeStart;               // COMPLETE_ARR start values by zoom
  std::vector<int> innerOwners;                 // GME_IN_WIN_ARR by state
  std::vector<std::vector<InnerContent>> innerContents;  // GME_IN_WIN_OBJ_ARR by state
  std::vector<ZoomStory> zoomStories;                    // any order; looked up by zoom number
  std::vector<InnerWindowStory> innerStories;            // any order; looked up by state
  // Items a puzzle's solution takes out of the panel by itself, not through a story step.
  std::vector<int> puzzleSplices;

  int sceneCount() const { return static_cast<int>(scenes.size()) - 1; }
  int stateCount() const { return static_cast<int>(innerOwners.size()) - 1; }
  // The inner-window state that item n opens when pressed in the panel; 0 when it opens none.
  int innerStateOf(int n) const {
    int owned = 0;
    for (int st = 1; st <= stateCount(); ++st)
      if (innerOwners[static_cast<std::size_t>(st)] == n) owned = st;
    return owned;
  }
  const ZoomStory* zoomStory(int n) const;
  const InnerWindowStory* innerStory(int s) const;
};

}  // namespace latchkey
