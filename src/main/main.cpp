/*
 * Runs the program with the game's own levels, which live until it returns.
 */
#include "levels/game_levels.h"
#include "main/run_latchkey.h"
#include "render/large_buffers.h"

int main(int argc, char** argv) {
  latchkey::keepLargeBuffersInHeap();
  const latchkey::LevelCatalog levels = latchkey::gameLevels();
  return latchkey::runLatchkey(argc, argv, levels);
}
