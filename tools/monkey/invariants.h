#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/common/game_run.h"

namespace latchkey::tools {

// What must hold after every event of a monkey run, whatever the events were. A fault names its
// kind first ("lock", "popup", "inventory", "flag", "record"), so that a shorter script can be
// told to fail the same way.
class Invariants {
 public:
  // A new session (a new episode, or a restart): nothing of the last one is compared.
  void restart();
  // Checks the game after an event; `online` is the network state the monkey set.
  std::optional<std::string> check(GameRun& run, bool online);

 private:
  std::optional<std::string> checkLock(GameRun& run);
  std::optional<std::string> checkRoom(GameRun& run, bool online);

  double lockedSince_ = -1;
  int level_ = 0;
  const void* room_ = nullptr;
  std::vector<int> flags_;
};

// The flags a room's own tables set back to 0 (a puzzle that starts again), by level number.
std::set<int> flagsTheTablesClear(const LevelData& level);

// The keys of two records that differ, "" when none does.
std::string recordDifference(const nlohmann::json& saved, const nlohmann::json& loaded);

}  // namespace latchkey::tools
