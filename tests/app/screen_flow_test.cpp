/*
 * Walks the shell through its screens as a player would: loader, play page, instructions, level
 * select and game screen, which are the root clip's labels a1 to a5. Taps go through the stage and
 * time through the fake clock, so input locks, timeline labels and delayed follow-ups act on each
 * other as in play. Some tests also call a handler directly, for what a hidden or unbound button
 * can no longer ask. State flags and the advert network's counts show the effects that the
 * timeline does not.
 */
#include <gtest/gtest.h>

#include "shell_rig.h"

namespace latchkey::test {
namespace {

TEST(StartUp, TheLoaderRunsToThePlayPageWithItsAdvertsInOrder) {
  ShellRig r;
  r.start();
  EXPECT_EQ(r.screen(), "a1");
  r.wait(999);
  EXPECT_EQ(r.at("mainloadmc").currentLabel(), "a1");
  r.wait(1);
  EXPECT_EQ(r.at("mainloadmc").currentLabel(), "a2");
  EXPECT_FALSE(r.f.stage.root().pointerEnabled()) << "input locked from the loader's a2";
  // Has to be loaded before a4 at 2700 ms, which is when the shell asks to show it.
  r.loadInterstitial();
  r.wait(1700);  // a3 700 ms after a2, a4 1000 ms later, a5 500 ms after that
  EXPECT_EQ(r.screen(), "a1");
  r.wait(500);
  EXPECT_EQ(r.screen(), "a2");
  EXPECT_TRUE(r.f.stage.root().pointerEnabled());
  std::vector<std::string> order = {
      "AdMobExample",   "setup complete",     "preloadInterstitialAd",   "createInterstitial",
      "createRewardAd", "createInterstitial", "showPendingInterstitial", "disposeInterstitial"};
  int at = 0;
  for (const auto& l : order) {
    // Searching on from the last find enforces the order, and makes the second createInterstitial
    // match a later line than the first.
    int i = r.logIndex(l, at);
    ASSERT_GE(i, 0) << "missing or out of order: " << l;
    at = i + 1;
  }
  EXPECT_EQ(r.adNet.count("interstitial.show"), 1);
  // The 700 ms follow-up finds the play page already shown and does nothing more.
  r.wait(1000);
  EXPECT_GE(r.logIndex("PlayGoFun"), 0);
  EXPECT_EQ(r.logIndex("PlayGoFun came 1st"), -1);
  EXPECT_TRUE(r.s().onLoaderStart);
}

TEST(StartUp, ALongA4StretchReachesThePlayPageThroughTwoFollowUps) {
  // This moves a5 from frame 25 to frame 50, 5700 ms in, well behind the follow-ups that start at
  // a4.
  ShellRig r(RigTimings{30});  // 3 s from a4 to a5
  r.start();
  // The loader plays from a2 at 1000 ms, and the stage frame of that same moment already moves
  // it on, so a4 (18 frames later) comes at 2700 ms.
  r.wait(2699);
  ASSERT_EQ(r.at("mainloadmc").currentLabel(), "a3");
  r.wait(1);
  ASSERT_EQ(r.at("mainloadmc").currentLabel(), "a4");
  r.wait(1399);
  EXPECT_EQ(r.screen(), "a1");
  // At 2700 + 700 = 3400 ms the first follow-up finds the loader still on screen and logs it. The
  // second, another 700 ms later at 4100 ms, opens the play page.
  EXPECT_GE(r.logIndex("PlayGoFun came 1st"), 0);
  r.wait(1);
  EXPECT_EQ(r.screen(), "a2");
  // The loader's a5 never came: its preload of a fresh interstitial did not run.
  const auto& lines = r.f.log.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "preloadInterstitialAd"), 1);
}

TEST(StartUp, WithoutAdvertisingTheLoaderStillReachesThePlayPageInItsOwnTime) {
  // False gives the shell no network at all, true one that reports itself unsupported. Timing and
  // log line must be the same for both.
  for (bool extension : {false, true}) {
    ShellRig r({}, extension);
    r.adNet.setSupported(false);
    r.start();
    r.wait(1000 + 2200 - 1);  // 23 frames from a2 to a5, the first at the same moment as a2
    EXPECT_EQ(r.screen(), "a1");
    r.wait(1);
    EXPECT_EQ(r.screen(), "a2");
    EXPECT_GE(r.logIndex("Ads not supported on this platform"), 0);
    EXPECT_TRUE(r.adNet.calls().empty());
  }
  ShellRig r;
  // Here the extension is supported but AdMob is not, which has its own log line. It is set before
  // start(), which reads it to decide whether to fire initialisation.
  r.adNet.setPlatformSupported(false);
  r.start();
  EXPECT_GE(r.logIndex("AdMob not supported"), 0);
}

TEST(StartUp, TapsDuringTheLockedLoaderDoNothing) {
  ShellRig r;
  int taps = 0;
  r.f.stage.root().on(PointerType::Tap, r.f.owner.token(), "probe",
                      [&](const PointerEvent&) { ++taps; });
  r.start();
  // The lock came at the loader's a2, 1000 ms in, and lasts until the play page at 3200 ms, so
  // both presses below fall inside it.
  r.wait(1500);
  r.tap("mainloadmc");
  r.f.stage.pointerDown({400, 240});
  r.f.stage.pointerUp({400, 240});
  EXPECT_EQ(taps, 0);
}

TEST(Screens, PlayAndNextEachWorkOnceAndPlayTheButtonSound) {
  ShellRig r;
  r.toPlayPage();
  // Held before the tap, because play_btn is on the timeline at a2 only and could not be found
  // from a3.
  ClipRef play = r.at("play_btn");
  r.tap("play_btn");
  EXPECT_EQ(r.screen(), "a3");
  EXPECT_FALSE(play.listens(PointerType::Tap)) << "play unbinds itself";
  r.tap("PrivacyClip");
  EXPECT_TRUE(r.links.wasOpened("file:///game/hints/privacy.html"));
  r.tap("next_btns");
  EXPECT_EQ(r.screen(), "a4");
  // One sound each for play, privacy and next.
  EXPECT_EQ(r.sound.played(), (std::vector<std::string>{"Button", "Button", "Button"}));
}

TEST(Screens, ASecondTapOnNextWhileItIsStillShownDoesNothing) {
  ShellRig r;
  r.toPlayPage();
  r.tap("play_btn");
  ClipRef next = r.at("next_btns");
  // The handler itself unbinds the button. The reference taken above lets the test see this after
  // the screen has moved on.
  r.shell->nextBtnFun();
  // The button is still on the timeline of a3 in some art; it must no longer answer.
  EXPECT_FALSE(next.listens(PointerType::Tap));
  EXPECT_FALSE(next.isButton());
}

TEST(Screens, BindingAMissingScreenLabelLogsItAndTheRestStillWorks) {
  ShellRig r;
  r.start();
  r.f.stage.root().bindLabels(r.shell->token(), {{"a9", [] {}}});
  EXPECT_TRUE(r.f.log.contains("label \"a9\" not found in clip \"@root\""));
}

TEST(LevelSelect, TheFirstVisitShowsCardOneOpenWithoutTheLeftArrowAndMakesTheBanner) {
  ShellRig r;
  r.toLevelSelect();
  EXPECT_EQ(r.at("Mc").currentFrame(), 1);
  EXPECT_FALSE(r.at("lft").visible());
  EXPECT_TRUE(r.at("rft").visible());
  EXPECT_EQ(r.at("Mc/L1").currentLabel(), "open");
  EXPECT_EQ(r.adNet.count("banner.create"), 1);
  EXPECT_TRUE(r.s().GAME_ONCE);
  // A second visit in the same run, with GAME_ONCE already set.
  r.shell->LEVEL_SELECT_PAGE_FUN();
  EXPECT_EQ(r.adNet.count("banner.create"), 1) << "the banner is made on the first visit only";
}

TEST(LevelSelect, ArrowsMoveTheCarouselAndShowEachCardsLook) {
  ShellRig r;
  r.toLevelSelect();
  r.tap("rft");
  EXPECT_EQ(r.at("Mc").currentFrame(), 2);
  EXPECT_EQ(r.at("Mc/L2").currentLabel(), "locked");
  EXPECT_TRUE(r.at("lft").visible());
  r.tap("rft");
  EXPECT_EQ(r.at("Mc/L3").currentLabel(), "locked");
  EXPECT_FALSE(r.at("rft").visible());
  // The right arrow is hidden on the last card, so its handler is called directly: it must not go
  // past frame 3, just as on_lft below must not go under frame 1.
  r.shell->on_rft();
  EXPECT_EQ(r.at("Mc").currentFrame(), 3);
  r.tap("lft");
  r.tap("lft");
  EXPECT_EQ(r.at("Mc").currentFrame(), 1);
  EXPECT_FALSE(r.at("lft").visible());
  EXPECT_TRUE(r.at("rft").visible());
  r.shell->on_lft();
  EXPECT_EQ(r.at("Mc").currentFrame(), 1);
}

TEST(LevelSelect, UnlockingLevelTwoTakesASecondLevelThreeOpensAtOnce) {
  ShellRig r;
  r.toLevelSelect();
  r.tap("rft");
  r.tap("Mc");
  // The dialog is parked above the stage at y -800. Tapping a locked card brings it to (0, 0)
  // instead of opening a5.
  EXPECT_EQ(r.at("level_ad").position(), (Point{0, 0}));
  EXPECT_EQ(r.screen(), "a4");
  r.adNet.rewardedVideo()->fireLoaded();
  // For level two, Yes parks the dialog, shows the video and locks input, and the card opens 1000
  // ms later. No shown or dismissed event is fired here, so the unlock hangs on the clock alone.
  r.tap("level_ad/levelYes");
  EXPECT_EQ(r.at("level_ad").position(), (Point{0, -800}));
  EXPECT_EQ(r.adNet.count("rewardedVideo.show"), 1);
  EXPECT_EQ(r.at("Mc/L2").currentLabel(), "locked");
  EXPECT_FALSE(r.f.stage.root().pointerEnabled());
  r.wait(999);
  EXPECT_EQ(r.at("Mc/L2").currentLabel(), "locked");
  r.wait(1);
  EXPECT_EQ(r.at("Mc/L2").currentLabel(), "open");
  EXPECT_TRUE(r.f.stage.root().pointerEnabled());

  r.tap("rft");
  r.tap("Mc");
  r.tap("level_ad/levelYes");  // the video has not loaded: logged, unlocked all the same
  EXPECT_EQ(r.at("Mc/L3").currentLabel(), "open");
  EXPECT_TRUE(r.f.log.contains("Not loaded"));
  r.tap("Mc");
  EXPECT_EQ(r.screen(), "a5");
}

TEST(LevelSelect, NoKeepsTheLevelLockedAndARestartLocksEverythingAgain) {
  {
    ShellRig r;
    r.toLevelSelect();
    r.tap("rft");
    r.tap("Mc");
    r.tap("level_ad/levelNo");
    EXPECT_EQ(r.at("level_ad").position(), (Point{0, -800}));
    // Twice the 1000 ms unlock delay, so a late unlock would be seen.
    r.wait(2000);
    EXPECT_EQ(r.at("Mc/L2").currentLabel(), "locked");
    r.tap("Mc");
    r.tap("level_ad/levelYes");
    r.wait(1000);
    EXPECT_TRUE(r.s().LevelAdShow2);
  }
  // LevelAdShow2 lives in the ShellState, and a new rig has a new one, so the unlock made above
  // does not carry over.
  ShellRig again;
  again.toLevelSelect();
  again.tap("rft");
  EXPECT_EQ(again.at("Mc/L2").currentLabel(), "locked");
  again.tap("rft");
  EXPECT_EQ(again.at("Mc/L3").currentLabel(), "locked");
}

TEST(LevelSelect, YesWhileARewardedVideoIsOnScreenUnlocksNothing) {
  ShellRig r;
  r.toLevelSelect();
  r.tap("rft");
  r.tap("Mc");
  // Stands for a video between its shown and dismissed events. Yes still parks the dialog, but
  // after the unlock delay the level is as locked as before.
  r.s().LevelAdShow = true;
  r.tap("level_ad/levelYes");
  r.wait(1500);
  EXPECT_FALSE(r.s().LevelAdShow2);
  EXPECT_EQ(r.at("level_ad").position(), (Point{0, -800}));
}

TEST(LevelSelect, NextLevelShowsTheFollowingCardAndStaysOnCardThree) {
  ShellRig r;
  r.toGameScreen(1);
  r.shell->Level_next();
  EXPECT_EQ(r.screen(), "a4");
  EXPECT_EQ(r.at("Mc").currentFrame(), 2);
  EXPECT_TRUE(r.at("lft").visible());
  EXPECT_TRUE(r.at("rft").visible());
  EXPECT_TRUE(r.f.log.contains("LEVEL_NUM   :  2"));
  // Level_next still raises LEVEL_NUM, from 3 to 4, while the carousel stays on its last frame.
  r.s().LEVEL_NUM = 3;
  r.shell->Level_next();
  EXPECT_EQ(r.at("Mc").currentFrame(), 3);
  EXPECT_FALSE(r.at("rft").visible());
  EXPECT_EQ(r.s().LEVEL_NUM, 4);
  EXPECT_TRUE(r.f.log.contains("LEVEL_NUM   :  4"));
}

}  // namespace
}  // namespace latchkey::test
