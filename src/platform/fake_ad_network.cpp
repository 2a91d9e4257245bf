/*
 * Stands in for the advert network by writing each call to a shared log instead of showing
 * anything. The network and its adverts hold the same record, so an advert can still log its
 * destruction after the network has gone. Creating an advert puts it in the record's slot for its
 * kind, where a test finds it to fire events.
 */
#include "platform/fake_ad_network.h"

#include <algorithm>

namespace latchkey {
namespace {

std::string_view sizeName(BannerSize s) {
  return s == BannerSize::Adaptive ? "adaptive" : "standard";
}

std::string_view alignName(HorizontalAlign h) {
  switch (h) {
    case HorizontalAlign::Left:
      return "left";
    case HorizontalAlign::Centre:
      return "centre";
    case HorizontalAlign::Right:
      return "right";
  }
  return "?";
}

std::string_view alignName(VerticalAlign v) {
  switch (v) {
    case VerticalAlign::Top:
      return "top";
    case VerticalAlign::Middle:
      return "middle";
    case VerticalAlign::Bottom:
      return "bottom";
  }
  return "?";
}

// Clears the slot only if it still names the advert going away: when banner B was created while A
// lived, destroying A leaves B in place.
template <typename T>
void forget(T*& slot, T* self) {
  if (slot == self) slot = nullptr;
}

}  // namespace

void FakeAdNetwork::setup(AdPlatform platform) {
  log(platform == AdPlatform::AdMob ? "setup AdMob" : "setup ?");
}

std::unique_ptr<BannerView> FakeAdNetwork::createBannerView() {
  if (bannerFails_) {
    log("banner.create failed");
    return nullptr;
  }
  return std::make_unique<FakeBannerView>(record_);
}

std::unique_ptr<Interstitial> FakeAdNetwork::createInterstitial() {
  // The member pointer tells the shared template which slot of the record to fill and later clear.
  return std::make_unique<FakeInterstitial>(record_, "interstitial", &FakeAdRecord::interstitial);
}

std::unique_ptr<RewardedVideo> FakeAdNetwork::createRewardedVideo() {
  return std::make_unique<FakeRewardedVideo>(record_, "rewardedVideo",
                                             &FakeAdRecord::rewardedVideo);
}

int FakeAdNetwork::count(std::string_view call) const {
  // Counts whole entries only: "banner.setAdUnitId" does not match "banner.setAdUnitId x".
  return static_cast<int>(std::count(record_->calls.begin(), record_->calls.end(), call));
}

FakeBannerView::FakeBannerView(std::shared_ptr<FakeAdRecord> record) : record_(std::move(record)) {
  record_->banner = this;
  record_->calls.emplace_back("banner.create");
}

FakeBannerView::~FakeBannerView() {
  forget(record_->banner, this);
  record_->calls.emplace_back("banner.destroy");
}

void FakeBannerView::setAdUnitId(std::string id) {
  // Logged first, since the next line moves the text out of id.
  record_->calls.push_back("banner.setAdUnitId " + id);
  adUnitId_ = std::move(id);
}

void FakeBannerView::setAdSize(BannerSize size) {
  size_ = size;
  record_->calls.push_back("banner.setAdSize " + std::string(sizeName(size)));
}

void FakeBannerView::setPosition(HorizontalAlign h, VerticalAlign v) {
  h_ = h;
  v_ = v;
  record_->calls.push_back("banner.setPosition " + std::string(alignName(h)) + " " +
                           std::string(alignName(v)));
}

void FakeBannerView::load() {
  // No event follows by itself; the test calls fireLoaded() or fireError().
  ++loads_;
  record_->calls.emplace_back("banner.load");
}

void FakeBannerView::show() {
  shown_ = true;
  record_->calls.emplace_back("banner.show");
}

}  // namespace latchkey
