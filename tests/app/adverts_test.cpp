/*
 * Drives an AdvertController over a fake network whose events the tests fire by hand, so loading,
 * failing and dismissing happen exactly when a test says. AdRig has already run initialisation, so
 * its tests begin with an interstitial and a rewarded video that exist but have not loaded.
 * Results are read from the debug log, the network's call counts, the ShellState flags and the
 * counters bumped by the controller's callbacks. Time moves only through clock.advance, which lets
 * the 700 ms follow-up delay be checked to the millisecond.
 */
#include <gtest/gtest.h>

#include "shell_rig.h"

namespace latchkey::test {
namespace {

// The advert controller on its own, over the fake network, with the shell's flags.
struct AdRig {
  // Declared before `ads`, which is given these objects, so that they are built first and
  // destroyed last.
  Scheduler clock;
  DebugLog log;
  ShellState s;
  FakeAdNetwork net;
  int enabled = 0, playGo = 0, finalPlayGo = 0;
  AdvertController ads{&net,
                       s,
                       clock,
                       log,
                       {"banner-unit", "interstitial-unit", "rewarded-unit"},
                       {[this] { ++enabled; }, [this] { ++playGo; }, [this] { ++finalPlayGo; }}};

  AdRig() {
    ads.AdMobExample();
    // The fake does not answer by itself, so the rig fires the reply to the request made just
    // above.
    net.fireInitialised();
  }
};

TEST(Adverts, InitialisationSetsUpAdMobAndPreloadsBothFullScreenAdverts) {
  AdRig r;
  EXPECT_EQ(r.log.lines(),
            (std::vector<std::string>{"AdMobExample", "setup complete", "preloadInterstitialAd",
                                      "createInterstitial", "createRewardAd"}));
  ASSERT_TRUE(r.net.interstitial());
  EXPECT_EQ(r.net.interstitial()->adUnitId(), "interstitial-unit");
  EXPECT_EQ(r.net.interstitial()->loads(), 1);
  EXPECT_EQ(r.net.rewardedVideo()->adUnitId(), "rewarded-unit");
}

TEST(Adverts, TheBannerIsPlacedAtTheBottomCentreAndShownBeforeItLoads) {
  AdRig r;
  r.ads.banner_new();
  FakeBannerView* b = r.net.banner();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->adUnitId(), "banner-unit");
  EXPECT_EQ(b->adSize(), BannerSize::Adaptive);
  EXPECT_EQ(b->horizontal(), HorizontalAlign::Centre);
  EXPECT_EQ(b->vertical(), VerticalAlign::Bottom);
  EXPECT_EQ(b->loads(), 1);
  EXPECT_TRUE(b->shown());
  b->fireLoaded();
  b->fireError(3);
  EXPECT_TRUE(r.log.contains("adView_loadedHandler"));
  EXPECT_TRUE(r.log.contains("adView_errorHandler: 3"));
  r.ads.destroyAd();
  // The second call finds no banner left, so the network still counts one destroy.
  r.ads.destroyAd();
  EXPECT_EQ(r.net.count("banner.destroy"), 1);
  EXPECT_FALSE(r.ads.hasBanner());
}

TEST(Adverts, EveryAdvertFailureIsLoggedWithItsCode) {
  AdRig r;
  // Fired with no load or show before them: the handlers log whatever arrives.
  r.net.interstitial()->fireError(2);
  r.net.interstitial()->fireShowFailed(4);
  r.net.interstitial()->fireShown();
  r.net.interstitial()->fireDismissed();
  r.net.rewardedVideo()->fireError(5);
  // Has to be set before createAdView, which then logs the failure and leaves the controller
  // without a banner.
  r.net.setBannerCreationFails(true);
  r.ads.createAdView();
  for (const char* line : {"interstitial_errorHandler: 2", "interstitial_showHandler: 4",
                           "interstitial_showHandler", "interstitial_dismissedHandler",
                           "rewardedVideoAd_errorHandler5", "FAILED TO CREATE ADVIEW"})
    EXPECT_TRUE(r.log.contains(line)) << line;
  EXPECT_FALSE(r.ads.hasBanner());
}

TEST(Adverts, ThePendingInterstitialShowsIfLoadedAndTheFollowUpsRunEitherWay) {
  AdRig r;
  r.ads.showPendingInterstitial();  // not loaded
  EXPECT_EQ(r.net.count("interstitial.show"), 0);
  EXPECT_TRUE(r.s.OnAdComplete);
  // The follow-ups are due 700 ms after the call, whether or not an advert was shown.
  r.clock.advance(699);
  EXPECT_EQ(r.playGo, 0);
  r.clock.advance(1);
  EXPECT_EQ(r.playGo, 1);
  EXPECT_EQ(r.finalPlayGo, 1);
  r.net.interstitial()->fireLoaded();
  r.ads.showPendingInterstitial();
  EXPECT_EQ(r.net.count("interstitial.show"), 1);
  r.ads.disposeInterstitial();
  r.ads.showPendingInterstitial();  // no object at all
  r.clock.advance(700);
  // One from the first call plus one from each of the two calls made at 700 ms, both due at 1400
  // ms: 1 + 2 = 3. Disposing in between cancels neither.
  EXPECT_EQ(r.playGo, 3);
}

TEST(Adverts, NoInterstitialAndNoFollowUpWhileTheExitDialogIsOpenOrTheAppIsAway) {
  // One run per flag, since either alone must hold back the show and both callbacks. The advert is
  // loaded first, so a zero show count cannot come from a missing load.
  for (int which = 0; which < 2; ++which) {
    AdRig r;
    r.net.interstitial()->fireLoaded();
    (which == 0 ? r.s.isBackground : r.s.GAME_DEACTIVE) = true;
    r.ads.showPendingInterstitial();
    r.clock.advance(2000);
    EXPECT_EQ(r.net.count("interstitial.show"), 0);
    EXPECT_EQ(r.playGo + r.finalPlayGo, 0);
    EXPECT_FALSE(r.s.OnAdComplete);
  }
}

TEST(Adverts, DisposingMarksAFreshOneWantedAndInterstitialAdFunLoadsTwice) {
  AdRig r;
  r.ads.disposeInterstitial();
  EXPECT_FALSE(r.ads.hasInterstitial());
  EXPECT_TRUE(r.s.addisposed);
  EXPECT_TRUE(r.s.OnAdComplete);
  // Makes a new object because the old one was disposed, reports through the first callback and
  // clears both flags that the disposal set.
  r.ads.InterstitialAdFun();
  EXPECT_EQ(r.enabled, 1);
  ASSERT_TRUE(r.net.interstitial());
  EXPECT_EQ(r.net.interstitial()->loads(), 2) << "two load requests on one object";
  EXPECT_EQ(r.net.count("interstitial.create"), 2);  // the first at start-up, one now
  EXPECT_FALSE(r.s.addisposed || r.s.OnAdComplete);
}

TEST(Adverts, TheRewardedVideoMarksItselfOnScreenUntilDismissed) {
  AdRig r;
  r.ads.showPendingReward();
  EXPECT_TRUE(r.log.contains("Not loaded"));
  r.net.rewardedVideo()->fireLoaded();
  r.ads.showPendingReward();
  EXPECT_EQ(r.net.count("rewardedVideo.show"), 1);
  r.net.rewardedVideo()->fireShown();
  EXPECT_TRUE(r.s.LevelAdShow);
  r.net.rewardedVideo()->fireDismissed();
  // While this flag is true, Yes in the unlock dialog unlocks nothing, so it has to drop again on
  // dismissal.
  EXPECT_FALSE(r.s.LevelAdShow);
  // The object made at start-up outlives its dismissed video, so this preload has nothing to
  // create.
  r.ads.preloadRewardAd();
  EXPECT_EQ(r.net.count("rewardedVideo.create"), 1) << "never made twice";
}

TEST(Adverts, WithoutSupportNothingIsCreatedAndNoFollowUpRuns) {
  Scheduler clock;
  DebugLog log;
  ShellState s;
  int followUps = 0;
  // The null network means no advert support. Only the second callback counts here, one of the two
  // that otherwise run 700 ms after showPendingInterstitial.
  AdvertController none(nullptr, s, clock, log, {}, {[] {}, [&] { ++followUps; }, [] {}});
  none.AdMobExample();
  none.banner_new();
  none.createInterstitial();
  none.preloadRewardAd();
  none.showPendingInterstitial();
  none.showPendingReward();
  none.disposeInterstitial();
  clock.advance(2000);
  EXPECT_EQ(followUps, 0);
  EXPECT_FALSE(none.hasBanner() || none.hasInterstitial() || none.hasRewarded());
  EXPECT_TRUE(log.contains("Ads not supported on this platform"));
}

}  // namespace
}  // namespace latchkey::test
