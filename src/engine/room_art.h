#pragma once

#include <string>
#include <vector>

#include "art/requirements.h"
#include "engine/level_data.h"

namespace latchkey {

// The symbol that holds level n's clip in the game screen.
std::string levelClipSymbol(int level);

// Every name the engine binds in a room's level clip, from the room's tables: the pages and
// scenes, the panel, the inner window, each close-up's looks, inner labels, items and targets.
std::vector<ArtRequirement> roomArtRequirements(const LevelData& level);

}  // namespace latchkey
