// Room 3, the attic laboratory. Its tables, in the order a player meets them: the scenes and
// arrows, what each item does, what closes each close-up, how each close-up tells its story, the
// puzzles, and the inner window.
#include "levels/level3.h"

#include "engine/patterns.h"
#include "levels/level_rows.h"
#include "puzzles/puzzle_rows.h"

namespace latchkey {

namespace {

using namespace patterns;
using namespace rows;

// Items 1 and 21 are each used in two close-ups; the last of the two takes them away.
ZoomStory twoUseOf1(ZoomStory z, int guard) { return withTwoUse(std::move(z), 1, {35, 37}, guard); }
ZoomStory twoUseOf21(ZoomStory z, int guard) {
  return withTwoUse(std::move(z), 21, {23, 30}, guard);
}

// Zoom 1: the blue button (flag 1, item 7 at "a2") starts the tile board at "a4".
ZoomStory tileBoard() {
  ZoomStory z;
  z.zoom = 1;
  z.looks = {{{2}, {}, "a3"}, {{1}, {}, "a4"}};
  z.lookItems = {1};
  z.inner = {{"a1", {stopAtIf(2, "a6"), stop(), showIf("blu_btn", 1), armDeeper("a2")}},
             {"a2", {stopAtIf(1, "a4"), stop()}},
             {"a3", {lock()}},
             {"a4", {unlock(), stopAtIf(2, "a6"), stop(), face(1)}},
             {"a5", {lock(), setFlag(2), clearDeeper()}},
             {"a6", {stop(), unlock(), offer({1})}}};
  return z;
}

// Zoom 11: a tap (flag 12) opens the first stage, item 20 (flag 13) the second, which holds item 9.
ZoomStory tapThenItem() {
  ZoomStory z = twoStage(11, 12, 13, {9});
  z.inner[0].steps.push_back(armTapPlay(12, "a2"));
  return z;
}

// Zoom 25: item 1 (flag 35), then item 9 (flag 36); item 1's bookkeeping runs at "a3".
ZoomStory twoItemsFirstTwoUse() {
  ZoomStory z = twoStage(25, 35, 36, {});
  auto& rest = z.inner[2].steps;  // "a3": unlock, then wait for the second item
  rest.insert(rest.begin() + 1, twoUse(1, {35, 37}, 38));
  return z;
}

// Zoom 28: item 17 (flag 42) opens the face at "a3"; solved, "a4" sets its flag and takes the
// clue (item 2) away, and "a5" hands out items 22 and 23.
ZoomStory leverBox() {
  ZoomStory z;
  z.zoom = 28;
  z.looks = {{{43}, {}, "a3"}};
  z.lookItems = {22, 23};
  z.inner = {{"a1", {stopAtIf(42, "a3"), stop()}},
             {"a2", {lock()}},
             {"a3", {unlock(), stopAtIf(43, "a5"), stop(), face(28)}},
             {"a4", {lock(), setFlag(43), splice({2})}},
             {"a5", {stop(), unlock(), offer({22, 23})}}};
  return z;
}

PuzzleRows puzzles() {
  PuzzleRows p;
  //           zoom target                       gate done clue rewards
  p.cycling = {
      {4, {9, 6, 8}, 49, 5, 5, {4}},       {7, {4, 3, 2}, 16, 8, 0, {6}},
      {10, {5, 3}, 48, 11, 22, {8}},       {13, {2, 2, 4, 4, 3}, 0, 15, 0, {11}},
      {20, {5, 4, 3, 2}, 36, 28, 0, {15}}, {21, {1, 2, 1, 2, 1, 1, 2, 2, 1}, 10, 29, 0, {16, 17}},
      {27, {4, 2, 4, 6}, 7, 40, 0, {21}},  {29, {5, 4, 2, 3}, 34, 41, 0, {24}}};
  //               zoom keys       confirm flags  marks             gate done rewards  OK needs gate
  p.confirmed = {{19, {6, 4, 2}, {24, 25, 26}, {"hh", "bb", "ll"}, 17, 27, {14}, true}};
  //          zoom start                            target
  p.tiles = {{1,
              {3, 1, 4, 3, 2, 1, 3, 2, 1, 2},
              {3, 3, 3, 1, 1, 1, 4, 2, 2, 2},
              // neighbours of tiles 1 to 10
              {{2, 4},
               {1, 3, 5},
               {2, 5, 6, 7},
               {1, 5, 8},
               {2, 4, 6, 9, 3, 10},
               {3, 5},
               {3, 10},
               {4, 9},
               {5, 8, 10},
               {5, 7, 9}},
              //  not first  selected is second  cancel  lock on solve  solved
              4,
              true,
              600,
              true,
              "a5"}};
  //            zoom order             buttons gates glow   lever set on solve clue opening
  p.orders = {{5, {1, 2, 2, 1, 2}, 2, {47}, false, false, {}, 0, "a3"},
              {28, {1, 2, 2, 1}, 2, {44}, false, true, {}, 0, "a4"}};
  // Each clue is drawn only once its puzzle's gate is set, by the step that sets it.
  //          puzzle gate  clue          where it is drawn
  p.clues = {{4, 49, "r3_in5_code", {innerWindow(5, "a2"), innerWindow(5, "a3")}},
             {5, 47, "r3_clue5", {innerWindow(3, "a1")}},
             {7, 16, "r3b_clue7", {closeUp(14, "a2"), closeUp(14, "a3"), sceneLook(14, "a3")}},
             {10, 48, "r3_in4_code", {innerWindow(4, "a2"), innerWindow(4, "a3")}},
             {19, 17, "r3b_clue19", {closeUp(15, "a2"), closeUp(15, "a3"), sceneLook(15, "a3")}},
             {20, 36, "r3c_clue20", {closeUp(25, "a4"), closeUp(25, "a5"), sceneLook(25, "a3")}},
             {21, 10, "r3_lamp_code", {closeUp(9, "a2"), closeUp(9, "a3"), sceneLook(9, "a3")}},
             {27, 7, "r3_runes", {closeUp(6, "a2"), closeUp(6, "a3"), sceneLook(6, "a3")}},
             {28, 44, "r3_in1_code", {innerWindow(1, "a2"), innerWindow(1, "a3")}},
             {29, 34, "r3c_clue29", {closeUp(24, "a2"), closeUp(24, "a3"), sceneLook(24, "a3")}}};
  return p;
}

LevelData tables() {
  LevelData d;
  d.number = 3;
  d.className = "Level3";
  d.store = "key3";
  d.items = 27;
  d.flags = 55;
  d.zooms = 29;

  scenesInARow(d, 6);
  //           label clip    armed   bound
  d.scenes = {{},
              {"a1", "Clip1", 1, 6, {1, 2, 3, 4, 5, 6}, {}},
              {"a2", "Clip2", 7, 10, {7, 8, 9, 10}, {}},
              {"a3", "Clip3", 11, 16, {11, 12, 13, 14, 15, 16}, {}},
              {"a4", "Clip4", 17, 20, {17, 18, 19, 20}, {}},
              {"a5", "Clip5", 21, 24, {21, 22, 23, 24}, {}},
              {"a6", "Clip6", 25, 29, {25, 26, 27, 28, 29}, {}}};

  //        item: where it is used, and the flag the use sets
  d.rows = {{},
            zoomTargets("moonstone orb", {{35, 25, "a1", 0, 0}, {37, 26, "a1", 0, 0}}),  // 1
            owner("brass tin"),                           // 2: state 1
            zoomTarget("telescope eyepiece", 17, 15),     // 3
            zoomTarget("brass key", 9, 8),                // 4
            owner("sealed letter"),                       // 5: state 5
            zoomTarget("copper cog", 21, 17),             // 6
            zoomTarget("blue glass button", 1, 1, "a2"),  // 7: the blue button
            zoomTarget("dropper", 4, 3),                  // 8
            zoomTarget("brass planet", 36, 25, "a3"),     // 9
            owner("page of lab notes"),                   // 10: state 3
            zoomTarget("green magnifier", 7, 6),          // 11
            zoomTarget("violet crystal", 10, 9),          // 12
            zoomTarget("rainbow prism", 16, 14),          // 13
            owner("red book"),                            // 14: state 2
            zoomTarget("star-headed key", 18, 16),        // 15: the door key
            zoomTarget("jade pawn", 3, 2),                // 16
            zoomTarget("brass crank", 42, 28),            // 17
            zoomTarget("steel cog", 22, 18),              // 18
            innerTarget("candle", 46, 2, "a3"),           // 19
            zoomTarget("blue crystal", 13, 11, "a3"),     // 20
            zoomTargets("iron key", {{23, 18, "a3", 0, 0}, {30, 22, "a1", 0, 0}}),  // 21
            owner("rolled scroll"),                                                 // 22: state 4
            innerTarget("reading spectacles", 48, 4),                               // 23
            zoomTarget("red potion", 14, 12),                                       // 24
            zoomTarget("tuning fork", 34, 24),                                      // 25
            owner("quill"),          // 26: not in play
            owner("short candle")};  // 27: not in play

  // What closes each close-up for good.
  d.completion = {{},
                  {taken(1)},
                  {taken(2)},
                  {taken(3)},
                  {taken(4)},
                  {taken(5)},
                  {flag(40)},
                  {taken(6)},
                  {taken(7)},
                  {flag(29)},
                  {taken(8)},
                  {taken(9)},
                  {taken(10)},
                  {taken(11)},
                  {flag(8)},
                  {flag(27)},
                  {flag(18)},
                  {taken(12)},
                  {taken(13)},
                  {taken(14)},
                  {taken(15)},
                  {taken(16), taken(17)},
                  {taken(18)},
                  {taken(19)},
                  {flag(41)},
                  {flag(28)},
                  {taken(20)},
                  {taken(21)},
                  {taken(22), taken(23)},
                  {taken(24)}};
  d.completeStart = std::vector<int>(30, 0);

  //                        zoom step flag  laid out
  d.zoomStories = {
      tileBoard(),
      standard(2, 3, {2}),
      standard(3, 4, {3}),
      deeperPuzzle(5, 6, {5}, 10),  // the click order; solved, it takes item 10
      standard(6, 7, {}),
      standard(8, 9, {7}),
      standard(9, 10, {}),
      tapThenItem(),
      standard(12, 14, {10}),
      standard(14, 16, {}),
      standard(15, 17, {}),
      //        drop unlock once opened re-show unlocks input
      doorByItem(16, 18, 19, 19, 20, "a4", false),
      standard(17, 21, {12}),
      twoUseOf21(twoStage(18, 22, 23, {13}), 32),
      twoUseOf21(standard(22, 30, {18}), 33),
      tapToOpen(23, 31, {19}),
      standard(24, 34, {}),
      twoItemsFirstTwoUse(),
      twoUseOf1(standard(26, 37, {20}), 39),
      leverBox(),
  };

  //               state: owner, and what taking its content uses up
  d.innerOwners = {0, 2, 14, 10, 22, 5};
  d.innerContents = {{}, {{1, 0}}, {{0, 25}}, {{1, 0}}, {{1, 0}}, {{1, 0}}};
  d.innerStories = {innerTapToOpen(1, 44, {}), innerTapThenItem(2, 45, 46, {25}),
                    innerLookOnly(3, 47), innerItemTarget(4, 48), innerTapToOpen(5, 49, {})};
  return d;
}

}  // namespace

LevelEntry level3() { return roomEntry(tables(), puzzles()); }

PuzzleRows level3Puzzles() { return puzzles(); }

}  // namespace latchkey
