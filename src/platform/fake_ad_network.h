#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ad_network.h"

namespace latchkey {

class FakeBannerView;
class FakeInterstitial;
class FakeRewardedVideo;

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

class FakeInterstitial : public Interstitial {
 public:
  explicit FakeInterstitial(std::shared_ptr<FakeAdRecord> record);
  ~FakeInterstitial() override;
  FakeInterstitial(const FakeInterstitial&) = delete;
  FakeInterstitial& operator=(const FakeInterstitial&) = delete;

  void setAdUnitId(std::string id) override;
  void load() override;
  bool isLoaded() const override { return loaded_; }
  // An interstitial shows once; it needs a new load to show again.
  void show() override;

  // Loaded and error also set what isLoaded() answers.
  void fireLoaded();
  void fireError(AdErrorCode code);
  using Interstitial::fireDismissed;
  using Interstitial::fireShowFailed;
  using Interstitial::fireShown;

  const std::string& adUnitId() const { return adUnitId_; }
  int loads() const { return loads_; }
  int shows() const { return shows_; }

 private:
  std::shared_ptr<FakeAdRecord> record_;
  std::string adUnitId_;
  bool loaded_ = false;
  int loads_ = 0;
  int shows_ = 0;
};

class FakeRewardedVideo : public RewardedVideo {
 public:
  explicit FakeRewardedVideo(std::shared_ptr<FakeAdRecord> record);
  ~FakeRewardedVideo() override;
  FakeRewardedVideo(const FakeRewardedVideo&) = delete;
  FakeRewardedVideo& operator=(const FakeRewardedVideo&) = delete;

  void setAdUnitId(std::string id) override;
  void load() override;
  bool isLoaded() const override { return loaded_; }
  void show() override;

  void fireLoaded();
  void fireError(AdErrorCode code);
  using RewardedVideo::fireDismissed;
  using RewardedVideo::fireShown;

  const std::string& adUnitId() const { return adUnitId_; }
  int loads() const { return loads_; }
  int shows() const { return shows_; }

 private:
  std::shared_ptr<FakeAdRecord> record_;
  std::string adUnitId_;
  bool loaded_ = false;
  int loads_ = 0;
  int shows_ = 0;
};

}  // namespace latchkey
