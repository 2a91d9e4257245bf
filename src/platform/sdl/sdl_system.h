#pragma once

#include "platform/system.h"

namespace latchkey {

// The desktop's system switches: keep-awake holds off the screen saver; quit sets a flag the
// window loop reads.
class SdlSystem : public System {
 public:
  void keepAwake(bool on) override;
  void quit() override { quit_ = true; }
  bool quitRequested() const override { return quit_; }

 private:
  bool quit_ = false;
};

}  // namespace latchkey
