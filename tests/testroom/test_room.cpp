// The test room's tables. Order of play:
//   scene a1: take 5 (lying); tap m2 open, take 1 and 4; m3 offers 8, 10, 11, 12, 13 at once.
//   scene a2: drop 1 and 4 on the set in m5, take 2; back in a1 drop 2 on m1, take 3;
//     in a2 drop 3 then 5 on m4, take 6 and 7; drop 6 on the finished m1 and m2 (two uses).
//   panel: press 8 (a clue, looked at), 10 (tap, no animation), 11 (drop 12 on it),
//     7 (tap open, take 14, which uses up 7), 13 (tap, drop 14, take 9, which uses up 13).
//   scene a3: drop 9 on the door m6; it closes by itself and swings open.
#include "tests/testroom/test_room.h"

#include "engine/patterns.h"

namespace latchkey::testroom {

namespace {

using namespace patterns;

ItemRow zoomRow(std::vector<UseTarget> targets) {
  return ItemRow{UseKind::Zoom, std::move(targets), 0, {}};
}
ItemRow setRow(int hit, int zoom) {
  return ItemRow{UseKind::Set, {{hit, zoom, "a1", 0, 0}}, 7, {5, 6}};
}
ItemRow innerRow(int hit, int state, std::string label) {
  return ItemRow{UseKind::InnerWindow, {{hit, state, std::move(label), 0, 0}}, 0, {}};
}
CompletionRef taken(int item) { return {true, item}; }
CompletionRef flag(int f) { return {false, f}; }

// The door opens when item 9 is dropped on it (the drop sets the unlock flag itself), so no save
// can fall between the close-up's last step and the unlock.
ZoomStory door() {
  ZoomStory z;
  z.zoom = 6;
  z.inner = {{"a1", {stopAtIf(12, "a3"), stop()}},
             {"a2", {lock()}},
             {"a3", {stop(), autoClose(14, true)}}};
  z.door = DoorParams{12, 13, "a4", 0};
  return z;
}

}  // namespace

LevelData testRoom() {
  LevelData d;
  d.number = 1;
  d.className = "Level1";
  d.store = "key1";
  d.items = 14;
  d.flags = 21;
  d.zooms = 6;
  //          frame:  PLAYPAGE  a1                a2                a3
  d.btn = {{}, {}, {0, 1, 0, 0, 0}, {0, 1, 1, 0, 0}, {0, 0, 1, 0, 0}};
  d.lbl = {
      {}, {}, {"", "a2", "0", "0", "0"}, {"", "a3", "a1", "0", "0"}, {"", "0", "a2", "0", "0"}};
  d.scenes = {{},
              {"a1", "Clip1", 1, 3, {1, 2, 3}, {5}},
              {"a2", "Clip2", 4, 5, {4, 5}, {}},
              {"a3", "Clip3", 6, 6, {6}, {}}};
  d.rows = {{},
            setRow(5, 5),                                         // 1
            zoomRow({{1, 1, "a1", 0, 0}}),                        // 2
            zoomRow({{3, 4, "a1", 0, 0}}),                        // 3
            setRow(6, 5),                                         // 4
            zoomRow({{4, 4, "a3", 0, 0}}),                        // 5
            zoomRow({{10, 1, "a3", 0, 0}, {11, 2, "a3", 0, 0}}),  // 6: two uses
            {},                                                   // 7: owns state 1
            {},                                                   // 8: owns state 2
            zoomRow({{12, 6, "a1", 0, 0}}),                       // 9: the door key
            {},                                                   // 10: owns state 3
            {},                                                   // 11: owns state 4
            innerRow(17, 4, "a1"),                                // 12
            {},                                                   // 13: owns state 5
            innerRow(19, 5, "a3")};                               // 14
  d.completion = {{},
                  {taken(3), flag(10)},
                  {taken(1), taken(4), flag(11)},
                  {taken(8), taken(10), taken(11), taken(12), taken(13)},
                  {taken(6), taken(7)},
                  {taken(2)},
                  {flag(12)}};
  d.completeStart = {0, 0, 0, 0, 0, 0, 0};
  d.innerOwners = {0, 7, 8, 10, 11, 13};
  d.innerContents = {{}, {{0, 14}}, {{1, 0}}, {{1, 0}}, {{1, 0}}, {{0, 9}}};
  d.zoomStories = {withTwoUse(standard(1, 1, {3}), 6, {10, 11}, 20),
                   withTwoUse(tapToOpen(2, 2, {1, 4}), 6, {10, 11}, 21),
                   directOffer(3, {8, 10, 11, 12, 13}),
                   twoStage(4, 3, 4, {6, 7}),
                   setOf(5, 7, {{1, 5}, {4, 6}}, {2}),
                   door()};
  d.innerStories = {innerTapToOpen(1, 9, {14}), innerLookOnly(2, 15), innerTapNoAnimation(3, 16),
                    innerItemTarget(4, 17), innerTapThenItem(5, 18, 19, {9})};
  return d;
}

}  // namespace latchkey::testroom
