// The game with the test room as level 1: its art goes over the game's, so the shell, the menus
// and the adverts are the real ones around it.
#include "main/run_latchkey.h"
#include "tests/testroom/test_room.h"

int main(int argc, char** argv) {
  latchkey::LevelCatalog levels;
  levels.levels[1] = latchkey::LevelEntry{latchkey::testroom::testRoom(), {}};
  levels.artOverlays.push_back(LATCHKEY_TESTROOM_ART);
  return latchkey::runLatchkey(argc, argv, levels);
}
