#pragma once

#include <ostream>

#include "main/game_session.h"
#include "render/sdl_window.h"

namespace latchkey {

// Drains SDL's event queue into the session: pointer input, hardware keys, the lifecycle, full
// screen and closing.
void pumpEvents(GameSession& session, Window& window);

// Runs the session in a window until it quits, or (for measurements) until `frames` frames have
// been put on screen when it is above 0; returns the process's exit status.
// With `frameStats`, writes there at the end how many frames were shown and how long the
// longest took (from waking up to the frame on screen).
int runWindow(GameSession& session, bool fullscreen, std::ostream& err, int frames = 0,
              std::ostream* frameStats = nullptr);

}  // namespace latchkey
