/*
 * Entering the face puts the dials on frame 1 and arms them; each tap then turns the tapped dial
 * and compares them all with the code, so opening needs no separate confirming step.
 */
#include "puzzles/number_dial.h"

#include "engine/room.h"

namespace latchkey {

namespace {
constexpr Millis kOpenDelay = 300;
}

void NumberDial::enter(Room& room, ClipRef inner) {
  for (std::size_t k = 1; k <= row_.code.size(); ++k) {
    ClipRef d = inner.child("c" + std::to_string(k));
    d.setProp("num", static_cast<double>(k));
    d.gotoAndStop(1);
    room.arm(d, "NUM_CHANGE_FUN", [this, &room, inner](const PointerEvent& e) {
      NUM_CHANGE_FUN(room, inner, e.current);
    });
  }
}

void NumberDial::NUM_CHANGE_FUN(Room& room, ClipRef inner, ClipRef dial) {
  int next = dial.currentFrame() + 1;
  // With wrap 5, a dial on frame 4 goes back to 1, so code frames must stay below wrap.
  dial.gotoAndStop(next >= row_.wrap ? 1 : next);
  // The turn above stands even while the gate is unset; only the check is skipped.
  if (row_.gate && !room.state().flag(row_.gate)) return;
  for (std::size_t k = 1; k <= row_.code.size(); ++k)
    if (inner.child("c" + std::to_string(k)).currentFrame() != row_.code[k - 1]) return;
  for (std::size_t k = 1; k <= row_.code.size(); ++k)
    room.disarm(inner.child("c" + std::to_string(k)), "NUM_CHANGE_FUN");
  room.DisabledFunc();
  if (row_.clue) room.OBJECT_SPLICE_FUN(row_.clue);
  room.clock().after(kOpenDelay, room.token(),
                     [inner, label = row_.opening]() mutable { inner.gotoAndPlay(label); });
}

}  // namespace latchkey
