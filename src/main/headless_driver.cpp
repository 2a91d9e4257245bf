#include "main/headless_driver.h"

#include "platform/plain_name.h"

namespace latchkey {

void HeadlessDriver::key(std::string_view which) {
  s_.events().emitKey(which == "back"   ? HardwareKey::Back
                      : which == "menu" ? HardwareKey::Menu
                                        : HardwareKey::Search);
}

std::optional<std::string> HeadlessDriver::caption() {
  Room* r = s_.room();
  if (!r) return std::nullopt;
  return r->caption();
}

std::optional<std::vector<Outline>> HeadlessDriver::outlines() {
  Room* r = s_.room();
  if (!r) return std::nullopt;
  return r->outlines();
}

void HeadlessDriver::lifecycle(bool active) {
  if (active)
    s_.events().emitActivate();
  else
    s_.events().emitDeactivate();
}

void HeadlessDriver::network(bool on) {
  if (ForcedNetwork* n = s_.platform().forcedNetwork) n->set(on);
}

std::optional<std::size_t> HeadlessDriver::storeSize(std::string_view name) {
  if (!isPlainName(name)) return std::nullopt;
  return s_.platform().stores->open(name).size();
}

std::optional<bool> HeadlessDriver::adShown(std::string_view kind) const {
  HouseAdNetwork& ads = s_.ads();
  if (kind == "banner") return ads.bannerShown();
  if (kind == "interstitial") return ads.interstitialShown();
  if (kind == "rewarded" || kind == "video") return ads.rewardedShown();
  return std::nullopt;
}

}  // namespace latchkey
