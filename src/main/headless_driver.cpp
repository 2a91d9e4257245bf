/*
 * Answers a script's questions and passes on its events where more than a plain call to the
 * session is needed. Keys and the lifecycle are emitted as application events, and room queries go
 * through the session's room(). A question that cannot be answered gives nullopt, which keeps it
 * apart from an answer of false or empty.
 */
#include "main/headless_driver.h"

#include <algorithm>
#include <vector>

#include "platform/link_service.h"
#include "platform/plain_name.h"

namespace latchkey {

// Words other than "back" and "menu" are sent as Search, so the word has to be checked before it
// gets here.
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

bool HeadlessDriver::openedPage(std::string_view page) const {
  const std::filesystem::path want(page);
  for (const std::string& url : links_.opened()) {
    auto file = fileOfUrl(url);
    if (!file || !isOpenableUrl(url, s_.pagesDir())) continue;
    // The last components of the file's path are the page's.
    auto f = std::vector<std::filesystem::path>(file->begin(), file->end());
    // Whole components are compared from the end: "a/help.html" matches a file
    // ".../hints/a/help.html", while "elp.html" does not.
    auto w = std::vector<std::filesystem::path>(want.begin(), want.end());
    if (w.size() <= f.size() && std::equal(w.rbegin(), w.rend(), f.rbegin())) return true;
  }
  return false;
}

void HeadlessDriver::lifecycle(bool active) {
  if (active)
    s_.events().emitActivate();
  else
    s_.events().emitDeactivate();
}

void HeadlessDriver::network(bool on) {
  // Does nothing when the platform runs on a network that cannot be forced.
  if (ForcedNetwork* n = s_.platform().forcedNetwork) n->set(on);
}

std::optional<std::size_t> HeadlessDriver::storeSize(std::string_view name) {
  if (!isPlainName(name)) return std::nullopt;
  return s_.platform().stores->open(name).size();
}

// "rewarded" and "video" ask about the same advert.
std::optional<bool> HeadlessDriver::adShown(std::string_view kind) const {
  HouseAdNetwork& ads = s_.ads();
  if (kind == "banner") return ads.bannerShown();
  if (kind == "interstitial") return ads.interstitialShown();
  if (kind == "rewarded" || kind == "video") return ads.rewardedShown();
  return std::nullopt;
}

}  // namespace latchkey
