#pragma once

#include "engine/level_catalog.h"
#include "puzzles/puzzle_rows.h"

namespace latchkey {

// Room 1, the study: five scenes, 31 close-ups, 31 items, five inner-window states.
LevelEntry level1();
// Its puzzles, with where each gated one's clue is drawn.
PuzzleRows level1Puzzles();

}  // namespace latchkey
