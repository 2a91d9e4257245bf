#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ad_network.h"
#include "runtime/geometry.h"
#include "runtime/scheduler.h"

namespace latchkey {

// How the offline house-ad network behaves: `--ads demo` (everything loads after a short
// latency), `--ads fail` (loads fail with the network's "no fill" code) and `--ads off` (no
// advertising support at all).
struct HouseAdSettings {
  bool supported = true;
  Millis initLatency = 50;
  Millis bannerLatency = 400;
  Millis interstitialLatency = 900;
  Millis rewardedLatency = 1200;
  bool failLoads = false;
  bool failShows = false;
  int rewardSeconds = 5;

  static std::optional<HouseAdSettings> forMode(std::string_view mode);
};

// What the house adverts show right now, for the painter and for scripts.
struct HouseAdScreen {
  struct Banner {
    const void* id;
    bool shown;
    bool loaded;
  };
  std::vector<Banner> banners;  // live banner views, oldest first
  enum class FullScreen { None, Interstitial, Rewarded } fullScreen = FullScreen::None;
  Millis rewardedSince = 0;  // when the rewarded video went on screen
  int rewardSeconds = 5;
  int creative = 0;            // which house advert to show, turns on every showing
  std::uint64_t revision = 1;  // moves whenever anything above changes
};

// The desktop's advertising network: house adverts for the game itself, drawn above the stage,
// with set latencies and failures. Every event arrives later on the game thread through the
// scheduler, never from inside the call that caused it.
class HouseAdNetwork : public AdNetwork {
 public:
  static constexpr Rect kBannerRect{240, 430, 320, 50};
  // The close button of a full-screen advert, top right.
  static constexpr Rect kCloseRect{736, 16, 48, 48};

  HouseAdNetwork(Scheduler& clock, HouseAdSettings settings);
  ~HouseAdNetwork() override;

  bool isSupported() const override { return settings_.supported; }
  bool isPlatformSupported(AdPlatform) const override { return settings_.supported; }
  void setup(AdPlatform) override {}
  void initialise() override;
  std::unique_ptr<BannerView> createBannerView() override;
  bool interstitialsSupported() const override { return settings_.supported; }
  std::unique_ptr<Interstitial> createInterstitial() override;
  bool rewardedVideosSupported() const override { return settings_.supported; }
  std::unique_ptr<RewardedVideo> createRewardedVideo() override;

  const HouseAdScreen& screen() const { return *screen_; }
  Scheduler& clock() const { return clock_; }
  bool bannerShown() const;
  bool interstitialShown() const {
    return screen_->fullScreen == HouseAdScreen::FullScreen::Interstitial;
  }
  bool rewardedShown() const { return screen_->fullScreen == HouseAdScreen::FullScreen::Rewarded; }
  // Seconds left on the rewarded video's countdown (0 when it has run out or none is shown).
  int rewardSecondsLeft() const;

  // A full-screen advert takes every pointer event; the banner takes those on its strip.
  bool takesPointer(Point stagePoint) const;
  // A tap on the close button of a full-screen advert dismisses it.
  void pointerDown(Point stagePoint);
  void pointerUp(Point stagePoint);
  // Dismisses the full-screen advert on screen, as its close button would; false when none is.
  bool closeFullScreen();

  // The full-screen advert currently shown registers how to dismiss itself.
  struct Dismissible {
    virtual void dismiss() = 0;
    virtual ~Dismissible() = default;
  };

 private:
  Scheduler& clock_;
  HouseAdSettings settings_;
  std::shared_ptr<HouseAdScreen> screen_;
  std::shared_ptr<Dismissible*> onScreen_;  // the shown full-screen advert, or null
  Lifetime life_;
  bool pressedClose_ = false;
};

}  // namespace latchkey
