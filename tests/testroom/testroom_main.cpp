// The game with the test room as level 1 and the puzzle room as level 2: its art goes over the
// game's, so the shell, the menus and the adverts are the real ones around it.
#include "main/run_latchkey.h"
#include "tests/testroom/puzzle_room.h"
#include "tests/testroom/test_room.h"

int main(int argc, char** argv) {
  latchkey::LevelCatalog levels;
  levels.levels[1] = latchkey::LevelEntry{latchkey::testroom::testRoom(), {}};
  levels.levels[2] = latchkey::testroom::puzzleRoom();
  levels.artOverlays.push_back(LATCHKEY_TESTROOM_ART);
  return latchkey::runLatchkey(argc, argv, levels);
}
