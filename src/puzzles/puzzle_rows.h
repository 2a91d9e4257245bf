#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/level_catalog.h"
#include "puzzles/click_order.h"
#include "puzzles/clue_row.h"
#include "puzzles/confirmed_cyclers.h"
#include "puzzles/cycling_click.h"
#include "puzzles/number_dial.h"
#include "puzzles/tile_swap.h"

namespace latchkey {

// A room's puzzle instances, one row each, by kind. The cycling clicks and the confirmed cyclers
// bring their close-up's whole story; the other kinds are the face of a story the room's table
// tells (it names the face with a `face(zoom)` step). The clue rows tell where each gated
// puzzle's clue is drawn; the game does not read them, the checks of the room's tables do.
struct PuzzleRows {
  std::vector<CyclingClickRow> cycling;
  std::vector<ConfirmedCyclersRow> confirmed;
  std::vector<TileSwapRow> tiles;
  std::vector<ClickOrderRow> orders;
  std::vector<NumberDialRow> dials;
  std::vector<ClueRow> clues;
};

// Adds the stories the rows bring to the room's tables.
void addPuzzleStories(LevelData& level, const PuzzleRows& rows);

// Fresh faces of the instances, by zoom number.
std::map<int, std::shared_ptr<PuzzleFace>> makePuzzleFaces(const PuzzleRows& rows);

// A room with its puzzles, ready for the catalog.
LevelEntry roomEntry(LevelData level, const PuzzleRows& rows);

}  // namespace latchkey
