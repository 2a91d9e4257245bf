#include <gtest/gtest.h>

#include "engine/patterns.h"
#include "room_rig.h"

namespace latchkey::test {
namespace {

// The three doors of the game: unlocked through a handle and a tap, by the item alone with the
// drop setting the unlock flag, and by the item with the close-up's auto-close unlocking it.
struct DoorCase {
  const char* name;
  ZoomStory story;
  int drop, completion, unlock, opened;
  bool tapHandle;
  bool reshowAdvert;  // shown already opened, the door plays the end-of-room advert again
};

std::vector<DoorCase> doorCases() {
  using namespace patterns;
  return {{"handle and tap", doorWithHandle(5, 22, 23, 24, 25), 22, 23, 24, 25, true, false},
          {"item unlocks", doorByItem(5, 7, 7, 8, 9, "a3", true), 7, 7, 7, 9, false, true},
          {"item, then the auto-close unlocks", doorByItem(5, 18, 19, 19, 20, "a4", false), 18, 18,
           19, 20, false, false}};
}

struct DoorRig : RoomRig {
  explicit DoorRig(const DoorCase& c) : RoomRig(roomWithDoor(c.story, c.drop, c.completion)) {
    play();
    st().OBJECTTAKE_ARR[8] = 1;
    st().GME_ARRAY = {8};
    room()->OBJ_ARRANGE_FUN();
    tapLevel("RightBtn");
  }
};

TEST(Door, TheUnlockClosesTheCloseUpByItselfAndTheDoorSwingsIntoTheFinalPage) {
  for (const DoorCase& c : doorCases()) {
    DoorRig r(c);
    r.tapLevel("Clip2/m5");
    ASSERT_EQ(r.st().GME_TOPCOUNT, 5) << c.name;
    r.dragItem(8, r.lvl("Clip2/m5/m5_1/hitMc").bounds().centre());
    EXPECT_TRUE(r.st().flag(c.drop)) << c.name;
    EXPECT_TRUE(r.inventory().empty()) << c.name;
    r.wait(600);
    if (c.tapHandle) {
      r.tapLevel("Clip2/m5/m5_1/clickmc");
      r.wait(600);
    }
    r.wait(200);
    EXPECT_EQ(r.st().GME_TOPCOUNT, 0) << c.name << ": closed by itself";
    EXPECT_TRUE(r.st().flag(c.unlock) && r.st().flag(c.opened)) << c.name << ": swinging";
    EXPECT_FALSE(r.lvl("RightBtn").visible() || r.lvl("LeftBtn").visible()) << c.name;
    EXPECT_TRUE(r.s().LevelCompletbg) << c.name;
    EXPECT_EQ(r.st().COMPLETE_ARR[5], 1) << c.name << ": the view no longer opens";
    ClipRef level = r.at("StartGameMc/MainGameMc1");
    for (int i = 0; i < 300 && level.currentLabel() != "FinalPage"; ++i) r.wait(100);
    EXPECT_EQ(level.currentLabel(), "FinalPage") << c.name;
  }
}

// The player leaves the window while the door's story still runs (its close-up closes by
// itself, the door swings, the end-of-room advert and the final page follow): whenever the game
// were killed from then on, its store would hold the record the room had at that moment.
TEST(Door, ProgressMadeWhileTheAppIsInactiveIsOnDiskAtEveryMoment) {
  for (const DoorCase& c : doorCases()) {
    DoorRig r(c);
    r.tapLevel("Clip2/m5");
    r.dragItem(8, r.lvl("Clip2/m5/m5_1/hitMc").bounds().centre());
    if (c.tapHandle) {
      r.wait(600);
      r.tapLevel("Clip2/m5/m5_1/clickmc");
    }
    r.events.emitDeactivate();
    const MemoryStore& key1 = r.stores.store("key1");
    bool changed = false;
    nlohmann::json first;
    for (int ms = 0; ms < 4000; ++ms) {
      r.f.clock.advance(1);
      if (!r.room()) break;
      nlohmann::json live = nlohmann::json::object();
      for (const char* key : kRecordKeys) live[key] = recordValue(r.st(), key);
      if (ms == 0) first = live;
      changed = changed || live != first;
      ASSERT_EQ(nlohmann::json(key1.stored()), live) << c.name << " at " << ms << " ms";
    }
    EXPECT_TRUE(changed) << c.name << ": the room played on after the deactivation";
  }
}

TEST(Door, ALevelLoadedWithTheDoorOpenedGoesOnAtOnceWhenItsSceneIsShown) {
  for (const DoorCase& c : doorCases()) {
    RoomRig r(roomWithDoor(c.story, c.drop, c.completion));
    r.play();
    for (int f : {c.drop, c.completion, c.unlock, c.opened}) r.st().setFlag(f);
    r.tapLevel("RightBtn");
    if (c.reshowAdvert) {
      EXPECT_EQ(r.at("nMc").currentLabel(), "a2") << c.name << ": the advert clip again";
      EXPECT_TRUE(r.s().FinalAdShow) << c.name;
    } else {
      EXPECT_EQ(r.at("StartGameMc/MainGameMc1").currentLabel(), "FinalPage") << c.name;
    }
  }
}

TEST(Door, AnUnlockedDoorSavedBeforeItsSwingSwingsWhenItsSceneIsShown) {
  for (const DoorCase& c : doorCases()) {
    RoomRig r(roomWithDoor(c.story, c.drop, c.completion));
    r.play();
    r.st().setFlag(c.drop);
    r.st().setFlag(c.completion);
    r.tapLevel("RightBtn");
    EXPECT_TRUE(r.st().flag(c.unlock)) << c.name;
    EXPECT_TRUE(r.st().flag(c.opened)) << c.name << ": swinging at once";
  }
}

}  // namespace
}  // namespace latchkey::test
