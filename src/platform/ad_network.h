#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/listeners.h"
#include "runtime/lifetime.h"

namespace latchkey {

// The advertising extension as the advert controller sees it: support queries, set-up and
// initialisation, and the three kinds of advert. Implementations deliver every event on the game
// thread (through the scheduler, between frames and pointer events), never from inside the call
// that caused it. Destroying an advert object (dropping its unique_ptr) destroys the advert: it
// leaves the screen and none of its events arrive afterwards. Binding the same owner to an event
// again adds nothing.

enum class AdPlatform { AdMob };
enum class BannerSize { Standard, Adaptive };
enum class HorizontalAlign { Left, Centre, Right };
enum class VerticalAlign { Top, Middle, Bottom };
using AdErrorCode = int;

using AdHandler = std::function<void()>;
using AdErrorHandler = std::function<void(AdErrorCode)>;

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void setAdUnitId(std::string id) = 0;
  virtual void setAdSize(BannerSize size) = 0;
  virtual void setPosition(HorizontalAlign h, VerticalAlign v) = 0;
  virtual void load() = 0;
  // May come before the load has finished; the view shows once it has an advert.
  virtual void show() = 0;

  void onLoaded(OwnerToken owner, AdHandler fn) {
    loaded_.add(std::move(owner), {}, std::move(fn));
  }
  void onError(OwnerToken owner, AdErrorHandler fn) {
    error_.add(std::move(owner), {}, std::move(fn));
  }

 protected:
  void fireLoaded() { loaded_.emit(); }
  void fireError(AdErrorCode code) { error_.emit(code); }

 private:
  Listeners<> loaded_;
  Listeners<AdErrorCode> error_;
};

// What the two full-screen adverts share: loading, showing, and their events.
class FullScreenAdvert {
 public:
  virtual ~FullScreenAdvert() = default;
  virtual void setAdUnitId(std::string id) = 0;
  virtual void load() = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;

  void onLoaded(OwnerToken owner, AdHandler fn) {
    loaded_.add(std::move(owner), {}, std::move(fn));
  }
  void onError(OwnerToken owner, AdErrorHandler fn) {
    error_.add(std::move(owner), {}, std::move(fn));
  }
  void onShown(OwnerToken owner, AdHandler fn) { shown_.add(std::move(owner), {}, std::move(fn)); }
  void onDismissed(OwnerToken owner, AdHandler fn) {
    dismissed_.add(std::move(owner), {}, std::move(fn));
  }

 protected:
  void fireLoaded() { loaded_.emit(); }
  void fireError(AdErrorCode code) { error_.emit(code); }
  void fireShown() { shown_.emit(); }
  void fireDismissed() { dismissed_.emit(); }

 private:
  Listeners<> loaded_;
  Listeners<AdErrorCode> error_;
  Listeners<> shown_;
  Listeners<> dismissed_;
};

class Interstitial : public FullScreenAdvert {
 public:
  void onShowFailed(OwnerToken owner, AdErrorHandler fn) {
    showFailed_.add(std::move(owner), {}, std::move(fn));
  }

 protected:
  void fireShowFailed(AdErrorCode code) { showFailed_.emit(code); }

 private:
  Listeners<AdErrorCode> showFailed_;
};

// A rewarded video has no show-failed event, and no reward event: the game never learns whether
// it was watched to the end.
class RewardedVideo : public FullScreenAdvert {};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  // Whether the extension works on this device at all.
  virtual bool isSupported() const = 0;
  virtual bool isPlatformSupported(AdPlatform platform) const = 0;
  virtual void setup(AdPlatform platform) = 0;
  // Starts initialisation; the initialised event follows once the network is ready.
  virtual void initialise() = 0;
  void onInitialised(OwnerToken owner, AdHandler fn) {
    initialised_.add(std::move(owner), {}, std::move(fn));
  }

  // May yield none.
  virtual std::unique_ptr<BannerView> createBannerView() = 0;
  virtual bool interstitialsSupported() const = 0;
  virtual std::unique_ptr<Interstitial> createInterstitial() = 0;
  virtual bool rewardedVideosSupported() const = 0;
  virtual std::unique_ptr<RewardedVideo> createRewardedVideo() = 0;

 protected:
  void fireInitialised() { initialised_.emit(); }

 private:
  Listeners<> initialised_;
};

}  // namespace latchkey
