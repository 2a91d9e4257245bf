/*
 * Runs cyclers that are each confirmed by an OK button. A click steps the picture, then Function
 * arms the OK buttons whose cyclers show their key; CLICK_OK records the pair as a flag in the
 * room's state, and check_Fun solves once all those flags and the gate are set.
 */
#include "puzzles/confirmed_cyclers.h"

#include "engine/patterns.h"
#include "engine/room.h"
#include "puzzles/cycler_step.h"

namespace latchkey {

namespace {
constexpr Millis kSolveDelay = 100;
std::string nth(const char* prefix, std::size_t k) { return prefix + std::to_string(k); }
}  // namespace

ZoomStory confirmedCyclersStory(const ConfirmedCyclersRow& row) {
  ZoomStory z = patterns::deeperPuzzle(row.zoom, row.done, row.rewards);
  // Each visit confirms afresh: closing the face forgets the confirmations.
  auto& closed = z.inner.front().steps;
  // Goes in before the last step, which keeps its place at the end; the list must therefore not be
  // empty.
  closed.insert(closed.end() - 1, patterns::clearFlags(row.confirmFlags));
  return z;
}

void ConfirmedCyclers::enter(Room& room, ClipRef inner) {
  for (std::size_t k = 1; k <= pairs(); ++k) {
    ClipRef c = inner.child(nth("c", k));
    c.gotoAndStop(1);
    room.arm(c, "CLICK_Z_CLIP_FUNCTION",
             [this, &room, inner](const PointerEvent& e) { CLICK(room, inner, e.current); });
  }
}

void ConfirmedCyclers::CLICK(Room& room, ClipRef inner, ClipRef cycler) {
  stepCycler(cycler);
  Function(room, inner);
}

void ConfirmedCyclers::Function(Room& room, ClipRef inner) {
  // Without okNeedsGate, or with gate 0, the OK buttons follow the pictures alone.
  bool gateOpen = !row_.okNeedsGate || !row_.gate || room.state().flag(row_.gate);
  for (std::size_t k = 1; k <= pairs(); ++k) {
    ClipRef ok = inner.child(nth("ok", k));
    // Children count from 1 and keys from 0: c3 is compared with keys[2].
    if (gateOpen && inner.child(nth("c", k)).currentFrame() == row_.keys[k - 1])
      room.arm(ok, "CLICK_OK_FUNCTION", [this, &room, inner, k](const PointerEvent&) {
        CLICK_OK(room, inner, static_cast<int>(k));
      });
    else
      room.disarm(ok, "CLICK_OK_FUNCTION");
  }
}

void ConfirmedCyclers::CLICK_OK(Room& room, ClipRef inner, int k) {
  auto i = static_cast<std::size_t>(k - 1);
  // Set before check_Fun, so that the last pair counts towards its own solve.
  room.state().setFlag(row_.confirmFlags[i]);
  inner.child(row_.marks[i]).setVisible(true);
  check_Fun(room, inner);
  room.disarm(inner.child(nth("ok", i + 1)), "CLICK_OK_FUNCTION");
  room.disarm(inner.child(nth("c", i + 1)), "CLICK_Z_CLIP_FUNCTION");
}

void ConfirmedCyclers::check_Fun(Room& room, ClipRef inner) {
  for (int f : row_.confirmFlags)
    if (!room.state().flag(f)) return;
  // With the gate unset this returns and leaves the confirmations standing.
  if (row_.gate && !room.state().flag(row_.gate)) return;
  room.state().setFlag(row_.done);
  room.DisabledFunc();
  room.clock().after(kSolveDelay, room.token(), [inner]() mutable { inner.gotoAndPlay("a3"); });
}

}  // namespace latchkey
