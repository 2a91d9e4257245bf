/*
 * Drives the house advert network on a hand-moved clock and checks what it reports and what it has
 * on screen. The shared fixture turns interstitial callbacks into strings in one list, so a test
 * makes a request, moves the clock and then compares the list. A request changes no list by
 * itself: its event waits until the clock advances or runs what is due.
 */
#include <gtest/gtest.h>

#include "platform/house_ads/house_ad_network.h"

namespace latchkey {
namespace {

// Members are built in this order and destroyed in reverse, so the clock exists before the network
// that takes it and is still there when the network goes. The callbacks capture this, so a Rig has
// to stay at one address while an advert made from it lives.
struct Rig {
  Scheduler clock;
  Lifetime owner;
  HouseAdNetwork net;
  std::vector<std::string> events;
  // An unknown mode gives an empty result, so only pass a mode that forMode accepts.
  explicit Rig(std::string_view mode = "demo") : net(clock, *HouseAdSettings::forMode(mode)) {}

  std::unique_ptr<Interstitial> interstitial() {
    auto i = net.createInterstitial();
    auto t = owner.token();
    i->onLoaded(t, [this] { events.push_back("loaded"); });
    i->onError(t, [this](AdErrorCode c) { events.push_back("error " + std::to_string(c)); });
    i->onShown(t, [this] { events.push_back("shown"); });
    i->onShowFailed(t,
                    [this](AdErrorCode c) { events.push_back("showFailed " + std::to_string(c)); });
    i->onDismissed(t, [this] { events.push_back("dismissed"); });
    return i;
  }
};

TEST(HouseAds, ModesChooseSupportAndFailures) {
  EXPECT_TRUE(HouseAdSettings::forMode("demo")->supported);
  EXPECT_FALSE(HouseAdSettings::forMode("off")->supported);
  EXPECT_TRUE(HouseAdSettings::forMode("fail")->failLoads);
  EXPECT_FALSE(HouseAdSettings::forMode("sometimes"));
  Rig off("off");
  EXPECT_FALSE(off.net.isSupported());
  EXPECT_FALSE(off.net.isPlatformSupported(AdPlatform::AdMob));
}

TEST(HouseAds, EventsComeLaterOnTheClockNeverInsideTheCall) {
  Rig r;
  int initialised = 0;
  r.net.onInitialised(r.owner.token(), [&] { ++initialised; });
  r.net.initialise();
  EXPECT_EQ(initialised, 0);
  r.clock.advance(50);
  EXPECT_EQ(initialised, 1);

  auto i = r.interstitial();
  i->load();
  EXPECT_FALSE(i->isLoaded());
  // 899 and then 1 bracket the load time: nothing has arrived at 899, and the event is there at
  // 900.
  r.clock.advance(899);
  EXPECT_TRUE(r.events.empty());
  r.clock.advance(1);
  EXPECT_EQ(r.events, std::vector<std::string>{"loaded"});
  i->show();
  EXPECT_TRUE(r.net.interstitialShown());
  // Still only "loaded": the advert is already up, but "shown" waits for runDue.
  EXPECT_EQ(r.events.size(), 1u);
  r.clock.runDue();
  EXPECT_EQ(r.events.back(), "shown");
  EXPECT_TRUE(r.net.takesPointer({10, 10})) << "a full-screen advert takes every tap";
  EXPECT_FALSE(i->isLoaded()) << "it shows once";
}

TEST(HouseAds, TheCloseButtonAndTheScriptDismissTheFullScreenAdvert) {
  Rig r;
  auto i = r.interstitial();
  i->load();
  r.clock.advance(1000);
  i->show();
  // This press misses the button, so the release on it must not close the advert.
  r.net.pointerDown({100, 100});
  r.net.pointerUp(HouseAdNetwork::kCloseRect.centre());
  EXPECT_TRUE(r.net.interstitialShown()) << "press and release both on the close button";
  r.net.pointerDown(HouseAdNetwork::kCloseRect.centre());
  r.net.pointerUp(HouseAdNetwork::kCloseRect.centre());
  EXPECT_FALSE(r.net.interstitialShown());
  r.clock.runDue();
  EXPECT_EQ(r.events.back(), "dismissed");
  EXPECT_FALSE(r.net.closeFullScreen()) << "nothing when none is shown";
}

TEST(HouseAds, FailModeFailsEveryLoadAndAnUnloadedShowFails) {
  Rig r("fail");
  auto i = r.interstitial();
  i->load();
  r.clock.advance(1000);
  EXPECT_EQ(r.events, std::vector<std::string>{"error 3"});
  i->show();
  r.clock.runDue();
  EXPECT_EQ(r.events.back(), "showFailed 1");
  EXPECT_FALSE(r.net.interstitialShown());
  auto b = r.net.createBannerView();
  int errors = 0;
  b->onError(r.owner.token(), [&](AdErrorCode) { ++errors; });
  b->load();
  b->show();
  r.clock.advance(500);
  EXPECT_EQ(errors, 1);
  EXPECT_FALSE(r.net.bannerShown());
}

TEST(HouseAds, TheBannerShowsOnceLoadedTakesItsStripAndGoesWithItsView) {
  Rig r;
  auto b = r.net.createBannerView();
  b->load();
  // Show is asked for before the load ends and has to be remembered: hidden at 0, visible at 400
  // with no second call.
  b->show();
  EXPECT_FALSE(r.net.bannerShown());
  r.clock.advance(400);
  EXPECT_TRUE(r.net.bannerShown());
  EXPECT_TRUE(r.net.takesPointer({400, 460}));
  EXPECT_FALSE(r.net.takesPointer({100, 460}));
  std::uint64_t rev = r.net.screen().revision;
  b.reset();
  EXPECT_FALSE(r.net.bannerShown());
  EXPECT_GT(r.net.screen().revision, rev);
}

TEST(HouseAds, ARewardedVideoCountsDownAndADestroyedAdvertSendsNothing) {
  Rig r;
  auto v = r.net.createRewardedVideo();
  int dismissed = 0;
  v->onDismissed(r.owner.token(), [&] { ++dismissed; });
  v->load();
  r.clock.advance(1200);
  v->show();
  EXPECT_TRUE(r.net.rewardedShown());
  EXPECT_EQ(r.net.rewardSecondsLeft(), 5);
  r.clock.advance(2500);
  // Of 5 seconds, 2500 on the clock leaves 2.5, which is reported rounded up as 3.
  EXPECT_EQ(r.net.rewardSecondsLeft(), 3);
  EXPECT_TRUE(r.net.closeFullScreen());
  r.clock.runDue();
  EXPECT_EQ(dismissed, 1);

  auto i = r.interstitial();
  i->load();
  // Destroyed before the 900 its load needs. Advancing by 2000 goes well past that, so a late
  // event would show up in the list.
  i.reset();
  r.clock.advance(2000);
  EXPECT_TRUE(r.events.empty());
}

}  // namespace
}  // namespace latchkey
