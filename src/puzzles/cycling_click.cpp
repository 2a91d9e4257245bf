/*
 * Runs cyclers that solve the puzzle by themselves once each shows its target picture, with no
 * confirming press. Every click steps one cycler and then checks the whole row.
 */
#include "puzzles/cycling_click.h"

#include "engine/patterns.h"
#include "engine/room.h"
#include "puzzles/cycler_step.h"
#include "puzzles/piece_number.h"

namespace latchkey {

ZoomStory cyclingClickStory(const CyclingClickRow& row) {
  return patterns::deeperPuzzle(row.zoom, row.done, row.rewards, row.clue);
}

void CyclingClick::enter(Room& room, ClipRef inner) {
  for (std::size_t k = 1; k <= row_.target.size(); ++k) {
    ClipRef c = inner.child("c" + std::to_string(k));
    c.gotoAndStop(1);
    room.arm(c, "CLICK_Z_CLIP_FUNCTION",
             [this, &room, inner](const PointerEvent& e) { CLICK(room, inner, e.current); });
  }
}

void CyclingClick::CLICK(Room& room, ClipRef inner, ClipRef cycler) {
  if (pieceNumber(cycler.name()) == 0) return;
  stepCycler(cycler);
  checkFun(room, inner);
}

void CyclingClick::checkFun(Room& room, ClipRef inner) {
  // For target {2, 4}, c1 must be on frame 2 and c2 on frame 4 at the same time.
  for (std::size_t i = 1; i <= row_.target.size(); ++i)
    if (inner.child("c" + std::to_string(i)).currentFrame() != row_.target[i - 1]) return;
  if (row_.gate && !room.state().flag(row_.gate)) return;
  room.DisabledFunc();
  // The clip is tested again when the timer fires, as it may be gone by then.
  room.clock().after(100, room.token(), [inner]() mutable {
    if (inner) inner.gotoAndPlay("a3");
  });
}

}  // namespace latchkey
