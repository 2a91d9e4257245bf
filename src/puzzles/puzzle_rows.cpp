/*
 * Turns a room's puzzle rows into a catalog entry. Stories and clue items are added to the level
 * data once, while the faces come from a factory that builds a new set on each call.
 */
#include "puzzles/puzzle_rows.h"

namespace latchkey {

void addPuzzleStories(LevelData& level, const PuzzleRows& rows) {
  for (const CyclingClickRow& r : rows.cycling) level.zoomStories.push_back(cyclingClickStory(r));
  for (const ConfirmedCyclersRow& r : rows.confirmed)
    level.zoomStories.push_back(confirmedCyclersStory(r));
  // These kinds bring no story of their own, so just their clue items are listed here; 0 means
  // none.
  for (const NumberDialRow& r : rows.dials)
    if (r.clue) level.puzzleSplices.push_back(r.clue);
  for (const ClickOrderRow& r : rows.orders)
    if (r.clueOnSolve) level.puzzleSplices.push_back(r.clueOnSolve);
}

std::map<int, std::shared_ptr<PuzzleFace>> makePuzzleFaces(const PuzzleRows& rows) {
  std::map<int, std::shared_ptr<PuzzleFace>> faces;
  // The kinds share one map, so a zoom number must be unique across them: a later row replaces an
  // earlier one.
  auto add = [&faces](const auto& list, auto make) {
    for (const auto& r : list) faces[r.zoom] = make(r);
  };
  add(rows.cycling, [](const CyclingClickRow& r) { return std::make_shared<CyclingClick>(r); });
  add(rows.confirmed,
      [](const ConfirmedCyclersRow& r) { return std::make_shared<ConfirmedCyclers>(r); });
  add(rows.tiles, [](const TileSwapRow& r) { return std::make_shared<TileSwap>(r); });
  add(rows.orders, [](const ClickOrderRow& r) { return std::make_shared<ClickOrder>(r); });
  add(rows.dials, [](const NumberDialRow& r) { return std::make_shared<NumberDial>(r); });
  return faces;
}

LevelEntry roomEntry(LevelData level, const PuzzleRows& rows) {
  addPuzzleStories(level, rows);
  // The factory keeps its own copy of the rows, since it can run after the caller's are gone.
  return LevelEntry{std::move(level), [rows] { return makePuzzleFaces(rows); }};
}

}  // namespace latchkey
