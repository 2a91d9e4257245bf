/*
 * Maps keep-awake onto SDL's screen saver switch, inverted: on disables it.
 */
#include "platform/sdl/sdl_system.h"

#include <SDL_video.h>

namespace latchkey {

void SdlSystem::keepAwake(bool on) {
  if (on)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

}  // namespace latchkey
