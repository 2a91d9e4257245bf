/*
 * Checks how the shell answers deactivation, activation and the hardware keys, first in the five
 * stages before a level and then on the game screen. The stage tests walk kRows: reach() brings a
 * fresh ShellRig to a state, an event is sent, and the row's flags say what should follow. The
 * game screen tests use FakeLevel, whose recorded calls show what the shell asked of the level and
 * in which order. Waits are fake time at ten timeline frames a second, so they follow from the
 * label frames in shellRoot.
 */
#include <gtest/gtest.h>

#include <functional>

#include "shell_rig.h"

namespace latchkey::test {
namespace {

// The shell's answer to the lifecycle and the hardware keys in the screens before a level:
// A loader before its a3; B from a3 to a4; C in its a4 stretch; D play or instructions page;
// E level select.
enum class State { A, B, C, D, E };

// Times count from StageInit. The loader plays from a2 at 1000 ms and reaches a3 at 1700, a4 at
// 2700 and a5 at 3200, so 1900 ms falls inside B and 2750 ms inside C. E goes on by tapping, which
// needs the input unlock that comes with the play page.
void reach(ShellRig& r, State s) {
  r.start();
  switch (s) {
    case State::A:
      r.wait(500);
      break;
    case State::B:
      r.wait(1000 + 900);  // past a3 (700 ms after a2)
      break;
    case State::C:
      r.wait(1000 + 1750);  // a4 1700 ms after a2; a5 500 ms later
      break;
    case State::D:
      r.toPlayPage();
      break;
    case State::E:
      r.toPlayPage();
      r.tap("play_btn");
      r.tap("next_btns");
      break;
  }
}

// The expected answers for one state. Where backQuits is set, the key tests check only the quit
// and skip the dialog and banner columns.
struct Row {
  State state;
  const char* name;
  bool backQuits;         // back quits at once
  bool keyOpensDialog;    // a key opens the exit dialog at once
  bool deactivatePauses;  // the loader clip is paused by deactivation (C)
  bool keyBannerGone;     // the key destroyed the banner (E)
};

const Row kRows[] = {
    {State::A, "A", true, false, false, false}, {State::B, "B", false, true, false, false},
    {State::C, "C", false, true, true, false},  {State::D, "D", false, true, false, false},
    {State::E, "E", false, true, false, true},
};

TEST(StateTable, Deactivate) {
  for (const Row& row : kRows) {
    ShellRig r;
    reach(r, row.state);
    r.events.emitDeactivate();
    EXPECT_TRUE(r.s().GAME_DEACTIVE) << row.name;
    EXPECT_FALSE(r.shell->adverts().hasInterstitial()) << row.name << ": interstitial disposed";
    if (row.deactivatePauses) {
      EXPECT_FALSE(r.at("mainloadmc").playing()) << row.name;
    }
    EXPECT_TRUE(r.levelCalls.empty()) << row.name << ": no level to save";
  }
}

TEST(StateTable, DeactivatedLoaderRequestsNoInterstitialAndStillReachesThePlayPage) {
  for (State s : {State::A, State::B}) {
    ShellRig r;
    reach(r, s);
    r.loadInterstitial();
    // In A and B the loader has not yet asked for its interstitial, which it does at a4.
    // Deactivation leaves the loader running here, so 3000 ms takes even A, which starts from 500
    // ms, past a5 at 3200 ms.
    r.events.emitDeactivate();
    r.wait(3000);
    EXPECT_EQ(r.screen(), "a2");
    EXPECT_EQ(r.adNet.count("interstitial.show"), 0);
  }
}

TEST(StateTable, ActivateClearsTheFlagsKeepsAwakeAndPlaysAPausedLoaderOn) {
  for (const Row& row : kRows) {
    ShellRig r;
    reach(r, row.state);
    r.events.emitDeactivate();
    // Set by hand so that a single activation is seen to clear all three flags.
    r.s().isBackground = r.s().BackPressed = true;
    r.events.emitActivate();
    EXPECT_FALSE(r.s().GAME_DEACTIVE || r.s().isBackground || r.s().BackPressed) << row.name;
    EXPECT_TRUE(r.system.awake()) << row.name;
    if (row.state == State::C) {
      EXPECT_TRUE(r.at("mainloadmc").playing());
      // The loader was paused on frame 20 and a5 is frame 25, so about 500 ms of play is left.
      r.wait(1000);
      EXPECT_EQ(r.screen(), "a2");
    }
  }
}

TEST(StateTable, Keys) {
  for (const Row& row : kRows)
    for (HardwareKey key : {HardwareKey::Back, HardwareKey::Menu, HardwareKey::Search}) {
      ShellRig r;
      reach(r, row.state);
      // Read before the key, which destroys the banner; only E has one to lose.
      bool hadBanner = r.shell->adverts().hasBanner();
      bool prevented = r.events.emitKey(key);
      std::string what = std::string(row.name) + " " + std::string(keyName(key));
      if (row.backQuits) {
        // Before the loader's a3 only Back quits. Menu and Search leave the app running, and none
        // of the three is kept from the system.
        EXPECT_EQ(r.system.quitRequested(), key == HardwareKey::Back) << what;
        EXPECT_FALSE(prevented) << what << ": left to the system";
        EXPECT_FALSE(r.exitDialogShown()) << what;
        continue;
      }
      EXPECT_TRUE(prevented) << what;
      EXPECT_FALSE(r.system.quitRequested()) << what;
      EXPECT_EQ(r.exitDialogShown(), row.keyOpensDialog) << what;
      EXPECT_TRUE(r.s().isBackground) << what;
      EXPECT_FALSE(r.shell->adverts().hasBanner()) << what;
      EXPECT_EQ(hadBanner, row.keyBannerGone) << what;
      EXPECT_GE(r.sound.stopAllCalls(), 1) << what;
      if (row.state == State::C) {
        EXPECT_FALSE(r.at("mainloadmc").playing()) << what;
      }
    }
}

TEST(StateTable, TheLoaderPlaysOnUnderTheDialogInB) {
  ShellRig r;
  reach(r, State::B);
  r.events.emitKey(HardwareKey::Back);
  // Loads the interstitial if there is one, so that the zero count below comes from the open
  // dialog and not from an advert that was never ready.
  r.loadInterstitial();
  r.wait(2000);
  EXPECT_EQ(r.screen(), "a2");
  EXPECT_EQ(r.adNet.count("interstitial.show"), 0);
}

TEST(StateTable, YesQuits) {
  for (const Row& row : kRows) {
    // State A never opens the dialog, so there is no Yes to tap.
    if (row.backQuits) continue;
    ShellRig r;
    reach(r, row.state);
    r.events.emitKey(HardwareKey::Menu);
    r.tap("ext_level/exYes");
    EXPECT_TRUE(r.system.quitRequested()) << row.name;
    EXPECT_FALSE(r.exitDialogShown()) << row.name;
    EXPECT_FALSE(r.s().onLoaderStart) << row.name;
  }
}

TEST(StateTable, NoHidesTheDialogAndPlaysOnWhatItPaused) {
  for (const Row& row : kRows) {
    if (row.backQuits) continue;
    ShellRig r;
    reach(r, row.state);
    r.events.emitKey(HardwareKey::Back);
    r.tap("ext_level/exNo");
    EXPECT_FALSE(r.exitDialogShown()) << row.name;
    EXPECT_FALSE(r.s().isBackground || r.s().BackPressed) << row.name;
    // The key destroyed E's banner, so the one found here was made again when the dialog closed.
    EXPECT_EQ(r.shell->adverts().hasBanner(), row.state == State::E) << row.name << ": banner";
    if (row.state == State::C) {
      EXPECT_TRUE(r.at("mainloadmc").playing());
      r.wait(1000);
      EXPECT_EQ(r.screen(), "a2");
    }
  }
}

// The game screen host, with a recording stand-in for the level controller.

TEST(GameScreen, OpeningItRunsTheLoadingPanWithInputLockedAndMakesTheController) {
  ShellRig r;
  r.toLevelSelect();
  r.tap("Mc");
  EXPECT_EQ(r.screen(), "a5");
  EXPECT_EQ(r.at("StartGameMc").currentFrame(), 1);
  // The controller is made as the screen opens, before the pan has played.
  EXPECT_EQ(r.levelCalls, std::vector<std::string>{"new Level1"});
  EXPECT_TRUE(r.shell->levelFor(1));
  // The pan's a2 is frame 2, 100 ms in. Its a3 is frame 20, at 1900 ms, and its a4 is frame 80, at
  // 7900 ms, after which it stands stopped at a1.
  r.wait(100);
  EXPECT_FALSE(r.f.stage.root().pointerEnabled()) << "locked from the pan's a2";
  r.wait(1800);
  EXPECT_TRUE(r.f.stage.root().pointerEnabled()) << "unlocked at its a3";
  r.wait(6000);
  EXPECT_EQ(r.at("Loadpan_mc").currentLabel(), "a1");
  EXPECT_FALSE(r.at("Loadpan_mc").playing());
}

TEST(GameScreen, ChoosingLevelTwoMakesOnlyItsController) {
  ShellRig r;
  r.toGameScreen(2);
  EXPECT_EQ(r.at("StartGameMc").currentFrame(), 2);
  EXPECT_FALSE(r.shell->levelFor(1));
  EXPECT_TRUE(r.shell->levelFor(2));
  EXPECT_FALSE(r.shell->levelFor(3));
}

// The door's part of the end of a level: show nMc at a2 and play `ins` from a2.
void openDoor(ShellRig& r) {
  r.s().LevelCompletbg = true;
  ClipRef nmc = r.at("nMc");
  nmc.setVisible(true);
  // Comes before the play call because `ins` exists only on frame 2 of nMc; on a1 there is no clip
  // to play.
  nmc.gotoAndStop("a2");
  r.s().ADS_SUBCLIP.gotoAndPlay("a2");
}

TEST(GameScreen, AShortAdvertClipEndsTheLevelAndTheFollowUpPreparesTheFinalPageAgain) {
  ShellRig r({5, 3});  // ins from a3 to a4 in 300 ms
  r.toGameScreen(1);
  // Drops the entry for the controller's making, so the list holds only what the door's run
  // causes.
  r.levelCalls.clear();
  openDoor(r);
  EXPECT_TRUE(r.s().FinalAdShow);
  EXPECT_FALSE(r.f.stage.root().pointerEnabled());
  // From a2 on frame 2, a3 on frame 10 takes 800 ms, and a4 on frame 13 takes 300 ms more.
  r.wait(800 + 300);  // a3 then a4
  EXPECT_EQ(r.levelCalls, (std::vector<std::string>{"REMOVE_LIST 1", "FINAL_PAGE_FUN 1"}));
  EXPECT_TRUE(r.f.stage.root().pointerEnabled());
  EXPECT_EQ(r.at("nMc").currentLabel(), "a1");
  // The request at a3 starts two follow-ups of 700 ms, one after the other, ending 2200 ms after
  // the door opened. The clip's a4 had already ended the level at 1100 ms, so they prepare the
  // page again. This wait runs to 2500 ms.
  r.wait(1400);
  EXPECT_TRUE(r.f.log.contains("FinalPlayGoFun"));
  EXPECT_EQ(r.levelCalls.size(), 4u) << "prepared a second time";
  EXPECT_FALSE(r.s().FinalAdShow);
  EXPECT_TRUE(r.s().adIsshowed);
}

TEST(GameScreen, ALongAdvertClipEndsTheLevelThroughTheFollowUp) {
  ShellRig r({5, 40});  // 4 s from a3 to a4
  r.toGameScreen(1);
  r.levelCalls.clear();
  openDoor(r);
  r.wait(800);  // a3: the interstitial is requested
  // The clip's a4 would come 4000 ms after a3, but the two follow-ups are through after 700 + 700
  // = 1400 ms, so they end the level first.
  r.wait(1399);
  EXPECT_TRUE(r.levelCalls.empty());
  r.wait(1);
  EXPECT_EQ(r.levelCalls, (std::vector<std::string>{"REMOVE_LIST 1", "FINAL_PAGE_FUN 1"}));
  EXPECT_FALSE(r.at("nMc").visible());
}

TEST(GameScreen, DeactivatingDuringTheAdvertPausesItAndActivatingPlaysItOn) {
  ShellRig r({5, 10});
  r.toGameScreen(1);
  r.levelCalls.clear();
  openDoor(r);
  r.wait(300);
  r.events.emitDeactivate();
  EXPECT_FALSE(r.s().ADS_SUBCLIP.playing());
  // The running level is saved at once, and nothing more is asked of it while the clip stands
  // still.
  EXPECT_EQ(r.levelCalls, std::vector<std::string>{"SAVE_FUN 1"});
  r.wait(5000);
  EXPECT_EQ(r.levelCalls.size(), 1u);
  r.events.emitActivate();
  // The clip was paused on frame 5 and a4 is frame 20, so 15 frames or 1500 ms are left. The 5000
  // ms spent paused do not count.
  r.wait(1500);
  EXPECT_EQ(r.levelCalls.back(), "FINAL_PAGE_FUN 1");
}

TEST(GameScreen, DroppingTheControllerFromItsOwnCallIsSafe) {
  ShellRig r;
  r.toGameScreen(1);
  LevelController* c = r.shell->levelFor(1);
  // Taken before the drop, after which `c` must not be used. The token dies and levelFor turns
  // null at once, while the object itself is freed later, on the clock.
  OwnerToken t = c->token();
  r.shell->dropLevel(1);
  EXPECT_FALSE(t.alive());
  EXPECT_FALSE(r.shell->levelFor(1));
  r.wait(10);  // freed after the call stack unwound
}

}  // namespace
}  // namespace latchkey::test
