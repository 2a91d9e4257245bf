// The test room's tables. Order of play:
//   scene a1: take 5 (lying); tap m2 open, take 1 and 4; m3 offers 8, 10, 11, 12, 13 at once.
//   scene a2: drop 1 and 4 on the set in m5, take 2; back in a1 drop 2 on m1, take 3;
//     in a2 drop 3 then 5 on m4, take 6 and 7.
//   scene a3: drop 6 on m7 and on m8 (two uses: it leaves the panel after the second).
//   panel: press 8 (a clue, looked at), 10 (tap, no animation), 11 (drop 12 on it),
//     7 (tap open, take 14, which uses up 7), 13 (tap, drop 14, take 9, which uses up 13).
//   scene a3: the crank (15, from m3) on the winch m10, a scene prop, opens the safe m9, shut
//     until then; take 16. Drop 9 on the door m6; it closes by itself and swings open.
#include "tests/testroom/test_room.h"

#include "engine/patterns.h"
#include "levels/level_rows.h"

namespace latchkey::testroom {

namespace {

using namespace patterns;
using namespace rows;

ItemRow setRow(std::string name, int hit, int zoom) {
  return setMember(std::move(name), hit, zoom, 7, {5, 6});
}

// The winch takes the crank in the scene, turns, and lets the safe beside it open.
ZoomStory winch() {
  ZoomStory z;
  z.zoom = 10;
  z.prop = {{"a1", {stopAtIf(22, "a3"), stop()}},
            {"a2", {lock()}},
            {"a3", {stop(), unlock(), openShut(9)}}};
  return z;
}

}  // namespace

LevelData testRoom() {
  LevelData d;
  d.number = 1;
  d.className = "Level1";
  d.store = "key1";
  d.items = 16;
  d.flags = 22;
  d.zooms = 10;
  scenesInARow(d, 3);
  d.scenes = {{},
              {"a1", "Clip1", 1, 3, {1, 2, 3}, {5}},
              {"a2", "Clip2", 4, 5, {4, 5}, {}},
              {"a3", "Clip3", 6, 9, {6, 7, 8, 9, 10}, {}}};
  d.rows = {{},
            setRow("red gem", 5, 5),                                            // 1
            zoomTarget("brass key", 1, 1),                                      // 2
            zoomTarget("screwdriver", 3, 4),                                    // 3
            setRow("blue gem", 6, 5),                                           // 4
            zoomTarget("oil can", 4, 4, "a3"),                                  // 5
            zoomTargets("hammer", {{10, 7, "a1", 0, 0}, {11, 8, "a1", 0, 0}}),  // 6: two uses
            owner("tin box"),                                                   // 7: owns state 1
            owner("pouch"),                                                     // 8: owns state 2
            zoomTarget("door key", 12, 6),                                      // 9: the door key
            owner("letter"),                                                    // 10: owns state 3
            owner("book"),                                                      // 11: owns state 4
            innerTarget("bookmark", 17, 4),                                     // 12
            owner("casket"),                                                    // 13: owns state 5
            innerTarget("small key", 19, 5, "a3"),                              // 14
            // 15: the crank, on the winch in scene a3 once the set of m5 is done
            propTarget("crank", 22, 10, "a1", 4, 7),
            owner("medal")};  // 16: the medal, kept
  d.completion = {{},
                  {taken(3)},
                  {taken(1), taken(4)},
                  {taken(8), taken(10), taken(11), taken(12), taken(13), taken(15)},
                  {taken(6), taken(7)},
                  {taken(2)},
                  {flag(12)},
                  {flag(10)},
                  {flag(11)},
                  {taken(16)},
                  {}};  // the winch is never opened
  // The safe stays shut until the winch has raised its hatch.
  d.completeStart = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
  d.innerOwners = {0, 7, 8, 10, 11, 13};
  d.innerContents = {{}, {{0, 14}}, {{1, 0}}, {{1, 0}}, {{1, 0}}, {{0, 9}}};
  d.zoomStories = {
      standard(1, 1, {3}), tapToOpen(2, 2, {1, 4}), directOffer(3, {8, 10, 11, 12, 13, 15}),
      twoStage(4, 3, 4, {6, 7}), setOf(5, 7, {{1, 5}, {4, 6}}, {2}),
      // the key's drop unlocks it, so no save can fall between the two
      doorByItem(6, 12, 12, 14, 13, "a4", true), withTwoUse(standard(7, 10, {}), 6, {10, 11}, 20),
      withTwoUse(standard(8, 11, {}), 6, {10, 11}, 21), directOffer(9, {16}), winch()};
  d.innerStories = {innerTapToOpen(1, 9, {14}), innerLookOnly(2, 15), innerTapNoAnimation(3, 16),
                    innerItemTarget(4, 17), innerTapThenItem(5, 18, 19, {9})};
  return d;
}

}  // namespace latchkey::testroom
