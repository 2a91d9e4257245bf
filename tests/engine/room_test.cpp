#include <gtest/gtest.h>

#include <algorithm>

#include "room_rig.h"

namespace latchkey::test {
namespace {

TEST(RoomTitle, WithoutARecordTheTitlePageOffersNoLoadAndPlayStartsTheFirstScene) {
  RoomRig r;
  r.toGameScreen(1);
  ASSERT_TRUE(r.room());
  EXPECT_EQ(r.lvl("LOADBTN").currentFrame(), 1);
  EXPECT_EQ(r.at("StartGameMc/MainGameMc1").currentLabel(), "PLAYPAGE");
  r.tapLevel("Play_level");
  EXPECT_EQ(r.at("StartGameMc/MainGameMc1").currentLabel(), "a1");
  EXPECT_TRUE(r.s().GAME_STARTED);
  EXPECT_TRUE(r.st().GME_STARTED);
  EXPECT_EQ(r.sound.played().back(), "Button");
  EXPECT_EQ(r.lvl("IN_WIN_PAN").currentLabel(), "empty");
}

TEST(RoomScenes, ArrowsFollowTheTableAndDownShowsOnlyWithAZoomViewOpen) {
  RoomRig r;
  r.play();
  EXPECT_TRUE(r.lvl("RightBtn").visible());
  EXPECT_FALSE(r.lvl("LeftBtn").visible());
  EXPECT_FALSE(r.lvl("UpBtn").visible());
  EXPECT_FALSE(r.lvl("DownBtn").visible());
  r.tapLevel("RightBtn");
  EXPECT_EQ(r.st().GME_FRAME, 3);
  EXPECT_FALSE(r.lvl("RightBtn").visible());
  EXPECT_TRUE(r.lvl("LeftBtn").visible());
  r.tapLevel("LeftBtn");
  EXPECT_EQ(r.st().GME_FRAME, 2);
  ClipRef m1 = r.lvl("Clip1/m1");
  int depth = m1.depth();
  r.tapLevel("Clip1/m1");
  EXPECT_EQ(m1.currentFrame(), 2);
  EXPECT_EQ(m1.depth(), r.lvl("Clip1").numChildren() - 1) << "raised above the scene";
  EXPECT_EQ(r.st().GME_TOPCOUNT, 1);
  EXPECT_TRUE(r.lvl("DownBtn").visible());
  EXPECT_FALSE(r.lvl("RightBtn").visible());
  r.tapLevel("DownBtn");
  EXPECT_EQ(r.lvl("Clip1/m1").currentFrame(), 1);
  EXPECT_EQ(r.lvl("Clip1/m1").depth(), depth) << "put back under the same neighbours";
  EXPECT_EQ(r.st().GME_TOPCOUNT, 0);
  EXPECT_TRUE(r.lvl("RightBtn").visible());
}

// After a close the Down arrow fades out where it stood: a second tap on its place a moment
// later is spent on it, not on the scene's item lying under it. Anything that sets the arrows
// anew ends the fade: another close-up shows the arrow whole, another wall hides it.
TEST(RoomScenes, TheDownArrowFadesAfterACloseAndTakesTheTapsOnItsPlace) {
  auto closeOverItem = [](RoomRig& r) {
    r.play();
    r.lvl("Clip1/obj5_0").setPosition(30, 400);  // under the Down arrow
    r.tapLevel("Clip1/m1");
    r.tapLevel("DownBtn");
  };
  {
    RoomRig r;
    closeOverItem(r);
    ClipRef down = r.lvl("DownBtn");
    r.wait(Room::kDownFadeMs / 2);
    EXPECT_TRUE(down.visible());
    EXPECT_GT(down.alpha(), 0.2);
    EXPECT_LT(down.alpha(), 0.8) << "fading";
    r.tapLevel("DownBtn");
    EXPECT_FALSE(r.st().taken(5)) << "a tap a moment late does not reach the scene";
    EXPECT_EQ(r.st().GME_TOPCOUNT, 0);
    r.wait(Room::kDownFadeMs);
    EXPECT_FALSE(down.visible());
    EXPECT_EQ(down.alpha(), 1);
    r.tapLevel("Clip1/obj5_0");
    EXPECT_TRUE(r.st().taken(5)) << "once the arrow is gone the item answers";
  }
  {
    RoomRig r;
    closeOverItem(r);
    r.wait(100);
    r.tapLevel("Clip1/m2");
    r.wait(100);
    EXPECT_EQ(r.lvl("DownBtn").alpha(), 1) << "another close-up shows its arrow whole";
    r.wait(Room::kDownFadeMs);
    EXPECT_TRUE(r.lvl("DownBtn").visible()) << "and keeps it";
  }
  {
    RoomRig r;
    closeOverItem(r);
    r.wait(100);
    r.tapLevel("RightBtn");
    EXPECT_FALSE(r.lvl("DownBtn").visible()) << "another wall has none";
  }
}

TEST(RoomItems, APickUpFliesToTheFirstSlotAndTheItemIsNeverOfferedAgain) {
  RoomRig r;
  r.play();
  r.tapLevel("Clip1/obj5_0");
  EXPECT_TRUE(r.st().taken(5));
  EXPECT_EQ(r.inventory(), std::vector<int>{5});
  EXPECT_FALSE(r.lvl("Clip1/obj5_0").visible());
  r.wait(500);
  ClipRef md5 = r.lvl("PAN_MC/CONT_MC/md5");
  EXPECT_EQ(md5.position(), r.lvl("PAN_MC/CONT_MC/nn0").position());
  EXPECT_EQ(r.lvl("called").position(), (Point{1000, 800}));
  r.tapLevel("RightBtn");
  r.tapLevel("LeftBtn");
  EXPECT_FALSE(r.lvl("Clip1/obj5_0").visible()) << "taken stays hidden on re-entry";
}

TEST(RoomItems, TapToOpenOffersItsItemsAndTheViewShutsOnceTheyAreTaken) {
  RoomRig r;
  r.play();
  r.tapLevel("Clip1/m2");
  r.tapLevel("Clip1/m2/m2_1/clickmc");
  EXPECT_TRUE(r.st().flag(2));
  EXPECT_FALSE(r.f.stage.root().pointerEnabled()) << "the animation locks input";
  r.wait(600);
  EXPECT_TRUE(r.f.stage.root().pointerEnabled());
  EXPECT_EQ(r.lvl("Clip1/m2/m2_1").currentLabel(), "a3");
  r.tapLevel("Clip1/m2/m2_1/obj1_0");
  r.wait(600);
  r.tapLevel("Clip1/m2/m2_1/obj4_0");
  r.wait(600);
  EXPECT_EQ(r.inventory(), (std::vector<int>{4, 1}));
  r.tapLevel("DownBtn");
  EXPECT_EQ(r.lvl("Clip1/m2").currentLabel(), "a3");
  EXPECT_EQ(r.st().COMPLETE_ARR[2], 1);
  EXPECT_FALSE(r.lvl("Clip1/m2").listens(PointerType::Tap)) << "a complete view no longer opens";
}

// Opens the box of zoom 2 and takes what is named from it, in that order.
void takeFromTheBox(RoomRig& r, std::initializer_list<const char*> items) {
  r.tapLevel("Clip1/m2");
  r.tapLevel("Clip1/m2/m2_1/clickmc");
  r.wait(600);
  for (const char* item : items) {
    r.tapLevel(std::string("Clip1/m2/m2_1/") + item);
    r.wait(600);
  }
}

TEST(RoomTargets, AnItemOnTheRightLabelUsesItAMissPutsItBack) {
  RoomRig r;
  r.play();
  takeFromTheBox(r, {"obj1_0", "obj4_0"});
  r.tapLevel("DownBtn");
  r.tapLevel("RightBtn");
  r.tapLevel("Clip2/m4");
  ClipRef inner = r.lvl("Clip2/m4/m4_1");
  Point centre = inner.child("hitMc").bounds().centre();
  r.dragItem(1, {600, 400});  // far from the drop area: a miss
  EXPECT_EQ(r.inventory(), (std::vector<int>{4, 1}));
  EXPECT_TRUE(r.lvl("PAN_MC/CONT_MC/md1").visible());
  r.dragItem(1, centre);
  EXPECT_TRUE(r.st().flag(5));
  EXPECT_TRUE(inner.child("s_1").visible()) << "the first member shows in place";
  EXPECT_EQ(inner.currentLabel(), "a1") << "nothing plays yet";
  EXPECT_EQ(r.inventory(), std::vector<int>{4});
  r.dragItem(4, centre);
  EXPECT_TRUE(r.st().flag(7)) << "the set is complete";
  r.wait(600);
  EXPECT_EQ(inner.currentLabel(), "a3");
  EXPECT_TRUE(r.inventory().empty());
}

// In a room whose looks live in a child, the view stays on "a1" and the child shows the look.
TEST(RoomLooks, ALookChildShowsTheDoneLookAndHidesTakenCopiesInsideIt) {
  LevelData d = roomLevelData();
  ZoomStory& m4 = d.zoomStories[3];
  m4.looks = {{{7}, {}, "a2"}};
  m4.lookItems = {2};
  m4.lookChild = true;
  RoomRig r(d);
  r.play();
  r.tapLevel("RightBtn");
  EXPECT_EQ(r.lvl("Clip2/m4/m4_2").currentLabel(), "a1");
  r.st().setFlag(5);
  r.st().setFlag(6);
  r.st().setFlag(7);
  r.st().OBJECTTAKE_ARR[2] = 1;
  r.tapLevel("LeftBtn");
  r.tapLevel("RightBtn");
  EXPECT_EQ(r.lvl("Clip2/m4").currentLabel(), "a1");
  EXPECT_EQ(r.lvl("Clip2/m4/m4_2").currentLabel(), "a2");
  EXPECT_FALSE(r.lvl("Clip2/m4/m4_2/obj2_0").visible());
}

TEST(RoomSave, ARecordHoldsSeventeenKeysInOrderAndLoadsBack) {
  RoomRig r;
  r.play();
  r.tapLevel("Clip1/obj5_0");
  r.wait(600);
  r.tapLevel("Clip1/m1");
  r.wait(2000);
  r.room()->SAVE_FUN();
  const auto& rec = r.stores.store("key1").stored();
  std::vector<std::string> keys;
  for (auto it = rec.begin(); it != rec.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, std::vector<std::string>(kRecordKeys.begin(), kRecordKeys.end()));
  EXPECT_EQ(rec["GME_TOPCOUNT"], 1);
  EXPECT_EQ(rec["GME_ARRAY"], nlohmann::json::array({5}));
  EXPECT_EQ(rec["OBJECTTAKE_ARR"][5], nlohmann::json::array({"", 1}));
  EXPECT_EQ(rec["HIT_ID_ARR"][0], "");
  EXPECT_GT(rec["Score"].get<int>(), 0);

  RoomRig again;
  again.stores.store("key1").write("x", 1);  // the stores of the next start of the app
  for (auto it = rec.begin(); it != rec.end(); ++it)
    again.stores.store("key1").write(it.key(), nlohmann::json(it.value()));
  again.stores.store("key1").flush();
  again.toGameScreen(1);
  EXPECT_EQ(again.lvl("LOADBTN").currentFrame(), 2);
  again.tapLevel("LOADBTN");
  EXPECT_EQ(again.lvl("Clip1/m1").currentFrame(), 2) << "resumed inside the close-up";
  EXPECT_TRUE(again.lvl("DownBtn").visible());
  EXPECT_EQ(again.inventory(), std::vector<int>{5});
  EXPECT_EQ(again.lvl("PAN_MC/CONT_MC/md5").position(), again.lvl("PAN_MC/CONT_MC/nn0").position());
}

struct BadRecord {
  const char* key;
  nlohmann::json value;
  const char* why;
};

TEST(RoomSave, ARecordThatDoesNotFitIsRefusedKeptAsideAndTheGameGoesOn) {
  for (const BadRecord& c : {
           BadRecord{"GME_TOPCOUNT", 99, "\"GME_TOPCOUNT\" holds 99, outside 0 to 4"},
           {"GME_FRAME", 17, "\"GME_FRAME\" holds 17, outside 2 to 3"},
           {"GME_ARRAY", {3}, "\"GME_ARRAY\" holds item 3, which was never taken"},
           {"GME_ARRAY", {5, 5}, "\"GME_ARRAY\" holds item 5 twice"},
           {"HIT_ID_ARR", {"", 1}, "\"HIT_ID_ARR\" is not a table of 12 entries"},
           {"Score", "lots", "\"Score\" holds \"lots\", not a whole number"},
           {"GME_TOTAL", nullptr, "\"GME_TOTAL\" is missing"},
           // Well formed, but no game could have written them, and each leaves a dead end.
           {"GME_BTNARR",
            {"", "", {"", 0, 0, 0, 0}, {"", 0, 0, 0, 0}},
            "\"GME_BTNARR\" row 2 differs from the level's arrows"},
           {"COMPLETE_ARR",
            {"", 0, 1, 0, 0},
            "\"COMPLETE_ARR\" entry 2 holds 1, but its rule's items and flags say 0"},
           {"ZOOM_COMPLETE_ARR",
            {"", {"", 1}, {"", 0, 0}, {"", 0}, {"", 0}},
            "\"ZOOM_COMPLETE_ARR\" entry 1 is not all 0"},
           {"SameCount", 3, "\"SameCount\" is not 0"},
           {"GameComplete", true, "\"GameComplete\" holds true, which the room never sets"},
           {"GME_ARRAY", nlohmann::json::array(),
            "\"GME_ARRAY\" lacks item 5, which was taken and never used"},
           // item 7 opens the inner window and leaves only once the window is emptied
           {"OBJECTTAKE_ARR",
            {"", {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 1}, {"", 0}, {"", 1}},
            "\"GME_ARRAY\" lacks item 7, which was taken and never used"},
       }) {
    RoomRig r;
    r.play();
    r.tapLevel("Clip1/obj5_0");
    r.wait(600);
    r.room()->SAVE_FUN();
    MemoryStore& key1 = r.stores.store("key1");
    if (c.value.is_null())
      key1.clear(), [&] {
        RoomState s = r.st();
        for (const char* k : kRecordKeys)
          if (std::string(k) != c.key) key1.write(k, recordValue(s, k));
      }();
    else
      key1.write(c.key, c.value);
    key1.flush();
    nlohmann::ordered_json refused = key1.stored();
    r.room()->CLIP_PLAY_FUN();
    EXPECT_TRUE(r.f.log.contains(c.why)) << c.why;
    EXPECT_TRUE(r.f.log.contains("kept it as aside #1")) << c.why;
    EXPECT_EQ(r.lvl("LOADBTN").currentFrame(), 1) << c.why;
    EXPECT_EQ(key1.size(), 0u);
    EXPECT_EQ(key1.setAsideRecords(), std::vector<nlohmann::ordered_json>{refused});
    EXPECT_TRUE(r.st().GME_ARRAY.empty()) << "reset";
  }
}

// Where the refused record cannot be moved, it is the only copy: it stays, nothing saves over
// it, and the log says so; the room starts afresh.
TEST(RoomSave, ARefusedRecordThatCannotBeMovedStaysAndIsNeverSavedOver) {
  RoomRig r;
  r.play();
  r.room()->SAVE_FUN();
  MemoryStore& key1 = r.stores.store("key1");
  key1.write("GME_FRAME", 17);
  key1.flush();
  nlohmann::ordered_json refused = key1.stored();
  key1.failSetAside(true);
  r.room()->CLIP_PLAY_FUN();
  EXPECT_TRUE(r.f.log.contains("so it stays in place and this room's progress is not saved"));
  EXPECT_EQ(r.lvl("LOADBTN").currentFrame(), 1);
  r.tapLevel("Play_level");
  r.tapLevel("Clip1/obj5_0");
  r.room()->SAVE_FUN();
  r.events.emitDeactivate();
  EXPECT_EQ(key1.stored(), refused);
  key1.restart();
  EXPECT_EQ(key1.content(), refused) << "the next start finds it again";
}

// A save that fails keeps the old record and the game plays on, but the player hears of it:
// once, in words over the screen and on standard error, until a save works again.
TEST(RoomSave, ASaveThatFailsIsToldOnceInWords) {
  for (auto [fault, words] : {std::pair{SaveFault::DiskFull, "the disk is full"},
                              std::pair{SaveFault::ReadOnly, "the disk is read-only"}}) {
    SCOPED_TRACE(words);
    const std::string text = std::string("Progress can't be saved: ") + words;
    auto told = [&](RoomRig& r) {
      return std::count(r.f.log.lines().begin(), r.f.log.lines().end(), text);
    };
    RoomRig r;
    r.play();
    EXPECT_FALSE(r.at("saveNotice").visible());
    r.stores.failFlushes(true, fault);
    r.events.emitDeactivate();
    EXPECT_TRUE(r.at("saveNotice").visible());
    EXPECT_EQ(r.at("saveNotice/noticeTxt").text(), text);
    EXPECT_EQ(told(r), 1);
    r.wait(20000);
    EXPECT_TRUE(r.at("saveNotice").visible()) << "not seen while the app was in the background";
    r.events.emitActivate();
    r.tapLevel("HOME_BTN");
    r.tapLevel("HomeMc/hmeNoBtn");
    r.room()->SAVE_FUN();
    EXPECT_EQ(told(r), 1) << "once";
    r.wait(8000);
    EXPECT_FALSE(r.at("saveNotice").visible());
    r.stores.failFlushes(false);
    r.room()->SAVE_FUN();
    r.stores.failFlushes(true, fault);
    r.room()->SAVE_FUN();
    EXPECT_EQ(told(r), 2) << "told again after a save that worked";
    EXPECT_TRUE(r.at("saveNotice").visible());
  }
}

// The exit dialog saves the room first and says how that went: never "saved" after a failure.
TEST(RoomSave, TheExitDialogSaysWhetherTheRoomWasSaved) {
  struct Case {
    const char* name;
    std::optional<SaveFault> fails;
    const char *line, *note;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"saved", std::nullopt, "Your room is saved.", "Come back any time to carry on."},
           {"disk full", SaveFault::DiskFull, "Progress can't be saved:", "the disk is full"},
           {"read-only", SaveFault::ReadOnly, "Progress can't be saved:", "the disk is read-only"},
       }) {
    RoomRig r;
    r.play();
    if (c.fails) r.stores.failFlushes(true, *c.fails);
    r.shell->ETween1();
    ASSERT_TRUE(r.exitDialogShown()) << c.name;
    EXPECT_EQ(r.at("ext_level/exitTxt").text(), c.line) << c.name;
    EXPECT_EQ(r.at("ext_level/exitNoteTxt").text(), c.note) << c.name;
    if (!c.fails) continue;
    r.shell->ETween3();
    r.stores.failFlushes(false);
    r.shell->ETween1();
    EXPECT_EQ(r.at("ext_level/exitTxt").text(), "Your room is saved.")
        << c.name << ": a save that works again is told as such";
  }
}

TEST(RoomTime, ScoreAndCountdownRunOnlyWhileNothingPausesThem) {
  RoomRig r;
  r.play();
  r.wait(1000);
  EXPECT_EQ(r.st().Score, 7);
  EXPECT_EQ(r.lvl("Scoretxt").text(), "7");
  EXPECT_EQ(r.st().TIMECNT, 479);
  r.tapLevel("HOME_BTN");
  r.wait(3000);
  EXPECT_EQ(r.st().Score, 7);
  r.tapLevel("HomeMc/hmeNoBtn");
  r.st().TIMECNT = 1;
  r.wait(1000);
  EXPECT_EQ(r.st().TIMECNT, 480);
  EXPECT_EQ(r.lvl("TimeTxt").text(), "480");
  EXPECT_EQ(r.st().Score, 14);
  r.events.emitDeactivate();
  r.wait(2000);
  EXPECT_EQ(r.st().Score, 14);
}

TEST(RoomNetwork, OfflineShowsThePopUpAfterASecondAndBackOnlineMakesANewBanner) {
  RoomRig r;
  r.play();
  int created = r.adNet.count("banner.create");
  r.net.set(false);
  EXPECT_TRUE(r.s().gameInterPause);
  EXPECT_FALSE(r.lvl("popUp").visible());
  int score = r.st().Score;
  r.wait(1000);
  EXPECT_TRUE(r.lvl("popUp").visible());
  EXPECT_EQ(r.st().Score, score);
  r.net.set(true);
  EXPECT_FALSE(r.lvl("popUp").visible());
  EXPECT_FALSE(r.s().gameInterPause);
  EXPECT_EQ(r.adNet.count("banner.create"), created + 1);
  r.wait(1000);
  EXPECT_GT(r.st().Score, score);
}

// A blip shorter than the pop-up's delay: play runs again, so the pop-up (whose only button
// quits without saving) must not come.
TEST(RoomNetwork, ANetworkBackWithinTheSecondShowsNoPopUp) {
  RoomRig r;
  r.play();
  r.net.set(false);
  r.wait(400);
  r.net.set(true);
  int stops = r.sound.stopAllCalls();
  int count = r.st().TIMECNT;
  r.wait(1000);
  EXPECT_FALSE(r.lvl("popUp").visible());
  EXPECT_EQ(r.sound.stopAllCalls(), stops);
  EXPECT_LT(r.st().TIMECNT, count) << "the countdown runs";
  // Back within the second, and offline again for good: the pop-up comes a second after the
  // last drop, not the first.
  r.net.set(false);
  r.wait(500);
  r.net.set(true);
  r.wait(300);
  r.net.set(false);
  r.wait(999);
  EXPECT_FALSE(r.lvl("popUp").visible());
  r.wait(1);
  EXPECT_TRUE(r.lvl("popUp").visible());
}

TEST(RoomHome, YesSavesLeavesForTheLevelSelectAndTheNextVisitOffersLoad) {
  RoomRig r;
  r.play();
  r.tapLevel("HOME_BTN");
  r.tapLevel("HomeMc/hmeYesBtn");
  EXPECT_EQ(r.screen(), "a4");
  EXPECT_FALSE(r.shell->levelFor(1));
  EXPECT_GT(r.stores.store("key1").size(), 0u);
  r.tap("Mc");
  r.wait(3000);
  EXPECT_EQ(r.lvl("LOADBTN").currentFrame(), 2);
}

TEST(RoomHint, TheHintOpensTheRoomsWalkthroughAlsoOffline) {
  RoomRig r;
  r.play();
  r.net.set(false);
  r.tapLevel("HINT_BTN");
  EXPECT_TRUE(r.links.wasOpened("file:///game/hints/room1.html"));
  EXPECT_FALSE(r.s().HINT_PRESSED);
}

TEST(RoomInnerWindow, PressingTheOwnerShowsItsStateAndCloseEmptiesTheWindow) {
  RoomRig r;
  r.play();
  r.st().OBJECTTAKE_ARR[7] = 1;
  r.st().GME_ARRAY = {7};
  r.room()->OBJ_ARRANGE_FUN();
  r.tapLevel("PAN_MC/CONT_MC/md7");
  EXPECT_EQ(r.lvl("IN_WIN_PAN").currentLabel(), "a1");
  EXPECT_TRUE(r.lvl("CloseBtn").visible());
  r.tapLevel("IN_WIN_PAN/in_1/clickmc");
  EXPECT_TRUE(r.st().flag(9));
  r.wait(500);
  EXPECT_EQ(r.lvl("IN_WIN_PAN/in_1").currentLabel(), "a3");
  r.tapLevel("RightBtn");
  EXPECT_FALSE(r.lvl("CloseBtn").visible()) << "a scene change hides the close button";
  EXPECT_EQ(r.lvl("IN_WIN_PAN").currentLabel(), "a1") << "the state stays shown";
  r.tapLevel("PAN_MC/CONT_MC/md7");
  r.tapLevel("CloseBtn");
  EXPECT_EQ(r.lvl("IN_WIN_PAN").currentLabel(), "empty");
}

// A drop that uses nothing goes back to its slot. Over a spot of the view it also shakes there,
// sounds and logs that it does not fit; over empty room it just goes back. Nothing else changes.
TEST(RoomCues, ADropThatDoesNotFitShakesOverASpotAndJustGoesBackElsewhere) {
  RoomRig r;
  r.play();
  takeFromTheBox(r, {"obj1_0"});
  r.tapLevel("DownBtn");
  ClipRef md1 = r.lvl("PAN_MC/CONT_MC/md1");
  Point home = md1.position();
  RoomState before = r.st();
  auto noFits = [&] {
    return std::count(r.sound.played().begin(), r.sound.played().end(), "NoFit");
  };

  Point bare{400, 20};  // the bar between the score and the buttons: nothing answers there
  ASSERT_FALSE(r.f.stage.liveTarget(bare));
  r.dragItem(1, bare);
  EXPECT_EQ(noFits(), 0);
  EXPECT_FALSE(r.f.log.contains("doesn't fit"));
  EXPECT_EQ(md1.position(), home);

  Point spot = r.lvl("Clip1/m1").bounds().centre();  // a close-up that takes no item here
  r.dragItem(1, spot);
  EXPECT_EQ(noFits(), 1);
  EXPECT_TRUE(r.f.log.contains("doesn't fit: item 1 \"red gem\""));
  EXPECT_TRUE(md1.visible());
  bool moved = false;
  for (int t = 0; t < 300; t += 10) {
    r.f.clock.advance(10);
    moved = moved || md1.position().x != home.x;
    EXPECT_EQ(md1.position().y, home.y) << "it shakes sideways only";
  }
  EXPECT_TRUE(moved) << "it shakes in its slot";
  r.f.clock.advance(500);
  EXPECT_EQ(md1.position(), home) << "and comes to rest where it was";
  EXPECT_EQ(r.st().HIT_ID_ARR, before.HIT_ID_ARR);
  EXPECT_EQ(r.st().GME_ARRAY, before.GME_ARRAY);
}

// The caption names the item while it is pressed and a moment after; hovering names it too.
TEST(RoomCues, TheCaptionNamesTheItemInHandForAsLongAsItIsHeldAndAMoment) {
  RoomRig r;
  r.play();
  takeFromTheBox(r, {"obj1_0"});
  Point item = r.lvl("PAN_MC/CONT_MC/md1").bounds().centre();
  EXPECT_EQ(r.room()->caption(), "");
  r.f.stage.pointerDown(item);
  r.wait(3000);
  EXPECT_EQ(r.room()->caption(), "red gem") << "held";
  r.f.stage.pointerUp(item);
  r.wait(kCaptionLingerMs - 100);
  EXPECT_EQ(r.room()->caption(), "red gem") << "a moment after";
  r.wait(200);
  EXPECT_EQ(r.room()->caption(), "");
  r.room()->hover(item);
  EXPECT_EQ(r.room()->caption(), "red gem") << "hovered";
  r.room()->hover({400, 250});
  r.wait(kCaptionLingerMs + 100);
  EXPECT_EQ(r.room()->caption(), "");
}

// An item hovered, then pressed and dragged away: its name goes a moment after the drop, though
// no hover ends it.
TEST(RoomCues, AHoveredItemDraggedAwayLetsItsNameGo) {
  RoomRig r;
  r.play();
  takeFromTheBox(r, {"obj1_0"});
  Point item = r.lvl("PAN_MC/CONT_MC/md1").bounds().centre();
  r.room()->hover(item);
  ASSERT_EQ(r.room()->caption(), "red gem");
  r.dragItem(1, {400, 250});
  r.wait(kCaptionLingerMs + 100);
  EXPECT_EQ(r.room()->caption(), "");
}

// A hover can end with the pointer resting: a tap elsewhere without a move (a finger, a script)
// or the item leaving the panel under it. The name still goes a moment after.
TEST(RoomCues, AHoverEndedWithoutAMoveLetsTheNameGo) {
  const std::vector<std::pair<const char*, std::function<void(RoomRig&)>>> endings = {
      {"a tap elsewhere",
       [](RoomRig& r) {
         r.f.stage.pointerDown({400, 20});
         r.f.stage.pointerUp({400, 20});
       }},
      {"the item leaves the panel", [](RoomRig& r) { r.room()->OBJECT_SPLICE_FUN(1); }},
  };
  for (const auto& [how, end] : endings) {
    RoomRig r;
    r.play();
    takeFromTheBox(r, {"obj1_0"});
    Point item = r.lvl("PAN_MC/CONT_MC/md1").bounds().centre();
    r.f.stage.pointerMove(item);
    r.room()->hover(item);
    r.wait(500);
    ASSERT_EQ(r.room()->caption(), "red gem") << how;
    end(r);
    r.wait(kCaptionLingerMs + 200);
    EXPECT_EQ(r.room()->caption(), "") << how;
  }
}

// A name still lingering when the level leaves its scenes does not stand over the final page,
// nor over a dialog that covers the screen.
TEST(RoomCues, TheCaptionShowsOnlyInTheRoomView) {
  RoomRig r;
  r.play();
  takeFromTheBox(r, {"obj1_0"});
  r.room()->hover(r.lvl("PAN_MC/CONT_MC/md1").bounds().centre());
  ASSERT_EQ(r.room()->caption(), "red gem");
  r.shell->ETween1();
  EXPECT_EQ(r.room()->caption(), "") << "under the exit dialog";
  r.shell->ETween3();
  ASSERT_EQ(r.room()->caption(), "red gem");
  r.at("StartGameMc/MainGameMc1").gotoAndStop("FinalPage");
  EXPECT_EQ(r.room()->caption(), "");
}

// The lens badge marks the held items that open when pressed (item 7 owns inner-window state 1),
// only where the panel shows them and only in the room view.
TEST(RoomCues, TheLensBadgeMarksTheItemsThatOpen) {
  RoomRig r;
  r.play();
  EXPECT_TRUE(r.room()->opensInPanel().empty());
  r.st().OBJECTTAKE_ARR[5] = r.st().OBJECTTAKE_ARR[7] = 1;
  r.st().GME_ARRAY = {5, 7};
  r.room()->OBJ_ARRANGE_FUN();
  r.wait(600);
  EXPECT_EQ(r.room()->opensInPanel(),
            std::vector<Point>{r.lvl("PAN_MC/CONT_MC/md7").bounds().centre()})
      << "the tin box, not the oil can";
  r.lvl("PAN_MC/CONT_MC").setPosition(0, -1000);
  EXPECT_TRUE(r.room()->opensInPanel().empty()) << "scrolled off the panel";
  r.lvl("PAN_MC/CONT_MC").setPosition(0, 0);
  r.tapLevel("HOME_BTN");
  EXPECT_TRUE(r.room()->opensInPanel().empty()) << "under the home dialog";
  r.tapLevel("HomeMc/hmeNoBtn");
  EXPECT_EQ(r.room()->opensInPanel().size(), 1u);
  r.at("StartGameMc/MainGameMc1").gotoAndStop("FinalPage");
  EXPECT_TRUE(r.room()->opensInPanel().empty()) << "the final page";
}

// The hammer (item 6) has two places: between its first use and its last it wears the "needed
// again" badge, which glints as it first shows. The brass key (item 2) has one place and never
// wears it, even with its flag set while still held.
TEST(RoomCues, TheAgainBadgeMarksAUsedItemNeededAgain) {
  struct Case {
    const char* name;
    int hammerFirst, hammerSecond, keyFlag;
    bool hammerShown;
    bool badge;
  };
  const Case cases[] = {
      {"before any use", 0, 0, 0, true, false},
      {"after the first use", 1, 0, 0, true, true},
      {"after the second place only", 0, 1, 0, true, true},
      {"hidden while the use plays", 1, 0, 0, false, false},
      {"after the last use", 1, 1, 0, true, false},
      {"a one-place item after its use", 0, 0, 1, true, false},
  };
  for (const Case& c : cases) {
    RoomRig r;
    r.play();
    r.st().OBJECTTAKE_ARR[2] = r.st().OBJECTTAKE_ARR[6] = 1;
    r.st().GME_ARRAY = {2, 6};
    r.room()->OBJ_ARRANGE_FUN();
    r.wait(600);
    r.st().HIT_ID_ARR[10] = c.hammerFirst;
    r.st().HIT_ID_ARR[11] = c.hammerSecond;
    r.st().HIT_ID_ARR[1] = c.keyFlag;
    r.lvl("PAN_MC/CONT_MC/md6").setVisible(c.hammerShown);
    std::vector<AgainBadge> got = r.room()->againInPanel();
    if (!c.badge) {
      EXPECT_TRUE(got.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(got.size(), 1u) << c.name;
    EXPECT_EQ(got[0].at, r.lvl("PAN_MC/CONT_MC/md6").bounds().centre()) << c.name;
    EXPECT_EQ(got[0].glint, 1.0) << c.name << ": glints as it comes back";
    r.wait(kAgainGlintMs + 100);
    EXPECT_EQ(r.room()->againInPanel().at(0).glint, 0.0) << c.name << ": then rests";
  }
}

// The wall sign counts the room's scenes from its table and shows only over a plain scene.
TEST(RoomCues, TheWallSignShowsWhichSceneOnlyOverAPlainScene) {
  struct Case {
    const char* name;
    std::function<void(RoomRig&)> step;
    WallSign shown;
  };
  const std::vector<Case> cases = {
      {"the first wall", [](RoomRig&) {}, {2, 1}},
      {"the next wall", [](RoomRig& r) { r.tapLevel("RightBtn"); }, {2, 2}},
      {"back from a close-up",
       [](RoomRig& r) {
         r.tapLevel("Clip1/m1");
         r.tapLevel("DownBtn");
       },
       {2, 1}},
      {"a close-up", [](RoomRig& r) { r.tapLevel("Clip1/m1"); }, {}},
      {"the inner window",
       [](RoomRig& r) {
         r.st().OBJECTTAKE_ARR[7] = 1;
         r.st().GME_ARRAY = {7};
         r.room()->OBJ_ARRANGE_FUN();
         r.tapLevel("PAN_MC/CONT_MC/md7");
       },
       {}},
      {"the home dialog", [](RoomRig& r) { r.tapLevel("HOME_BTN"); }, {}},
      {"the offline pop-up",
       [](RoomRig& r) {
         r.net.set(false);
         r.wait(1000);
       },
       {}},
      {"the exit dialog", [](RoomRig& r) { r.shell->ETween1(); }, {}},
      {"the title page",
       [](RoomRig& r) { r.at("StartGameMc/MainGameMc1").gotoAndStop("PLAYPAGE"); },
       {}},
      {"the final page",
       [](RoomRig& r) { r.at("StartGameMc/MainGameMc1").gotoAndStop("FinalPage"); },
       {}},
  };
  for (const Case& c : cases) {
    RoomRig r;
    r.play();
    c.step(r);
    WallSign got = r.room()->wallSign();
    EXPECT_EQ(got.shown(), c.shown.shown()) << c.name;
    if (c.shown.shown()) {
      EXPECT_EQ(got, c.shown) << c.name;
    }
  }
}

}  // namespace
}  // namespace latchkey::test
