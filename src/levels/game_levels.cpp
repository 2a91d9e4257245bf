#include "levels/game_levels.h"

namespace latchkey {

LevelCatalog gameLevels() {
  // The rooms join here one by one as their tables and art are finished; a level without an
  // entry opens an empty game screen.
  return LevelCatalog{};
}

}  // namespace latchkey
