#pragma once

#include "engine/level_catalog.h"
#include "puzzles/puzzle_rows.h"

namespace latchkey {

// Room 3, the attic laboratory: six scenes, 29 close-ups, 25 items in play, five inner-window
// states, eight cycler puzzles, the confirmed cyclers, two click orders, a tile board and the door.
LevelEntry level3();
// Its puzzles, with where each gated one's clue is drawn.
PuzzleRows level3Puzzles();

}  // namespace latchkey
