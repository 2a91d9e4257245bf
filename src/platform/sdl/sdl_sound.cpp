/*
 * Plays WAV files through SDL_mixer. play() opens the device if nobody has yet, fetches the sound
 * through chunk(), which loads each name once, and hands it to a free channel. While open_ is
 * false no mixer playback is attempted.
 */
#include "platform/sdl/sdl_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/plain_name.h"

namespace latchkey {
namespace {

constexpr int kChannels = 16;  // enough for clicks on top of clicks

}  // namespace

void SdlSound::ChunkFree::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

SdlSound::SdlSound(std::filesystem::path assetDir, DebugLog& log)
    : soundDir_(std::move(assetDir) / "sounds"), log_(log) {}

void SdlSound::openDevice() {
  if (tried_) return;
  // Set before the attempt, so a failure is final too and is logged only once.
  tried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_.warn(std::string("sound: no audio (") + SDL_GetError() + "); sounds are silent");
    return;
  }
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log_.warn(std::string("sound: cannot open the audio device (") + Mix_GetError() +
              "); sounds are silent");
    // Undoes the init above here, since the destructor returns early when open_ is false.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(kChannels);
  open_ = true;
}

SdlSound::~SdlSound() {
  if (!open_) return;
  // Channels may still be playing the chunks about to be freed, so they stop first.
  Mix_HaltChannel(-1);
  chunks_.clear();  // chunks must be freed while the mixer is still open
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlSound::chunk(std::string_view asset) {
  if (auto it = chunks_.find(asset); it != chunks_.end()) return it->second.get();
  Chunk loaded;
  // The check comes before the path is built: "../x" is refused and never reaches the file system.
  if (!isPlainName(asset)) {
    log_.warn("sound: " + quotedForLog(asset) + " is not a sound asset name; it stays silent");
  } else {
    std::filesystem::path file = soundDir_ / (std::string(asset) + ".wav");
    loaded.reset(Mix_LoadWAV(file.c_str()));
    if (!loaded)
      log_.warn("sound: cannot load " + file.string() + " (" + Mix_GetError() +
                "); it stays silent");
  }
  // Stored even when null, which is how a failure is remembered.
  return chunks_.emplace(std::string(asset), std::move(loaded)).first->second.get();
}

void SdlSound::play(std::string_view asset) {
  openDevice();
  if (!open_) return;
  if (Mix_Chunk* c = chunk(asset)) {
    // With every channel busy the newest click is dropped rather than cutting one short.
    Mix_PlayChannel(-1, c, 0);
  }
}

void SdlSound::stopAll() {
  if (open_) Mix_HaltChannel(-1);
}

}  // namespace latchkey
