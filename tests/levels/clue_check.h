#pragma once

#include <string>
#include <vector>

#include "art/art_library.h"
#include "engine/level_data.h"
#include "puzzles/puzzle_rows.h"

namespace latchkey {

// Checks a room's clue rows against its tables and its art, one line per fault:
// - every gate flag of every puzzle has a row, and every row names a gate of its puzzle;
// - every look a row names is one that only the gate's own step leads to: on the clip that step
//   plays or stops, at or after where it sets the flag, with no other way into those frames
//   that skips the flag; or a closed scene look chosen by the gate flag (or by a flag only set
//   after it);
// - the clue's symbol exists and is placed directly in those looks' clips, on their frames, and
//   nowhere else in the art.
std::vector<std::string> checkClues(const LevelData& level, const PuzzleRows& puzzles,
                                    const ArtLibrary& art);

}  // namespace latchkey
