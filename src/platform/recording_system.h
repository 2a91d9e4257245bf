#pragma once

#include "platform/system.h"

namespace latchkey {

// Test double, also what the headless runner uses: remembers the last keep-awake state.
class RecordingSystem : public System {
 public:
  void keepAwake(bool on) override {
    awake_ = on;
    ++keepAwakeCalls_;
  }
  void quit() override { quit_ = true; }
  bool quitRequested() const override { return quit_; }

  bool awake() const { return awake_; }
  int keepAwakeCalls() const { return keepAwakeCalls_; }

 private:
  bool awake_ = false;
  bool quit_ = false;
  int keepAwakeCalls_ = 0;
};

}  // namespace latchkey
