#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/level_catalog.h"
#include "tools/common/game_run.h"

namespace latchkey::tools {

// What exploring a room from one point found.
struct Exploration {
  bool reached = false;           // the exit door opened
  int passes = 0;                 // walks through every scene
  std::vector<std::string> path;  // the lines played, from the point it started
  // When the door stays shut: what the room never got to.
  std::vector<int> flagsUnset, itemsNotTaken, zoomsUnfinished;
};

// Plays a live room through the game itself, from wherever it stands, by every move its tables
// offer: walking the scenes, opening each close-up, taking what is offered, dropping each held
// item where its row says it is used, opening the inner window with its owners, tapping what
// a close-up arms, and solving each puzzle by its row's solution. It goes on while a walk
// through the room changes anything, and tells whether the door opened.
//
// The room's progress only grows (flags, taken items, finished close-ups), so doing everything
// that can be done, again and again, reaches every state a player can reach: when it stalls
// without the door open, no player can open it from there.
class Explorer {
 public:
  Explorer(GameRun& run, const LevelEntry& entry);
  Exploration explore();

 private:
  bool play(const std::string& lines);
  // A line that taps the clip at `path` (below the level clip) where the pointer reaches it.
  std::string tapLine(const std::string& path);
  bool doorOpen();
  std::string progress();
  bool shown(const std::string& path);
  bool armed(const std::string& path);
  bool goTo(int scene);
  void closeAll();
  void sceneWork(int scene);
  void zoomWork(int scene, int zoom);
  void innerWindowWork();
  void takeOffered(const std::string& holder);
  bool drop(int item, const std::string& target, int flag);
  ClipRef level();
  const RoomState& state();

  GameRun& run_;
  const LevelData& data_;
  std::map<int, std::shared_ptr<PuzzleFace>> puzzles_;
  std::vector<std::string> path_;
};

}  // namespace latchkey::tools
