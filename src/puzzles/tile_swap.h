#pragma once

#include <vector>

#include "engine/puzzle_host.h"

namespace latchkey {

// One tile-swap board: tiles m1..mN on a face of the inner clip; a tap selects a tile, a tap on a
// neighbour trades their pictures (frames); all tiles on `target` plays the inner clip from
// `solved`. The three rules that differ between boards are fields.
struct TileSwapRow {
  int zoom = 0;
  std::vector<int> start;               // frame per tile, tile 1 first
  std::vector<int> target;              // the same
  std::vector<std::vector<int>> next;   // neighbours per tile, tile 1 first
  int notFirst = 0;                     // a tile showing this frame cannot be selected (0: any)
  bool selectedCountsAsSecond = false;  // a tap on the selected tile is a second tap
  int cancelMs = 300;
  bool lockOnSolve = false;
  std::string solved;  // where the inner clip plays from once solved
};

class TileSwap : public PuzzleFace {
 public:
  explicit TileSwap(TileSwapRow row) : row_(std::move(row)) {}
  // The instance's row: its solution, for tools that play the room by its tables.
  const TileSwapRow& row() const { return row_; }
  void enter(Room& room, ClipRef face) override { MoveFun1(room, face); }

  void MoveFun1(Room& room, ClipRef inner);
  void fun1(Room& room, ClipRef inner, ClipRef tile);
  void endFun(Room& room, ClipRef inner);
  void checkFun(Room& room, ClipRef inner);

 private:
  ClipRef tile(ClipRef inner, int k) const { return inner.child("m" + std::to_string(k)); }
  bool neighbours(int a, int b) const;

  TileSwapRow row_;
  ClipRef temp_, secondclip_;  // the selected tile and its partner
  int GlowCount_ = 0;
  int correctCount_ = 0;
};

}  // namespace latchkey
