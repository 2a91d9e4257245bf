#pragma once

#include <functional>
#include <string>

#include "platform/local_store.h"
#include "runtime/clip_ref.h"
#include "runtime/debug_log.h"
#include "runtime/lifetime.h"
#include "runtime/scheduler.h"

namespace latchkey {

// The words that tell the player why progress is not being kept.
std::string saveFaultText(SaveFault fault);

// The exit dialog's two lines under its title, true to how the last save went: after a failure,
// the strip's own words, split at their colon so they keep the dialog's two lines.
struct ExitWords {
  std::string line, note;
};
ExitWords exitWords(SaveFault last);

// Tells the player once that saving fails: the strip `saveNotice` over the screen shows the words
// (its text field `noticeTxt`) for a while of active play, and the same line goes to the debug
// log as a warning (standard error). A save that works in between makes the next failure tell
// again. The game plays on either way, keeping the old record on disk.
class SaveNotice {
 public:
  // `inactive` says whether the app is in the background, where the player cannot see the strip.
  SaveNotice(ClipRef root, Scheduler& clock, DebugLog& log, OwnerToken owner,
             std::function<bool()> inactive);

  void hide();                  // at start-up: the art shows the strip
  void saved(SaveFault fault);  // SaveFault::None: the save worked
  SaveFault last() const { return last_; }

 private:
  void hideLater(int shown);

  ClipRef root_;
  Scheduler& clock_;
  DebugLog& log_;
  OwnerToken owner_;
  std::function<bool()> inactive_;
  SaveFault last_ = SaveFault::None;
  bool told_ = false;
  int shown_ = 0;  // counts the showings, so an old hiding delay leaves a newer showing alone
};

}  // namespace latchkey
