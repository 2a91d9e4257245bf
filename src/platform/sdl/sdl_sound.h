#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sound_service.h"
#include "runtime/debug_log.h"

struct Mix_Chunk;

namespace latchkey {

// The desktop's sounds through SDL2_mixer: `<assetDir>/sounds/<asset>.wav`, loaded on first play
// and kept. Without an audio device (a CI machine) it logs one line and stays silent; a missing or
// broken file is logged once and that sound stays silent.
class SdlSound : public SoundService {
 public:
  SdlSound(std::filesystem::path assetDir, DebugLog& log);
  ~SdlSound() override;
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  void play(std::string_view asset) override;
  void stopAll() override;
  // Whether an audio device is open.
  bool audible() const { return open_; }

 private:
  struct ChunkFree {
    void operator()(Mix_Chunk* chunk) const;
  };
  using Chunk = std::unique_ptr<Mix_Chunk, ChunkFree>;

  Mix_Chunk* chunk(std::string_view asset);

  std::filesystem::path soundDir_;
  DebugLog& log_;
  bool open_ = false;
  // A null entry is a sound that failed to load; it is not tried (or logged) again.
  std::map<std::string, Chunk, std::less<>> chunks_;
};

}  // namespace latchkey
