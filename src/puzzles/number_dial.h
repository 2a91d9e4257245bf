#pragma once

#include <vector>

#include "engine/puzzle_host.h"

namespace latchkey {

// One number dial lock: dials c1..cN on the face; a tap turns a dial one frame on, and a dial
// that would show the wrap frame shows frame 1. Every dial on its code frame while `gate` is set
// opens the lock.
struct NumberDialRow {
  int zoom = 0;
  std::vector<int> code;  // frame per dial, dial 1 first
  int wrap = 0;
  int gate = 0;
  int clue = 0;  // item taken out of the inventory as the lock opens; 0 for none
  std::string opening = "a3";
};

class NumberDial : public PuzzleFace {
 public:
  explicit NumberDial(NumberDialRow row) : row_(std::move(row)) {}
  // The instance's row: its solution, for tools that play the room by its tables.
  const NumberDialRow& row() const { return row_; }
  void enter(Room& room, ClipRef face) override;
  void NUM_CHANGE_FUN(Room& room, ClipRef inner, ClipRef dial);

 private:
  NumberDialRow row_;
};

}  // namespace latchkey
