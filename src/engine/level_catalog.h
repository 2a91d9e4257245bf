#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/level_data.h"
#include "engine/puzzle_host.h"

namespace latchkey {

// One room the game can open: its tables and the puzzles of its close-ups.
struct LevelEntry {
  LevelData data;
  // Made afresh for each level controller, so no puzzle outlives the room that armed it.
  std::function<std::map<int, std::shared_ptr<PuzzleFace>>()> puzzles;
};

// The rooms an executable plays, by level number (1 to 3), and the art folders that go over the
// game's own (a test room's art replaces a game room's level clip).
struct LevelCatalog {
  std::map<int, LevelEntry> levels;
  std::vector<std::filesystem::path> artOverlays;

  const LevelEntry* find(int level) const {
    auto it = levels.find(level);
    return it == levels.end() ? nullptr : &it->second;
  }
};

}  // namespace latchkey
