#pragma once

#include "engine/level_data.h"

namespace latchkey::testroom {

// A room of three scenes that exercises every close-up pattern the engine offers, the five
// inner-window patterns, a set target, a two-use item, enough items to page the panel, and a door.
LevelData testRoom();

}  // namespace latchkey::testroom
