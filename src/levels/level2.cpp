// Room 2, the workshop. In this room a close-up's scene look is its child m<n>_2, which shows
// "a2" once the close-up's step is done.
#include "levels/level2.h"

#include "engine/patterns.h"
#include "levels/level_rows.h"
#include "puzzles/puzzle_rows.h"

namespace latchkey {

namespace {

using namespace patterns;
using namespace rows;

// The scene look of `z` is its child m<n>_2 at "a2" once `flag` is set.
ZoomStory lookOn(ZoomStory z, int flag) {
  z.looks = {{{flag}, {}, "a2"}};
  z.lookChild = true;
  return z;
}
// A view that takes one item (its flag) and hands out `reward`, if any.
ZoomStory itemView(int zoom, int flag, std::vector<int> reward) {
  return lookOn(standard(zoom, flag, std::move(reward)), flag);
}
// A view that takes one item and then shows a clue.
ZoomStory clueView(int zoom, int flag) { return itemView(zoom, flag, {}); }
// A dial lock or click order behind a deeper close-up: `done` once open, `reward` handed out.
ZoomStory puzzleBox(int zoom, int done, std::vector<int> reward) {
  return lookOn(deeperPuzzle(zoom, done, std::move(reward)), done);
}

// Zoom 2: a tap opens the box (flag 2), item 8 frees what is inside (flag 3), item 1 is handed
// out. Its look's third face, with item 1 inside, shows once item 8 is in.
ZoomStory tapThenItem() {
  ZoomStory z;
  z.zoom = 2;
  z.inner = {{"a1", {stopAtIf(2, "a3"), stop(), armTapPlay(2, "a2")}},
             {"a2", {lock()}},
             {"a3", {stopAtIf(3, "a5"), stop(), unlock()}},
             {"a4", {lock()}},
             {"a5", {stop(), unlock(), offer({1})}}};
  z.looks = {{{3}, {}, "a3"}, {{2}, {}, "a2"}};
  z.lookItems = {1};
  z.lookChild = true;
  return z;
}

// Zoom 4: a tap shows the deeper face, where item 14 (flag 5) opens it on item 2.
ZoomStory deeperItem() {
  ZoomStory z;
  z.zoom = 4;
  z.inner = {{"a1", {stopAtIf(5, "a4"), stop(), armDeeper("a2")}},
             {"a2", {stopAtIf(5, "a4"), stop()}},
             {"a3", {lock(), clearDeeper()}},
             {"a4", {stop(), unlock(), offer({2})}}};
  z.lookItems = {2};
  return lookOn(z, 5);
}

// Zoom 29: the hazard cabinet's panel takes its order only with the power on (flag 42), so
// until then its door stays shut, its lamp dark and its look unlit; the lit look shows the room
// that the power box has done something.
ZoomStory poweredPanel() {
  ZoomStory z = puzzleBox(29, 34, {22});
  z.looks.push_back({{42}, {}, "a3"});
  z.inner[0].steps.push_back(showIf("clickmc", 42));
  z.inner[0].steps.push_back(showIf("power_on", 42));
  return z;
}

// Zoom 10: seeing the close-up is the step (flag 15); it has no scene-look child. The card in the
// scene shows the job order only once it has been read close up.
ZoomStory lookOnly() {
  ZoomStory z;
  z.zoom = 10;
  z.looks = {{{15}, {}, "a3"}};
  z.inner = {{"a1", {setFlag(15), stop()}}};
  return z;
}

// The props of scene a2: the press m13 takes item 26 once zoom 9's lever is pulled and, the
// first time it has played, lets zoom 12 open; m14 changes its look once that lever is pulled.
ZoomStory press() {
  ZoomStory z;
  z.zoom = 13;
  // The empty hub for the handle shows only once the press can take it.
  z.prop = {{"a1", {stopAtIf(18, "a3"), stop(), showIf("socket", 13)}},
            {"a2", {lock()}},
            {"a3", {stop(), unlock(), openShut(12, 19)}}};
  return z;
}
ZoomStory signal() {
  ZoomStory z;
  z.zoom = 14;
  z.prop = {{"a1", {stopAtIf(13, "a2"), stop()}}, {"a2", {stop()}}};
  return z;
}

PuzzleRows puzzles() {
  PuzzleRows p;
  //          zoom code            wrap gate clue
  p.dials = {{9, {9, 1, 7, 4}, 10, 38, 0, "a3"}, {11, {3, 7, 5}, 8, 40, 11, "a3"},
             {19, {1, 5, 4}, 6, 4, 0, "a3"},     {21, {3, 7, 10}, 11, 41, 20, "a3"},
             {22, {7, 11, 3}, 13, 33, 0, "a3"},  {31, {5, 3, 7}, 8, 1, 0, "a3"}};
  // The tool buttons stay down once pressed, so the panel shows the order tried so far.
  //           zoom order         buttons gates     glow  lever set on solve  clue opening latch
  p.orders = {{8, {5, 3, 6, 1}, 6, {37}, true, false, {11}, 0, "a3", true},
              {29, {1, 2, 3}, 6, {15, 42}, true, false, {34}, 23, "a3", true}};
  // Where each clue is drawn: only in the looks its gate's step leads to.
  //         puzzle gate  clue
  p.clues = {{9, 38, "r2c_clue33", {closeUp(33, "a2"), closeUp(33, "a3"), sceneLook(33, "a2")}},
             {11, 40, "r2_in1_code", {innerWindow(1, "a2"), innerWindow(1, "a3")}},
             {19, 4, "r2_bp_code", {closeUp(3, "a2"), closeUp(3, "a3"), sceneLook(3, "a2")}},
             {21, 41, "r2_in2_code", {innerWindow(2, "a1")}},
             {22, 33, "r2c_clue28", {closeUp(28, "a2"), closeUp(28, "a3"), sceneLook(28, "a2")}},
             {31, 1, "r2_board_code", {closeUp(1, "a2"), closeUp(1, "a3"), sceneLook(1, "a2")}},
             {8, 37, "r2c_clue32", {closeUp(32, "a2"), closeUp(32, "a3"), sceneLook(32, "a2")}},
             {29, 15, "r2b_clue10", {closeUp(10, "a1"), sceneLook(10, "a3")}},
             // the power's part of the clue is the switch thrown and the bulb lit
             {29, 42, "r2_in3_on", {innerWindow(3, "a2")}}};
  return p;
}

LevelData tables() {
  LevelData d;
  d.number = 2;
  d.className = "Level2";
  d.store = "key2";
  d.items = 26;
  d.flags = 42;
  d.zooms = 34;

  scenesInARow(d, 5);
  //           label clip    armed   bound                             lying
  d.scenes = {{},
              {"a1", "Clip1", 1, 8, {1, 2, 3, 4, 5, 6, 7, 8}, {}},
              {"a2", "Clip2", 9, 12, {9, 10, 11, 12, 13, 14}, {}},
              {"a3", "Clip3", 15, 20, {15, 16, 17, 18, 19, 20}, {14}},
              {"a4", "Clip4", 21, 27, {21, 22, 23, 24, 25, 26, 27}, {26}},
              {"a5", "Clip5", 28, 34, {28, 29, 30, 31, 32, 33, 34}, {}}};

  //        item: where it is used, and the flag the use sets
  d.rows = {{},
            zoomTarget("orange cog", 28, 23),          // 1
            zoomTarget("glass fuse", 29, 24),          // 2
            zoomTarget("violet torch", 4, 3),          // 3
            zoomTarget("copper coil", 33, 28),         // 4
            zoomTarget("charged battery", 31, 26),     // 5
            zoomTarget("key card", 7, 6),              // 6: unlocks the door
            zoomTarget("silver cog", 22, 17),          // 7
            zoomTarget("long fuse", 3, 2, "a3"),       // 8
            zoomTarget("orange oil can", 35, 30),      // 9
            zoomTarget("white-lens torch", 37, 32),    // 10
            owner("tin of spares"),                    // 11: state 1
            zoomTarget("steel spring", 30, 25),        // 12
            zoomTarget("light bulb", 6, 5),            // 13
            zoomTarget("orange hex key", 5, 4, "a2"),  // 14
            zoomTarget("plain orange gear", 39, 34),   // 15
            zoomTarget("spark plug", 21, 16),          // 16
            zoomTarget("orange fuse", 25, 20),         // 17
            zoomTarget("steel T-key", 10, 7),      // 18
            zoomTarget("teal torch", 1, 1),            // 19
            owner("work order"),                       // 20: state 2
            zoomTarget("teal key", 20, 15),            // 21
            zoomTarget("black battery", 32, 27),       // 22
            owner("power box"),                        // 23: state 3
            zoomTarget("steel coil", 23, 18),          // 24
            zoomTarget("magnifying glass", 38, 33),    // 25
            // 26: on the press m13 in scene a2, once zoom 9's lever is pulled
            propTarget("press handle", 18, 13, "a1", 3, 13)};

  // What closes each close-up for good; the props never close.
  d.completion = {{},          {flag(36)},  {taken(1)},  {flag(24)},  {taken(2)},  {taken(3)},
                  {flag(7)},   {taken(4)},  {taken(5)},  {flag(13)},  {flag(34)},  {taken(7)},
                  {taken(6)},  {},          {},          {taken(8)},  {taken(9)},  {taken(10)},
                  {taken(11)}, {taken(12)}, {taken(13)}, {taken(15)}, {taken(16)}, {taken(17)},
                  {taken(18)}, {taken(19)}, {taken(20)}, {taken(21)}, {flag(27)},  {taken(22)},
                  {taken(23)}, {taken(24)}, {flag(11)},  {flag(12)},  {taken(25)}};
  // Zoom 12 stays shut until the press has played.
  d.completeStart = std::vector<int>(35, 0);
  d.completeStart[12] = 1;

  //              zoom step flag  handed out
  d.zoomStories = {
      clueView(1, 1),
      tapThenItem(),
      clueView(3, 4),
      deeperItem(),
      itemView(5, 6, {3}),
      //          drop unlock once opened re-show unlocks input
      doorByItem(6, 7, 7, 8, 9, "a3", true),
      itemView(7, 10, {4}),
      puzzleBox(8, 11, {5}),
      lookOn(deeperPuzzleThenTap(9, 12, 13, 14), 12),
      lookOnly(),
      puzzleBox(11, 16, {7}),
      lookOn(tapToOpen(12, 17, {6}), 17),
      press(),
      signal(),
      itemView(15, 20, {8}),
      itemView(16, 21, {9}),
      itemView(17, 22, {10}),
      itemView(18, 23, {11}),
      puzzleBox(19, 24, {12}),
      itemView(20, 25, {13}),
      puzzleBox(21, 26, {15}),
      puzzleBox(22, 27, {16}),
      itemView(23, 28, {17}),
      itemView(24, 29, {18}),
      itemView(25, 30, {19}),
      itemView(26, 31, {20}),
      itemView(27, 32, {21}),
      clueView(28, 33),
      poweredPanel(),
      itemView(30, 35, {23}),
      puzzleBox(31, 36, {24}),
      clueView(32, 37),
      clueView(33, 38),
      itemView(34, 39, {25}),
  };

  //               state: owner; nothing in them uses their owner up
  d.innerOwners = {0, 11, 20, 23};
  d.innerContents = {{}, {{1, 0}}, {{1, 0}}, {{1, 0}}};
  // Switching the power on lights the hazard cabinet in the scene behind the window at once.
  InnerWindowStory power = innerTapNoAnimation(3, 42);
  power.steps[1].steps.push_back(refreshLooks());
  d.innerStories = {innerTapToOpen(1, 40, {}), innerLookOnly(2, 41), std::move(power)};
  return d;
}

}  // namespace

LevelEntry level2() { return roomEntry(tables(), puzzles()); }

PuzzleRows level2Puzzles() { return puzzles(); }

}  // namespace latchkey
