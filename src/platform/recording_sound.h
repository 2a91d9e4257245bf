#pragma once

#include <string>
#include <vector>

#include "platform/sound_service.h"

namespace latchkey {

// Test double: remembers every play and stopAll call, in order.
class RecordingSound : public SoundService {
 public:
  void play(std::string_view asset) override {
    played_.emplace_back(asset);
    calls_.push_back("play " + std::string(asset));
  }
  void stopAll() override {
    ++stopAlls_;
    calls_.emplace_back("stopAll");
  }

  const std::vector<std::string>& played() const { return played_; }
  int stopAllCalls() const { return stopAlls_; }
  // "play <asset>" and "stopAll" in call order.
  const std::vector<std::string>& calls() const { return calls_; }
  void reset() { *this = RecordingSound(); }

 private:
  std::vector<std::string> played_;
  std::vector<std::string> calls_;
  int stopAlls_ = 0;
};

}  // namespace latchkey
