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

  bool operator==(const RoomState&) const = default;
};

// The 17 keys of the save record, in the order they are written.
extern const std::array<const char*, 17> kRecordKeys;

// The record's value of each key, as SAVE_FUN writes it.
nlohmann::json recordValue(const RoomState& s, std::string_view key);

// What a well-formed state holds that the room could never have written, or "": a value that is
// constant for the level but differs from it, a completion mark that disagrees with the flags and
// taken marks of its rule, an item taken and never used that is not in the panel. readRecord()
// refuses such records, since any of them can leave the room impossible to finish.
std::string recordMisfit(const RoomState& s, const LevelData& level);

// Reads a record back. A record that does not fit the level (a key missing or of the wrong type
// or size, a number out of range, an inventory that is not made of taken items without repeats)
// gives nullopt and `why` says what and where; so does a record that recordMisfit() refuses.
std::optional<RoomState> readRecord(const nlohmann::json& record, const LevelData& level,
                                    std::string& why);

}  // namespace latchkey
