#include "app/save_notice.h"

namespace latchkey {
namespace {

// How long the strip stays while the app is active: long enough to read twice.
constexpr Millis kShownFor = 8000;

}  // namespace

std::string saveFaultText(SaveFault fault) {
  switch (fault) {
    case SaveFault::DiskFull:
      return "Progress can't be saved: the disk is full";
    case SaveFault::ReadOnly:
      return "Progress can't be saved: the disk is read-only";
    default:
      return "Progress can't be saved: the save folder can't be written";
  }
}

ExitWords exitWords(SaveFault last) {
  if (last == SaveFault::None) return {"Your room is saved.", "Come back any time to carry on."};
  std::string text = saveFaultText(last);
  std::size_t colon = text.find(": ");
  return {text.substr(0, colon + 1), text.substr(colon + 2)};
}

SaveNotice::SaveNotice(ClipRef root, Scheduler& clock, DebugLog& log, OwnerToken owner,
                       std::function<bool()> inactive)
    : root_(root), clock_(clock), log_(log), owner_(owner), inactive_(std::move(inactive)) {}

void SaveNotice::hide() {
  ClipRef strip = root_.find("saveNotice");
  strip.setVisible(false);
  strip.setPointerEnabled(false);  // it never takes a tap meant for the game below
}

void SaveNotice::saved(SaveFault fault) {
  last_ = fault;
  if (fault == SaveFault::None) {
    told_ = false;
    return;
  }
  if (told_) return;
  told_ = true;
  std::string text = saveFaultText(fault);
  log_.warn(text);
  ClipRef strip = root_.find("saveNotice");
  strip.find("noticeTxt").setText(text);
  strip.raiseToTop();
  strip.setVisible(true);
  hideLater(++shown_);
}

void SaveNotice::hideLater(int shown) {
  clock_.after(kShownFor, owner_, [this, shown] {
    if (shown != shown_) return;
    // Not seen while the app was in the background: it stays for another while.
    if (inactive_()) return hideLater(shown);
    root_.find("saveNotice").setVisible(false);
  });
}

}  // namespace latchkey
