// The advertising test double: it must log the app's calls faithfully and deliver events only to
// live owners of live adverts, or tests of the advert controller prove nothing.
#include <gtest/gtest.h>

#include "platform/fake_ad_network.h"

namespace latchkey {
namespace {

// The caller owns the banner and the double only points to it, so reset() must both log
// "banner.destroy" and turn ads.banner() into null. The whole log is compared, which fixes the
// order and the arguments too.
TEST(FakeAdNetwork, LogsTheBannerSequenceAndForgetsADestroyedBanner) {
  FakeAdNetwork ads;
  auto banner = ads.createBannerView();
  ASSERT_NE(banner, nullptr);
  banner->setAdUnitId("unit-b");
  banner->setAdSize(BannerSize::Adaptive);
  banner->setPosition(HorizontalAlign::Centre, VerticalAlign::Bottom);
  banner->load();
  banner->show();
  ASSERT_EQ(ads.banner(), banner.get());
  EXPECT_TRUE(ads.banner()->shown());
  banner.reset();
  EXPECT_EQ(ads.banner(), nullptr);
  EXPECT_EQ(ads.calls(), (std::vector<std::string>{
                             "banner.create", "banner.setAdUnitId unit-b",
                             "banner.setAdSize adaptive", "banner.setPosition centre bottom",
                             "banner.load", "banner.show", "banner.destroy"}));
}

// A failed creation gives the caller null, and the double has no banner to report either.
TEST(FakeAdNetwork, BannerCreationCanFail) {
  FakeAdNetwork ads;
  ads.setBannerCreationFails(true);
  EXPECT_EQ(ads.createBannerView(), nullptr);
  EXPECT_EQ(ads.banner(), nullptr);
}

// Events happen when the test fires them on the fake, not as a result of load() or show(). The
// handlers are bound to the shell's token and write to one list, so the list shows both which
// events arrived and in what order.
TEST(FakeAdNetwork, InterstitialEventsReachLiveOwnersAndTrackLoading) {
  FakeAdNetwork ads;
  auto ad = ads.createInterstitial();
  Lifetime shell;
  std::vector<std::string> seen;
  ad->onLoaded(shell.token(), [&] { seen.push_back("loaded"); });
  ad->onError(shell.token(), [&](AdErrorCode c) { seen.push_back("error " + std::to_string(c)); });
  ad->onShown(shell.token(), [&] { seen.push_back("shown"); });
  ad->onShowFailed(shell.token(),
                   [&](AdErrorCode c) { seen.push_back("show failed " + std::to_string(c)); });
  ad->onDismissed(shell.token(), [&] { seen.push_back("dismissed"); });

  FakeInterstitial& fake = *ads.interstitial();
  fake.fireError(3);
  EXPECT_FALSE(ad->isLoaded());
  fake.fireLoaded();
  EXPECT_TRUE(ad->isLoaded());
  ad->show();
  EXPECT_FALSE(ad->isLoaded());  // shown once, needs a new load
  fake.fireShown();
  // The double passes on whatever is fired, even a failed show right after a successful one.
  fake.fireShowFailed(1);
  fake.fireDismissed();
  EXPECT_EQ(seen,
            (std::vector<std::string>{"error 3", "loaded", "shown", "show failed 1", "dismissed"}));
  // Ending the lifetime cuts off its handlers: the second dismissal is fired but the list stays at
  // 5 entries.
  shell.end();
  fake.fireDismissed();
  EXPECT_EQ(seen.size(), 5u);
}

// A second load() reuses the object, so the log counts two loads against one creation.
TEST(FakeAdNetwork, CountsRepeatedLoadsOnOneObject) {
  FakeAdNetwork ads;
  auto ad = ads.createInterstitial();
  ad->load();
  ad->load();
  EXPECT_EQ(ads.count("interstitial.load"), 2);
  EXPECT_EQ(ads.count("interstitial.create"), 1);
  EXPECT_EQ(ads.interstitial()->loads(), 2);
}

// initialise() just logs the call; the handler waits for fireInitialised(), which adds no line to
// the log.
TEST(FakeAdNetwork, InitialisedReachesTheBoundHandler) {
  FakeAdNetwork ads;
  Lifetime shell;
  int ready = 0;
  ads.setup(AdPlatform::AdMob);
  ads.onInitialised(shell.token(), [&] { ++ready; });
  ads.initialise();
  EXPECT_EQ(ready, 0);  // never from inside the call
  ads.fireInitialised();
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(ads.calls(), (std::vector<std::string>{"setup AdMob", "initialise"}));
}

}  // namespace
}  // namespace latchkey
