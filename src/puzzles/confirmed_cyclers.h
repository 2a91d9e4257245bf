#pragma once

#include <string>
#include <vector>

#include "engine/puzzle_host.h"
#include "engine/story.h"

namespace latchkey {

// Cyclers c1..cN, each with an OK button ok<k> that can be pressed only while its cycler shows
// its key picture; the press confirms the pair (its flag, its mark) and freezes the cycler. All
// pairs confirmed with the gate set solves it.
struct ConfirmedCyclersRow {
  int zoom = 0;
  std::vector<int> keys;           // key frame per cycler, cycler 1 first
  std::vector<int> confirmFlags;   // per pair
  std::vector<std::string> marks;  // per pair: the child shown once it is confirmed
  int gate = 0;
  int done = 0;
  std::vector<int> rewards;
  // The OK buttons answer only once the gate is set. Otherwise a player who tries every picture
  // finds the keys before the clue and lights every mark of a lock that stays shut.
  bool okNeedsGate = false;
};

// The close-up's story: closed at "a1" (which clears the confirmations), the face at "a2",
// solving from "a3", solved at "a4".
ZoomStory confirmedCyclersStory(const ConfirmedCyclersRow& row);

class ConfirmedCyclers : public PuzzleFace {
 public:
  explicit ConfirmedCyclers(ConfirmedCyclersRow row) : row_(std::move(row)) {}
  // The instance's row: its solution, for tools that play the room by its tables.
  const ConfirmedCyclersRow& row() const { return row_; }
  void enter(Room& room, ClipRef face) override;
  void CLICK(Room& room, ClipRef inner, ClipRef cycler);
  void Function(Room& room, ClipRef inner);  // arms or disarms each OK button
  void CLICK_OK(Room& room, ClipRef inner, int k);
  void check_Fun(Room& room, ClipRef inner);

 private:
  std::size_t pairs() const { return row_.keys.size(); }
  ConfirmedCyclersRow row_;
};

}  // namespace latchkey
