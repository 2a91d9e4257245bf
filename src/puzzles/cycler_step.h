#pragma once

#include "runtime/clip_ref.h"

namespace latchkey {

// One tap on a cycler: its next picture, and the first again after its last.
inline void stepCycler(ClipRef cycler) {
  int f = cycler.currentFrame();
  cycler.gotoAndStop(f >= cycler.totalFrames() ? 1 : f + 1);
}

}  // namespace latchkey
