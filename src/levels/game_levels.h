#pragma once

#include "engine/level_catalog.h"

namespace latchkey {

// The game's rooms, each from its own table file.
LevelCatalog gameLevels();

}  // namespace latchkey
