// The puzzle room's tables. Clues: the note (item 1, lying in a1) gives m1's code; the card (item
// 5, lying in a2) gives m3's; the slip (item 8, lying in a3) gives m6's and m7's orders and is
// m8's gate. The safe (m3) opens on a lever, whose pull closes it for good. Every reward is kept
// but the coin (3), which finishes m9, and the key (11), which fits the door's lock before its
// handle is turned.
#include "tests/testroom/puzzle_room.h"

#include "engine/patterns.h"
#include "levels/level_rows.h"
#include "puzzles/puzzle_rows.h"

namespace latchkey::testroom {

namespace {

using namespace patterns;
using namespace rows;

PuzzleRows puzzles() {
  PuzzleRows p;
  //            zoom target      gate done clue rewards
  p.cycling = {{1, {3, 1, 4}, 1, 2, 1, {2}},  // gated by the note, takes it away
               {2, {1, 2}, 0, 3, 0, {3}}};    // no gate; cycler 1 is right untouched
  //           zoom code       wrap gate clue
  p.dials = {{3, {5, 1, 3}, 6, 5, 5, "a3"}};
  //           zoom start            target           neighbours (a ring)
  p.tiles = {
      {4,
       {1, 2, 3, 4, 5},
       {4, 5, 1, 2, 3},
       {{2, 5}, {1, 3}, {2, 4}, {3, 5}, {4, 1}},
       0,
       false,
       300,
       false,
       "a3"},
      // a square whose frame-4 tile cannot be picked first; every tap after a pick is a
      // second tap
      {5, {4, 1, 2, 3}, {1, 3, 2, 4}, {{2, 3}, {1, 4}, {1, 4}, {2, 3}}, 4, true, 600, true, "a3"}};
  //            zoom order         buttons gates glow  lever flags clue opening
  p.orders = {{6, {3, 1, 4, 2}, 4, {9}, true, false, {10}, 0, "a3"},
              {7, {1, 2, 2, 1}, 2, {9}, false, true, {}, 0, "a3"}};
  //               zoom keys    confirm    marks        gate done rewards
  p.confirmed = {{8, {3, 2}, {12, 13}, {"hh", "bb"}, 9, 14, {11}}};
  return p;
}

LevelData tables() {
  LevelData d;
  d.number = 2;
  d.className = "Level2";
  d.store = "key2";
  d.items = 11;
  d.flags = 22;
  d.zooms = 10;
  scenesInARow(d, 4);
  d.scenes = {{},
              {"a1", "Clip1", 1, 3, {1, 2, 3}, {1}},
              {"a2", "Clip2", 4, 5, {4, 5}, {5}},
              {"a3", "Clip3", 6, 8, {6, 7, 8}, {8}},
              {"a4", "Clip4", 9, 10, {9, 10}, {}}};
  d.rows = {{},
            {},                                     // 1: the note, owns state 1
            {},                                     // 2
            zoomTarget("button cap", 17, 9, "a5"),  // 3: finishes the buttons
            {},                               // 4: not in play (the safe hides a lever instead)
            {},                               // 5: the card, owns state 2
            {},                               // 6
            {},                               // 7
            {},                               // 8: the slip, owns state 3
            {},                               // 9
            {},                               // 10
            zoomTarget("door key", 18, 10)};  // 11: the door key
  d.completion = {{},         {taken(2)},  {taken(3)},  {flag(8)},  {taken(6)}, {taken(7)},
                  {taken(9)}, {taken(10)}, {taken(11)}, {flag(17)}, {flag(19)}};
  d.completeStart = std::vector<int>(11, 0);
  d.innerOwners = {0, 1, 5, 8};
  d.innerContents = {{}, {{1, 0}}, {{1, 0}}, {{1, 0}}};
  d.zoomStories = {
      // the safe: the dial, then a tap on what it hid, and it closes by itself
      deeperPuzzleThenTap(3, 4, 8, 22),  deeperPuzzle(4, 6, {6}),
      deeperPuzzle(5, 7, {7}),           deeperPuzzle(6, 10, {9}),
      deeperPuzzle(7, 11, {10}, 8),      stagedTaps(9, {15, 16}, 17, {{16, "a3"}, {15, "a4"}}),
      doorWithHandle(10, 18, 19, 20, 21)};
  d.innerStories = {innerLookOnly(1, 1), innerLookOnly(2, 5), innerLookOnly(3, 9)};
  return d;
}

}  // namespace

LevelEntry puzzleRoom() { return roomEntry(tables(), puzzles()); }

}  // namespace latchkey::testroom
