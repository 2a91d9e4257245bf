#include "levels/game_levels.h"

#include "levels/level1.h"
#include "levels/level2.h"
#include "levels/level3.h"

namespace latchkey {

LevelCatalog gameLevels() {
  // A level without an entry opens an empty game screen until its room is finished.
  LevelCatalog levels;
  levels.levels[1] = level1();
  levels.levels[2] = level2();
  levels.levels[3] = level3();
  return levels;
}

}  // namespace latchkey
