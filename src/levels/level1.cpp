// Room 1, the study. Its tables, read top to bottom in the order a player meets them: the scenes
// and arrows, what each item does, what closes each close-up, how each close-up tells its story,
// the puzzles, and the inner window.
#include "levels/level1.h"

#include "engine/patterns.h"
#include "levels/level_rows.h"
#include "puzzles/puzzle_rows.h"

namespace latchkey {

namespace {

using namespace patterns;
using namespace rows;

// Items 18 and 19 are each used in two close-ups; the last of the two takes them away.
ZoomStory twoUseOf18(ZoomStory z, int guard) {
  return withTwoUse(std::move(z), 18, {1, 49}, guard);
}
ZoomStory twoUseOf19(ZoomStory z, int guard) {
  return withTwoUse(std::move(z), 19, {12, 45}, guard);
}

// Zoom 24: two parts fitted at "a2" open the tile board at "a3".
ZoomStory tileBoard() {
  const std::vector<std::pair<int, int>> parts{{14, 35}, {15, 36}};
  ZoomStory z;
  z.zoom = 24;
  z.looks = {{{38}, {}, "a3"}};
  z.lookItems = {21};
  z.lookSetPictures = parts;
  z.inner = {{"a1", {stopAtIf(38, "a3"), stop(), setPictures(parts), armDeeper("a2")}},
             {"a2", {stopAtIf(37, "a3"), stop(), setPictures(parts)}},
             {"a3", {stopAtIf(38, "a5"), unlock(), stop(), face(24)}},
             {"a4", {lock(), setFlag(38), clearDeeper()}},
             {"a5", {stop(), unlock(), offer({21})}}};
  return z;
}

PuzzleRows puzzles() {
  PuzzleRows p;
  //           zoom target         gate done clue rewards
  p.cycling = {{2, {2, 8, 2, 8}, 44, 2, 0, {2}},  {6, {6, 4, 5, 2}, 33, 6, 0, {6}},
               {9, {5, 4, 2}, 28, 9, 0, {9}},     {11, {3, 4, 2}, 55, 11, 16, {11}},
               {26, {4, 6, 2}, 53, 40, 27, {23}}, {28, {4, 3}, 21, 44, 0, {}}};
  //          zoom start            target           neighbours (a ring)
  p.tiles = {{24,
              {1, 2, 3, 4, 5},
              {4, 5, 1, 2, 3},
              {{2, 5}, {1, 3}, {2, 4}, {3, 5}, {4, 1}},
              //  not first  selected is second  cancel  lock on solve  solved
              0,
              false,
              300,
              false,
              "a4"}};
  // Each clue is drawn only once its puzzle's gate is set, by the step that sets it.
  //          puzzle gate  clue           where it is drawn
  p.clues = {{2, 44, "r1c_clue2", {closeUp(28, "a3"), closeUp(28, "a4"), sceneLook(28, "a3")}},
             {6, 33, "r1c_clue6", {closeUp(22, "a10"), closeUp(22, "a11"), sceneLook(22, "a7")}},
             {9, 28, "r1c_clue9", {closeUp(21, "a4"), closeUp(21, "a5"), sceneLook(21, "a3")}},
             {11, 55, "r1_clue11", {innerWindow(4, "a1")}},
             {26, 53, "r1_clue26", {innerWindow(2, "a2"), innerWindow(2, "a3")}},
             {28, 21, "r1b_clue28", {closeUp(18, "a4")}}};
  return p;
}

LevelData tables() {
  LevelData d;
  d.number = 1;
  d.className = "Level1";
  d.store = "key1";
  d.items = 31;
  d.flags = 60;
  d.zooms = 31;

  scenesInARow(d, 5);
  //           label clip    zoom views  bound                        lying
  d.scenes = {{},
              {"a1", "Clip1", 1, 6, {1, 2, 3, 4, 5, 6}, {}},
              {"a2", "Clip2", 7, 12, {7, 8, 9, 10, 11, 12}, {}},
              {"a3", "Clip3", 13, 19, {13, 14, 15, 16, 17, 18, 19}, {}},
              {"a4", "Clip4", 20, 24, {20, 21, 22, 23, 24}, {31}},
              {"a5", "Clip5", 25, 31, {25, 26, 27, 28, 29, 30, 31}, {}}};

  //        item: where it is used, and the flag the use sets
  d.rows = {{},
            setMember("rolled scroll", 41, 27, 43, {41, 42}),         // 1
            zoomTarget("moon-bow silver key", 8, 8),                  // 2
            zoomTarget("green screwdriver", 10, 10),                  // 3
            zoomTarget("fountain pen", 48, 30),                       // 4
            zoomTarget("pocket watch", 39, 25),                       // 5
            owner("red star hatbox"),                                 // 6: state 1
            innerTarget("magnifying glass", 53, 2),                   // 7
            setMember("carved wooden pawn", 42, 27, 43, {41, 42}),    // 8
            zoomTarget("gold star coin", 5, 5),                       // 9
            zoomTarget("wooden knob", 34, 23),                        // 10
            zoomTarget("green oil can", 13, 13),                      // 11
            owner("leather pouch"),                                   // 12: state 5
            owner("tea tin"),                                         // 13: state 3
            setMember("steel bolt", 35, 24, 37, {35, 36}, "a2"),      // 14
            setMember("brass wing nut", 36, 24, 37, {35, 36}, "a2"),  // 15
            owner("folded letter"),                                   // 16: state 4
            zoomTarget("brass door handle", 22, 19),                  // 17: the door handle
            zoomTargets("hammer", {{1, 1, "a1", 0, 0}, {49, 31, "a1", 0, 0}}),                 // 18
            zoomTargets("green-handled knife", {{12, 12, "a1", 0, 0}, {45, 29, "a1", 0, 0}}),  // 19
            zoomTarget("crank handle", 19, 18),                                                // 20
            zoomTarget("brass cog", 18, 17),                                                   // 21
            zoomTarget("drawer key with tag", 4, 4),                                           // 22
            zoomTarget("green-eyed key", 3, 3),                                                // 23
            zoomTarget("candle in a dish", 15, 15),                                            // 24
            zoomTarget("brass winding key", 14, 14),                                           // 25
            zoomTarget("green star medallion", 33, 22, "a9"),                                  // 26
            owner("green casket"),                    // 27: state 2
            zoomTarget("red-tasselled key", 17, 16),  // 28
            zoomTarget("light bulb", 27, 21),         // 29
            zoomTarget("glass prism", 28, 21, "a3"),  // 30
            zoomTarget("matchbox", 16, 15, "a3")};    // 31

  // What closes each close-up for good.
  d.completion = {{},          {taken(1)},  {taken(2)},  {taken(3)},  {taken(4)},
                  {taken(5)},  {taken(6)},  {taken(7)},  {taken(8)},  {taken(9)},
                  {taken(10)}, {taken(11)}, {taken(12)}, {taken(13)}, {taken(14), taken(15)},
                  {taken(16)}, {taken(17)}, {taken(18)}, {flag(44)},  {flag(23)},
                  {taken(19)}, {flag(9)},   {flag(6)},   {taken(20)}, {taken(21)},
                  {taken(22)}, {taken(23)}, {taken(24)}, {flag(2)},   {taken(25)},
                  {taken(26)}, {taken(27)}};
  d.completeStart = std::vector<int>(32, 0);

  //                     zoom step flag  laid out
  d.zoomStories = {twoUseOf18(standard(1, 1, {1}), 50),
                   standard(3, 3, {3}),
                   standard(4, 4, {4}),
                   standard(5, 5, {5}),
                   tapToOpen(7, 7, {7}),
                   standard(8, 8, {8}),
                   standard(10, 10, {10}),
                   twoUseOf19(standard(12, 12, {12}), 47),
                   standard(13, 13, {13}),
                   standard(14, 14, {14, 15}),
                   twoStage(15, 15, 16, {16}),
                   standard(16, 17, {17}),
                   standard(17, 18, {18}),
                   itemThenTap(18, 19, 21),
                   doorWithHandle(19, 22, 23, 24, 25),  // the exit
                   directOffer(20, {19}),
                   twoStage(21, 27, 28, {}),
                   stagedTaps(22, {29, 30, 31, 32}, 33,
                              {{33, "a7"}, {32, "a3"}, {31, "a6"}, {30, "a5"}, {29, "a4"}}),
                   standard(23, 34, {20}),
                   tileBoard(),
                   standard(25, 39, {22}),
                   setOf(27, 43, {{1, 41}, {8, 42}}, {24}),
                   twoUseOf19(standard(29, 45, {25}), 46),
                   standard(30, 48, {26}),
                   twoUseOf18(standard(31, 49, {27}), 51)};

  //               state: owner, and what taking its content uses up
  d.innerOwners = {0, 6, 27, 13, 16, 12};
  d.innerContents = {{}, {{0, 28}}, {{1, 0}}, {{0, 29}}, {{1, 0}}, {{0, 30}}};
  d.innerStories = {innerTapToOpen(1, 52, {28}), innerItemTarget(2, 53),
                    innerTapToOpen(3, 54, {29}), innerLookOnly(4, 55), innerTapToOpen(5, 56, {30})};
  return d;
}

}  // namespace

LevelEntry level1() { return roomEntry(tables(), puzzles()); }
PuzzleRows level1Puzzles() { return puzzles(); }

}  // namespace latchkey
