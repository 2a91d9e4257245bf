#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ad_network.h"

namespace latchkey {

class FakeBannerView;
template <class Base>
class FakeFullScreenAdvert;
using FakeInterstitial = FakeFullScreenAdvert<Interstitial>;
using FakeRewardedVideo = FakeFullScreenAdvert<RewardedVideo>;

// What the fake network and its adverts share: the call log, and the newest live advert of each
// kind (each advert clears its entry when destroyed, so the log outlives the network).
struct FakeAdRecord {
  std::vector<std::string> calls;
  FakeBannerView* banner = nullptr;
  FakeInterstitial* interstitial = nullptr;
  FakeRewardedVideo* rewardedVideo = nullptr;
};

// Test double: everything is supported until told otherwise; every action the app takes is
// logged ("setup AdMob", "banner.create", "interstitial.load", "interstitial.destroy", …); a test
// fires each event itself, on its own (the game's) thread.
class FakeAdNetwork : public AdNetwork {
 public:
  FakeAdNetwork() : record_(std::make_shared<FakeAdRecord>()) {}

  void setSupported(bool on) { supported_ = on; }
  void setPlatformSupported(bool on) { platformSupported_ = on; }
  void setInterstitialsSupported(bool on) { interstitials_ = on; }
  void setRewardedVideosSupported(bool on) { rewarded_ = on; }
  void setBannerCreationFails(bool on) { bannerFails_ = on; }

  bool isSupported() const override { return supported_; }
  bool isPlatformSupported(AdPlatform) const override { return platformSupported_; }
  void setup(AdPlatform platform) override;
  void initialise() override { log("initialise"); }
  std::unique_ptr<BannerView> createBannerView() override;
  bool interstitialsSupported() const override { return interstitials_; }
  std::unique_ptr<Interstitial> createInterstitial() override;
  bool rewardedVideosSupported() const override { return rewarded_; }
  std::unique_ptr<RewardedVideo> createRewardedVideo() override;

  using AdNetwork::fireInitialised;

  // The newest advert of each kind while it lives, else null.
  FakeBannerView* banner() const { return record_->banner; }
  FakeInterstitial* interstitial() const { return record_->interstitial; }
  FakeRewardedVideo* rewardedVideo() const { return record_->rewardedVideo; }

  const std::vector<std::string>& calls() const { return record_->calls; }
  int count(std::string_view call) const;
  void clearCalls() { record_->calls.clear(); }

 private:
  void log(std::string call) { record_->calls.push_back(std::move(call)); }

  std::shared_ptr<FakeAdRecord> record_;
  bool supported_ = true;
  bool platformSupported_ = true;
  bool interstitials_ = true;
  bool rewarded_ = true;
  bool bannerFails_ = false;
};

class FakeBannerView : public BannerView {
 public:
  explicit FakeBannerView(std::shared_ptr<FakeAdRecord> record);
  ~FakeBannerView() override;
  FakeBannerView(const FakeBannerView&) = delete;
  FakeBannerView& operator=(const FakeBannerView&) = delete;

  void setAdUnitId(std::string id) override;
  void setAdSize(BannerSize size) override;
  void setPosition(HorizontalAlign h, VerticalAlign v) override;
  void load() override;
  void show() override;

  using BannerView::fireError;
  using BannerView::fireLoaded;

  const std::string& adUnitId() const { return adUnitId_; }
  BannerSize adSize() const { return size_; }
  HorizontalAlign horizontal() const { return h_; }
  VerticalAlign vertical() const { return v_; }
  int loads() const { return loads_; }
  bool shown() const { return shown_; }

 private:
  std::shared_ptr<FakeAdRecord> record_;
  std::string adUnitId_;
  BannerSize size_ = BannerSize::Standard;
  HorizontalAlign h_ = HorizontalAlign::Left;
  VerticalAlign v_ = VerticalAlign::Top;
  int loads_ = 0;
  bool shown_ = false;
};

// A full-screen advert of either kind: it logs "<kind>.create", ".load", ".show" and ".destroy"
// and is the record's live advert of its kind until it goes. It shows once; it needs a new load
// to show again.
template <class Base>
class FakeFullScreenAdvert : public Base {
 public:
  FakeFullScreenAdvert(std::shared_ptr<FakeAdRecord> record, std::string kind,
                       FakeFullScreenAdvert* FakeAdRecord::*slot)
      : record_(std::move(record)), kind_(std::move(kind)), slot_(slot) {
    (*record_).*slot_ = this;
    log("create");
  }
  ~FakeFullScreenAdvert() override {
    if ((*record_).*slot_ == this) (*record_).*slot_ = nullptr;
    log("destroy");
  }
  FakeFullScreenAdvert(const FakeFullScreenAdvert&) = delete;
  FakeFullScreenAdvert& operator=(const FakeFullScreenAdvert&) = delete;

  void setAdUnitId(std::string id) override {
    log("setAdUnitId " + id);
    adUnitId_ = std::move(id);
  }
  void load() override {
    ++loads_;
    log("load");
  }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    ++shows_;
    loaded_ = false;
    log("show");
  }

  // Loaded and error also set what isLoaded() answers.
  void fireLoaded() {
    loaded_ = true;
    Base::fireLoaded();
  }
  void fireError(AdErrorCode code) {
    loaded_ = false;
    Base::fireError(code);
  }
  using Base::fireDismissed;
  using Base::fireShown;
  void fireShowFailed(AdErrorCode code) requires std::derived_from<Base, Interstitial> {
    Base::fireShowFailed(code);
  }

  const std::string& adUnitId() const { return adUnitId_; }
  int loads() const { return loads_; }
  int shows() const { return shows_; }

 private:
  void log(const std::string& what) { record_->calls.push_back(kind_ + "." + what); }

  std::shared_ptr<FakeAdRecord> record_;
  std::string kind_;
  FakeFullScreenAdvert* FakeAdRecord::*slot_;
  std::string adUnitId_;
  bool loaded_ = false;
  int loads_ = 0;
  int shows_ = 0;
};

}  // namespace latchkey
