#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/puzzle_host.h"
#include "runtime/clip_ref.h"

namespace latchkey::tools {

// The taps that solve a puzzle from what its face shows now, read from the puzzle's row: its
// target, code, order or keys. `face` is the clip that holds the pieces and `path` its script
// path ("@level/Clip2/m9/m9_1"). Empty when the face does not show the pieces, or when nothing
// can solve it from here (a tile board whose target cannot be reached by its swaps).
std::vector<std::string> solvingTaps(const PuzzleFace& puzzle, ClipRef face,
                                     const std::string& path);

}  // namespace latchkey::tools
