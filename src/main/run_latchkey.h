#pragma once

#include "engine/level_catalog.h"

namespace latchkey {

// The whole program: its command line, then the game in a window, headless under a script, or
// the art check, with `levels` as the rooms it plays. The game and the test rooms' executables
// differ only in what they pass here.
int runLatchkey(int argc, char** argv, const LevelCatalog& levels);

// The exit status when another game already plays on the same data folder.
inline constexpr int kExitAlreadyRunning = 3;

}  // namespace latchkey
