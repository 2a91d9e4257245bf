#pragma once

#include "engine/level_catalog.h"
#include "puzzles/puzzle_rows.h"

namespace latchkey {

// Room 2, the workshop: five scenes, 32 close-ups and two scene props, 26 items, three
// inner-window states, six dial locks, two click-order puzzles and the door in the first scene.
LevelEntry level2();
// Its puzzle rows, clue rows among them.
PuzzleRows level2Puzzles();

}  // namespace latchkey
