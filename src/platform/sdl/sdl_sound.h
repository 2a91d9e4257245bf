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
// broken file is logged once and that sound stays silent. The device is opened by openDevice(),
// or by the first sound: opening it can take a tenth of a second (more where it fails), which
// the window spends after its first frame is on screen rather than before.
class SdlSound : public SoundService {
 public:
  SdlSound(std::filesystem::path assetDir, DebugLog& log);
  ~SdlSound() override;
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  void play(std::string_view asset) override;
  void stopAll() override;
  // Opens the audio device, once; later calls do nothing.
  void openDevice();
  // Whether an audio device is open (opening it first).
  bool audible() {
    openDevice();
    return open_;
  }

 private:
  struct ChunkFree {
    void operator()(Mix_Chunk* chunk) const;
  };
  using Chunk = std::unique_ptr<Mix_Chunk, ChunkFree>;

  Mix_Chunk* chunk(std::string_view asset);

  std::filesystem::path soundDir_;
  DebugLog& log_;
  bool tried_ = false;
  bool open_ = false;
  // A null entry is a sound that failed to load; it is not tried (or logged) again.
  std::map<std::string, Chunk, std::less<>> chunks_;
};

}  // namespace latchkey
