#include "levels/game_levels.h"
#include "main/run_latchkey.h"

int main(int argc, char** argv) {
  const latchkey::LevelCatalog levels = latchkey::gameLevels();
  return latchkey::runLatchkey(argc, argv, levels);
}
