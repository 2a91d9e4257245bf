/*
 * Simulates an advertising network offline: loads succeed or fail after set delays, and what is
 * visible sits in one screen record shared by the network and its views. Views change that record
 * and bump its revision. Full-screen adverts also share a single slot naming the one on display,
 * through which the network's close handling dismisses it. Callbacks are bound to the lifetime
 * token of the view or network that queued them. The scheduler is held by reference, so it must
 * outlive both.
 */
#include "platform/house_ads/house_ad_network.h"

#include <algorithm>
#include <string>

namespace latchkey {
namespace {

constexpr AdErrorCode kNoFill = 3;
constexpr AdErrorCode kNotReady = 1;

void touch(HouseAdScreen& s) { ++s.revision; }

class HouseBanner : public BannerView {
 public:
  HouseBanner(Scheduler& clock, const HouseAdSettings& settings,
              std::shared_ptr<HouseAdScreen> screen)
      : clock_(clock), settings_(settings), screen_(std::move(screen)) {
    screen_->banners.push_back({this, false, false});
    touch(*screen_);
  }
  ~HouseBanner() override {
    auto& b = screen_->banners;
    std::erase_if(b, [this](const HouseAdScreen::Banner& e) { return e.id == this; });
    touch(*screen_);
  }
  void setAdUnitId(std::string) override {}
  void setAdSize(BannerSize) override {}
  void setPosition(HorizontalAlign, VerticalAlign) override {}
  void load() override {
    clock_.after(settings_.bannerLatency, life_.token(), [this] {
      if (settings_.failLoads) {
        fireError(kNoFill);
        return;
      }
      entry().loaded = true;
      touch(*screen_);
      fireLoaded();
    });
  }
  void show() override {
    entry().shown = true;
    touch(*screen_);
  }

 private:
  // Looks the entry up afresh each time: banners being created or destroyed can move the vector's
  // elements, so a kept reference could dangle.
  HouseAdScreen::Banner& entry() {
    for (auto& e : screen_->banners)
      if (e.id == this) return e;
    return screen_->banners.front();  // never reached: the entry lives as long as the view
  }
  Scheduler& clock_;
  HouseAdSettings settings_;
  std::shared_ptr<HouseAdScreen> screen_;
  Lifetime life_;
};

// What interstitials and rewarded videos share: loading, showing once, being dismissed.
template <class Base>
class HouseFullScreen : public Base, public HouseAdNetwork::Dismissible {
 public:
  HouseFullScreen(Scheduler& clock, const HouseAdSettings& settings,
                  std::shared_ptr<HouseAdScreen> screen,
                  std::shared_ptr<HouseAdNetwork::Dismissible*> onScreen, Millis latency,
                  HouseAdScreen::FullScreen kind)
      : clock_(clock),
        settings_(settings),
        screen_(std::move(screen)),
        onScreen_(std::move(onScreen)),
        latency_(latency),
        kind_(kind) {}
  ~HouseFullScreen() override {
    // An advert destroyed while on display must empty the shared slot, or the network would later
    // call dismiss() through a dangling pointer.
    if (*onScreen_ == this) leaveScreen();
  }
  void setAdUnitId(std::string) override {}
  void load() override {
    clock_.after(latency_, life_.token(), [this] {
      if (settings_.failLoads) {
        loaded_ = false;
        // The this-> is required: fireError comes from the template parameter's class, where an
        // unqualified name would not be looked up.
        this->fireError(kNoFill);
        return;
      }
      loaded_ = true;
      this->fireLoaded();
    });
  }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    // A refused show leaves loaded_ as it was, so an advert blocked by another one on display can
    // still be shown later without a new load.
    if (!loaded_ || settings_.failShows || *onScreen_) {
      clock_.after(0, life_.token(), [this] { showFailed(kNotReady); });
      return;
    }
    loaded_ = false;  // an advert shows once
    *onScreen_ = this;
    screen_->fullScreen = kind_;
    screen_->rewardedSince = clock_.now();
    screen_->rewardSeconds = settings_.rewardSeconds;
    ++screen_->creative;
    touch(*screen_);
    clock_.after(0, life_.token(), [this] { this->fireShown(); });
  }
  // Frees the slot at once and reports later, so another advert may already be on display when the
  // dismissed handler runs.
  void dismiss() override {
    leaveScreen();
    clock_.after(0, life_.token(), [this] { this->fireDismissed(); });
  }

 protected:
  virtual void showFailed(AdErrorCode) {}

 private:
  void leaveScreen() {
    *onScreen_ = nullptr;
    screen_->fullScreen = HouseAdScreen::FullScreen::None;
    touch(*screen_);
  }
  Scheduler& clock_;
  HouseAdSettings settings_;
  std::shared_ptr<HouseAdScreen> screen_;
  std::shared_ptr<HouseAdNetwork::Dismissible*> onScreen_;
  Millis latency_;
  HouseAdScreen::FullScreen kind_;
  bool loaded_ = false;
  Lifetime life_;
};

class HouseInterstitial : public HouseFullScreen<Interstitial> {
 public:
  using HouseFullScreen::HouseFullScreen;

 protected:
  void showFailed(AdErrorCode code) override { fireShowFailed(code); }
};

// A rewarded video has no show-failed event; a refused show stays silent.
using HouseRewarded = HouseFullScreen<RewardedVideo>;

}  // namespace

// No mode sets failShows. An unknown word gives nullopt instead of falling back to demo, which
// lets the caller tell the two apart.
std::optional<HouseAdSettings> HouseAdSettings::forMode(std::string_view mode) {
  HouseAdSettings s;
  if (mode == "demo") return s;
  if (mode == "off") {
    s.supported = false;
    return s;
  }
  if (mode == "fail") {
    s.failLoads = true;
    return s;
  }
  return std::nullopt;
}

// The slot is a shared pointer to a raw, non-owning pointer: network and views see the same value,
// and the slot itself stays valid for a view that outlives the network.
HouseAdNetwork::HouseAdNetwork(Scheduler& clock, HouseAdSettings settings)
    : clock_(clock),
      settings_(settings),
      screen_(std::make_shared<HouseAdScreen>()),
      onScreen_(std::make_shared<Dismissible*>(nullptr)) {
  screen_->rewardSeconds = settings.rewardSeconds;
}

HouseAdNetwork::~HouseAdNetwork() = default;

void HouseAdNetwork::initialise() {
  clock_.after(settings_.initLatency, life_.token(), [this] { fireInitialised(); });
}

std::unique_ptr<BannerView> HouseAdNetwork::createBannerView() {
  return std::make_unique<HouseBanner>(clock_, settings_, screen_);
}

std::unique_ptr<Interstitial> HouseAdNetwork::createInterstitial() {
  return std::make_unique<HouseInterstitial>(clock_, settings_, screen_, onScreen_,
                                             settings_.interstitialLatency,
                                             HouseAdScreen::FullScreen::Interstitial);
}

std::unique_ptr<RewardedVideo> HouseAdNetwork::createRewardedVideo() {
  return std::make_unique<HouseRewarded>(clock_, settings_, screen_, onScreen_,
                                         settings_.rewardedLatency,
                                         HouseAdScreen::FullScreen::Rewarded);
}

bool HouseAdNetwork::bannerShown() const {
  // Both flags must be set on the same view, so load() and show() may come in either order.
  return std::any_of(screen_->banners.begin(), screen_->banners.end(),
                     [](const HouseAdScreen::Banner& b) { return b.shown && b.loaded; });
}

int HouseAdNetwork::rewardSecondsLeft() const {
  if (!rewardedShown()) return 0;
  // Rounds up, so the count reaches 0 only once the time is over: with 5 seconds set, 1 ms in
  // leaves 4999 and gives 5, 4000 ms in gives 1, and 5000 ms in gives 0.
  Millis left = screen_->rewardSeconds * 1000 - (clock_.now() - screen_->rewardedSince);
  return left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
}

bool HouseAdNetwork::takesPointer(Point p) const {
  if (screen_->fullScreen != HouseAdScreen::FullScreen::None) return true;
  return bannerShown() && kBannerRect.contains(p);
}

void HouseAdNetwork::pointerDown(Point p) { pressedClose_ = *onScreen_ && kCloseRect.contains(p); }

void HouseAdNetwork::pointerUp(Point p) {
  // Press and release must both land on the button. The flag is cleared on every release, so one
  // press closes at most one advert.
  bool close = pressedClose_ && kCloseRect.contains(p);
  pressedClose_ = false;
  if (close) closeFullScreen();
}

bool HouseAdNetwork::closeFullScreen() {
  if (!*onScreen_) return false;
  (*onScreen_)->dismiss();
  return true;
}

}  // namespace latchkey
