#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/shell_state.h"
#include "platform/ad_network.h"
#include "runtime/debug_log.h"
#include "runtime/scheduler.h"

namespace latchkey {

// The shell's side of advertising: one banner, one interstitial and one rewarded video at most,
// created, loaded, shown and destroyed at the moments the screens choose. It writes the shell's
// OnAdComplete, addisposed and LevelAdShow and reads isBackground and GAME_DEACTIVE.
class AdvertController {
 public:
  struct Hooks {
    std::function<void()> enableInput;  // Main_EnabledFunc
    std::function<void()> playGo;       // PlayGoFun
    std::function<void()> finalPlayGo;  // FinalPlayGoFun
  };
  struct Units {
    std::string banner, interstitial, rewarded;
  };

  // `network` may be null: a build without an advertising extension.
  AdvertController(AdNetwork* network, ShellState& state, Scheduler& clock, DebugLog& log,
                   Units units, Hooks hooks);

  void AdMobExample();
  void initialisedHandler();
  void createAdView();
  void banner_new() { createAdView(); }
  void destroyAd();
  void createInterstitial();
  void preloadInterstitialAd();
  void showPendingInterstitial();
  void disposeInterstitial();
  void InterstitialAdFun();
  void createRewardAd();
  void preloadRewardAd();
  void showPendingReward();

  // Whether the extension works here and serves the AdMob platform.
  bool admobSupported() const;
  bool hasBanner() const { return banner_ != nullptr; }
  bool hasInterstitial() const { return interstitial_ != nullptr; }
  bool hasRewarded() const { return rewarded_ != nullptr; }

 private:
  bool supported() const { return network_ && network_->isSupported(); }

  AdNetwork* network_;
  ShellState& s_;
  Scheduler& clock_;
  DebugLog& log_;
  Units units_;
  Hooks hooks_;
  Lifetime life_;
  std::unique_ptr<BannerView> banner_;
  std::unique_ptr<Interstitial> interstitial_;
  std::unique_ptr<RewardedVideo> rewarded_;
};

}  // namespace latchkey
