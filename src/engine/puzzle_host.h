#pragma once

#include "runtime/clip_ref.h"

namespace latchkey {

class Room;

// A puzzle kind plugged into a close-up: the engine hands it the clip whose label is the
// puzzle's face, and the puzzle arms its pieces there.
class PuzzleFace {
 public:
  virtual ~PuzzleFace() = default;
  // The clip shows the puzzle's face label (its callback runs): reset the pieces and arm them.
  virtual void enter(Room& room, ClipRef face) = 0;
};

}  // namespace latchkey
