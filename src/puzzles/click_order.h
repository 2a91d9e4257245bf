#pragma once

#include <vector>

#include "engine/puzzle_host.h"

namespace latchkey {

// One click-order puzzle: buttons c1..cK on the face, solved by pressing them in `order` while
// every gate flag is set. A press shows its feedback for 300 ms with input locked: the glow, or
// the button's second frame (and the lever `lvr`, where there is one, follows the button).
// Latched buttons stay on their second frame after the feedback, so the player sees what has been
// pressed so far; once as many presses as the order holds have not solved it, they all come up
// again and the count starts afresh, which shows the player that the round is over. Where the
// face has step lamps `lamp1`..`lampN` (N the order's length), one more lights with each press and
// all go out when the round starts afresh: the player sees how long the order is and when a
// round has ended.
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
  bool latch = false;             // pressed buttons stay down until the round ends
};

class ClickOrder : public PuzzleFace {
 public:
  explicit ClickOrder(ClickOrderRow row) : row_(std::move(row)) {}
  // The instance's row: its solution, for tools that play the room by its tables.
  const ClickOrderRow& row() const { return row_; }
  void enter(Room& room, ClipRef face) override;
  void ORDER_CLICK(Room& room, ClipRef inner, ClipRef button);
  void checkFun(Room& room);  // the end of a press's feedback

 private:
  ClipRef button(ClipRef inner, int k) const { return inner.child("c" + std::to_string(k)); }
  void release(ClipRef inner);
  void showLamps(ClipRef inner) const;

  ClickOrderRow row_;
  int CLICK_COUNT_ = 0;
  int ORDER_COUNT_ = 0;
  ClipRef ORDER_CLIP_;
  ClipRef inner_;
};

}  // namespace latchkey
