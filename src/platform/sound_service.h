#pragma once

#include <string_view>

namespace latchkey {

// Plays sound assets by name ("Button"). Plays overlap; a sound that cannot be played is silent.
class SoundService {
 public:
  virtual ~SoundService() = default;
  virtual void play(std::string_view asset) = 0;
  virtual void stopAll() = 0;
};

}  // namespace latchkey
