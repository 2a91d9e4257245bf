#pragma once

#include <vector>

#include "engine/puzzle_host.h"

namespace latchkey {

// One click-order puzzle: buttons c1..cK on the face, solved by pressing them in `order` while
// every gate flag is set. A press shows its feedback for 300 ms with input locked: the glow, or
// the button's second frame (and the lever `lvr`, where there is one, follows the button).
struct ClickOrderRow {
  int zoom = 0;
  std::vector<int> order;
  int buttons = 0;
  std::vector<int> gates;
  bool glow = true;
  bool lever = false;
  std::vector<int> flagsOnSolve;  // set at the moment of solving
  int clueOnSolve = 0;            // item taken out of the inventory then; 0 for none
  std::string opening = "a3";     // where the inner clip plays from, 300 ms later
};

class ClickOrder : public PuzzleFace {
 public:
  explicit ClickOrder(ClickOrderRow row) : row_(std::move(row)) {}
  void enter(Room& room, ClipRef face) override;
  void ORDER_CLICK(Room& room, ClipRef inner, ClipRef button);
  void checkFun(Room& room);  // the end of a press's feedback

 private:
  ClipRef button(ClipRef inner, int k) const { return inner.child("c" + std::to_string(k)); }

  ClickOrderRow row_;
  int CLICK_COUNT_ = 0;
  int ORDER_COUNT_ = 0;
  ClipRef ORDER_CLIP_;
};

}  // namespace latchkey
