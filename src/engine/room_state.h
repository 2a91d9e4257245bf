#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/level_data.h"

namespace latchkey {

// The saved part of a level controller's state, field for field. The tables keep the unused
// index 0 that every table of the room has; the save record writes "" there.
struct RoomState {
  double SameCount = 0;
  bool SAME_HIT_ARR = false;
  int GME_TOPCOUNT = 0;
  int GME_TOTAL = 0;
  int GME_FRAME = 2;
  int GME_ID = 0;
  std::vector<std::array<int, 5>> GME_BTNARR;
  std::vector<int> GME_ARRAY;                       // inventory, newest first
  std::vector<int> COMPLETE_ARR;                    // by zoom
  std::vector<int> OBJECTTAKE_ARR;                  // taken marks by item
  std::vector<int> HIT_ID_ARR;                      // flags
  std::vector<std::vector<int>> ZOOM_COMPLETE_ARR;  // the copy of the rules' values
  bool GME_STARTED = false;
  bool GME_FINKEY = false;
  int Score = 0;
  int TIMECNT = 480;
  bool GameComplete = false;

  // A fresh state of the level: its start values, Score 0, TIMECNT 480.
  static RoomState start(const LevelData& level);
  // GAME_RESET_FUN's part: everything back to the start values but Score and TIMECNT (and the
  // arrow table, which no rule changes).
  void reset(const LevelData& level);

  bool flag(int h) const;  // a flag beyond the table counts as not set
  void setFlag(int h);
  void clearFlag(int h);
  bool taken(int item) const;
  bool holds(int item) const;
};

// The 17 keys of the save record, in the order they are written.
extern const std::array<const char*, 17> kRecordKeys;

// The record's value of each key, as SAVE_FUN writes it.
nlohmann::json recordValue(const RoomState& s, std::string_view key);

// Reads a record back. A record that does not fit the level (a key missing or of the wrong type
// or size, a number out of range, an inventory that is not made of taken items without repeats)
// gives nullopt and `why` says what and where.
std::optional<RoomState> readRecord(const nlohmann::json& record, const LevelData& level,
                                    std::string& why);

}  // namespace latchkey
