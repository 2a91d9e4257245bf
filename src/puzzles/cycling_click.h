#pragma once

#include <vector>

#include "engine/puzzle_host.h"
#include "engine/story.h"

namespace latchkey {

// One cycling-click close-up: cyclers c1..cN on the inner clip's "a2" face, each tap showing the
// cycler's next picture; the arrangement `target` (frame numbers, cycler 1 first) opens it once
// `gate` is set (0: no gate).
struct CyclingClickRow {
  int zoom = 0;
  std::vector<int> target;
  int gate = 0;
  int done = 0;
  int clue = 0;  // item taken out of the inventory when solved; 0 for none
  std::vector<int> rewards;
};

// The close-up's story: closed at "a1", the face at "a2", solving from "a3", solved at "a4".
ZoomStory cyclingClickStory(const CyclingClickRow& row);

class CyclingClick : public PuzzleFace {
 public:
  explicit CyclingClick(CyclingClickRow row) : row_(std::move(row)) {}
  // The instance's row: its solution, for tools that play the room by its tables.
  const CyclingClickRow& row() const { return row_; }
  void enter(Room& room, ClipRef face) override;
  // A tap on a cycler, then the check.
  void CLICK(Room& room, ClipRef inner, ClipRef cycler);
  void checkFun(Room& room, ClipRef inner);

 private:
  CyclingClickRow row_;
};

}  // namespace latchkey
