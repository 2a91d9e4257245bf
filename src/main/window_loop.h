#pragma once

#include <ostream>

#include "main/game_session.h"
#include "render/sdl_window.h"

namespace latchkey {

// Drains SDL's event queue into the session: pointer input, hardware keys, the lifecycle, full
// screen and closing.
void pumpEvents(GameSession& session, Window& window);

// Runs the session in a window until it quits; returns the process's exit status.
int runWindow(GameSession& session, bool fullscreen, std::ostream& err);

}  // namespace latchkey
