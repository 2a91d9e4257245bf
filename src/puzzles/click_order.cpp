/*
 * Runs a puzzle solved by pressing buttons in a set order. enter() arms the buttons; each press
 * reaches ORDER_CLICK, which locks input, counts the press and schedules checkFun to unlock it and
 * end the feedback. CLICK_COUNT_ holds the presses and ORDER_COUNT_ those that were right for
 * their position, and the puzzle is solved when both equal the order's length.
 */
#include "puzzles/click_order.h"

#include "engine/room.h"
#include "puzzles/piece_number.h"

namespace latchkey {

namespace {
constexpr Millis kFeedback = 300;
}

void ClickOrder::release(ClipRef inner) {
  CLICK_COUNT_ = 0;
  ORDER_COUNT_ = 0;
  for (int k = 1; k <= row_.buttons; ++k) button(inner, k).gotoAndStop(1);
  showLamps(inner);
}

void ClickOrder::showLamps(ClipRef inner) const {
  // A face without this lamp is skipped. With three lamps and two presses, lamps 1 and 2 show
  // frame 2 and lamp 3 frame 1.
  for (int k = 1; k <= static_cast<int>(row_.order.size()); ++k)
    if (ClipRef lamp = inner.child("lamp" + std::to_string(k)))
      lamp.gotoAndStop(k <= CLICK_COUNT_ ? 2 : 1);
}

void ClickOrder::enter(Room& room, ClipRef inner) {
  inner_ = inner;
  release(inner);
  if (row_.lever) inner.child("lvr").gotoAndStop(1);
  for (int k = 1; k <= row_.buttons; ++k) {
    ClipRef b = button(inner, k);
    b.stop();
    b.setProp("num", k);
    room.arm(b, "ORDER_CLICK",
             [this, &room, inner](const PointerEvent& e) { ORDER_CLICK(room, inner, e.current); });
  }
}

void ClickOrder::ORDER_CLICK(Room& room, ClipRef inner, ClipRef b) {
  int k = pieceNumber(b.name());
  ORDER_CLIP_ = b;
  if (row_.glow) b.setGlow(Glow{});
  if (!row_.glow || row_.latch) b.gotoAndStop(2);
  if (!row_.glow && row_.lever) inner.child("lvr").gotoAndStop(k == 1 ? 1 : 2);
  room.DisabledFunc();
  room.clock().after(kFeedback, room.token(), [this, &room] { checkFun(room); });

  ++CLICK_COUNT_;
  showLamps(inner);
  bool gates = true;
  for (int g : row_.gates) gates = gates && room.state().flag(g);
  const int n = static_cast<int>(row_.order.size());
  // Each press is judged against its own position: for order {2, 1, 3}, pressing 2, 3, 3 gives
  // three presses but two matches, so no solve. A press made while a gate flag is unset counts as
  // a miss.
  if (CLICK_COUNT_ <= n && row_.order[static_cast<std::size_t>(CLICK_COUNT_ - 1)] == k && gates)
    ++ORDER_COUNT_;
  if (CLICK_COUNT_ != n || ORDER_COUNT_ != n) return;
  for (int j = 1; j <= row_.buttons; ++j) room.disarm(button(inner, j), "ORDER_CLICK");
  room.DisabledFunc();
  for (int f : row_.flagsOnSolve) room.state().setFlag(f);
  if (row_.clueOnSolve) room.OBJECT_SPLICE_FUN(row_.clueOnSolve);
  room.clock().after(kFeedback, room.token(),
                     [inner, label = row_.opening]() mutable { inner.gotoAndPlay(label); });
}

void ClickOrder::checkFun(Room& room) {
  room.EnabledFunc();
  if (row_.glow) ORDER_CLIP_.setGlow(std::nullopt);
  if (!row_.latch) {
    if (!row_.glow) ORDER_CLIP_.gotoAndStop(1);
    return;
  }
  // A solved round keeps its buttons down while the panel opens.
  const int n = static_cast<int>(row_.order.size());
  // After a solve both counts equal n, so the release is skipped.
  if (CLICK_COUNT_ >= n && ORDER_COUNT_ != n) release(inner_);
}

}  // namespace latchkey
