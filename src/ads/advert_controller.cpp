/*
 * Runs the advert formats for the shell over a network that may be absent: an advert is created on
 * demand, given its handlers, loaded, and shown at a later call. Results travel back through flags
 * in the shared shell state and, after an interstitial, through two delayed hooks that move the
 * screens on. The handlers and timers capture this and are tied to life_. AdMobExample has to run
 * first, since it sets the network up and starts the first preloads.
 */
#include "ads/advert_controller.h"

namespace latchkey {

AdvertController::AdvertController(AdNetwork* network, ShellState& state, Scheduler& clock,
                                   DebugLog& log, Units units, Hooks hooks)
    : network_(network),
      s_(state),
      clock_(clock),
      log_(log),
      units_(std::move(units)),
      hooks_(std::move(hooks)) {}

bool AdvertController::admobSupported() const {
  return supported() && network_->isPlatformSupported(AdPlatform::AdMob);
}

void AdvertController::AdMobExample() {
  log_.line("AdMobExample");
  if (!supported()) {
    log_.line("Ads not supported on this platform");
    return;
  }
  if (!network_->isPlatformSupported(AdPlatform::AdMob)) {
    log_.line("AdMob not supported");
    return;
  }
  network_->setup(AdPlatform::AdMob);
  // The handler is registered before initialise, so a network that answers during that call still
  // finds it.
  network_->onInitialised(life_.token(), [this] { initialisedHandler(); });
  network_->initialise();
}

void AdvertController::initialisedHandler() {
  log_.line("setup complete");
  preloadInterstitialAd();
  preloadRewardAd();
}

void AdvertController::createAdView() {
  log_.line("createAdView");
  if (!supported()) return;
  std::unique_ptr<BannerView> view = network_->createBannerView();
  if (!view) {
    log_.line("FAILED TO CREATE ADVIEW");
    return;
  }
  view->setAdUnitId(units_.banner);
  view->setAdSize(BannerSize::Adaptive);
  view->setPosition(HorizontalAlign::Centre, VerticalAlign::Bottom);
  view->onLoaded(life_.token(), [this] { log_.line("adView_loadedHandler"); });
  view->onError(life_.token(), [this](AdErrorCode code) {
    log_.line("adView_errorHandler: " + std::to_string(code));
  });
  view->load();
  view->show();
  // The new banner is configured, loaded and shown before it replaces the old one; when creation
  // fails, the earlier banner stays.
  banner_ = std::move(view);
}

void AdvertController::destroyAd() { banner_.reset(); }

void AdvertController::createInterstitial() {
  log_.line("createInterstitial");
  if (!supported() || !network_->interstitialsSupported()) return;
  // Creation and handlers happen once per object and later calls only load again. After
  // disposeInterstitial the pointer is empty, so the next call builds a new one.
  if (!interstitial_) {
    interstitial_ = network_->createInterstitial();
    if (!interstitial_) return;
    interstitial_->setAdUnitId(units_.interstitial);
    auto t = life_.token();
    interstitial_->onLoaded(t, [] {});
    interstitial_->onError(t, [this](AdErrorCode code) {
      log_.line("interstitial_errorHandler: " + std::to_string(code));
    });
    interstitial_->onShown(t, [this] { log_.line("interstitial_showHandler"); });
    interstitial_->onShowFailed(t, [this](AdErrorCode code) {
      log_.line("interstitial_showHandler: " + std::to_string(code));
    });
    interstitial_->onDismissed(t, [this] { log_.line("interstitial_dismissedHandler"); });
  }
  interstitial_->load();
}

void AdvertController::preloadInterstitialAd() {
  log_.line("preloadInterstitialAd");
  createInterstitial();
}

void AdvertController::showPendingInterstitial() {
  log_.line("showPendingInterstitial");
  if (!admobSupported() || s_.isBackground || s_.GAME_DEACTIVE) return;
  if (interstitial_ && interstitial_->isLoaded()) interstitial_->show();
  // The flag and the timer do not depend on an advert having been ready: the screens wait for
  // these hooks, so without them a missing advert would stall the flow. Both hooks run, and each
  // checks for itself whether the moment is its own.
  s_.OnAdComplete = true;
  clock_.after(700, life_.token(), [this] {
    hooks_.playGo();
    hooks_.finalPlayGo();
  });
}

void AdvertController::disposeInterstitial() {
  log_.line("disposeInterstitial");
  // The flags are set even without AdMob support, because InterstitialAdFun and the screens read
  // them to decide on a reload.
  s_.addisposed = true;
  s_.OnAdComplete = true;
  if (admobSupported()) interstitial_.reset();
}

void AdvertController::InterstitialAdFun() {
  hooks_.enableInput();
  if (s_.OnAdComplete) {
    s_.OnAdComplete = false;
    preloadInterstitialAd();
  }
  if (s_.addisposed) {
    s_.addisposed = false;
    preloadInterstitialAd();
  }
}

void AdvertController::createRewardAd() {
  log_.line("createRewardAd");
  if (!supported() || !network_->rewardedVideosSupported()) return;
  if (!rewarded_) {
    rewarded_ = network_->createRewardedVideo();
    if (!rewarded_) return;
    auto t = life_.token();
    rewarded_->onLoaded(t, [] {});
    rewarded_->onError(t, [this](AdErrorCode code) {
      log_.line("rewardedVideoAd_errorHandler" + std::to_string(code));
    });
    // LevelAdShow is true from shown to dismissed; Yes_Tween ignores the offer during that time.
    rewarded_->onShown(t, [this] {
      log_.line("rewardedVideoAd_showHandler");
      s_.LevelAdShow = true;
    });
    rewarded_->onDismissed(t, [this] {
      log_.line("rewardedVideoAd_dismissedHandler");
      s_.LevelAdShow = false;
    });
    rewarded_->setAdUnitId(units_.rewarded);
  }
  rewarded_->load();
}

void AdvertController::preloadRewardAd() {
  if (admobSupported()) createRewardAd();
}

void AdvertController::showPendingReward() {
  // Empty when rewarded videos are unsupported or creation failed, so the request then passes
  // without a log line.
  if (!rewarded_) return;
  if (rewarded_->isLoaded())
    rewarded_->show();
  else
    log_.line("Not loaded");
}

}  // namespace latchkey
