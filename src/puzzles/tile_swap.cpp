/*
 * Trades the pictures of two neighbouring tiles until the board shows the target. Entering resets
 * the selection and arms the tiles; taps gather a pair and start two glides, and when both have
 * ended the frames are exchanged and the board is checked. Tiles return to their own places after
 * a glide, so the frames alone carry the arrangement.
 */
#include "puzzles/tile_swap.h"

#include <algorithm>

#include "engine/room.h"
#include "puzzles/piece_number.h"

namespace latchkey {

namespace {
constexpr Millis kGlide = 400;
}

// Looks only in a's list, so a pair that may be tapped in either order must be listed under both
// tiles. The range test also turns away the 0 that pieceNumber gives for an unreadable name.
bool TileSwap::neighbours(int a, int b) const {
  if (a < 1 || a > static_cast<int>(row_.next.size())) return false;
  const auto& n = row_.next[static_cast<std::size_t>(a - 1)];
  return std::find(n.begin(), n.end(), b) != n.end();
}

void TileSwap::MoveFun1(Room& room, ClipRef inner) {
  temp_ = {};
  secondclip_ = {};
  GlowCount_ = 0;
  correctCount_ = 0;
  for (std::size_t k = 1; k <= row_.start.size(); ++k) {
    ClipRef t = tile(inner, static_cast<int>(k));
    t.gotoAndStop(row_.start[k - 1]);
    t.setProp("num", static_cast<double>(k));
    t.setProp("dx", t.x());
    t.setProp("dy", t.y());
    t.setGlow(std::nullopt);
    room.arm(t, "fun1",
             [this, &room, inner](const PointerEvent& e) { fun1(room, inner, e.current); });
  }
}

void TileSwap::fun1(Room& room, ClipRef inner, ClipRef t) {
  ++GlowCount_;
  if (!temp_ && !(row_.notFirst && t.currentFrame() == row_.notFirst)) {
    temp_ = t;
    GlowCount_ = 1;
    t.setGlow(Glow{});
    return;
  }
  // With selectedCountsAsSecond, a repeated tap on the selected tile goes to the neighbour test
  // here instead of the cancel below.
  if (!secondclip_ && temp_ && (row_.selectedCountsAsSecond || !(t == temp_))) {
    GlowCount_ = 2;
    if (!neighbours(pieceNumber(temp_.name()), pieceNumber(t.name()))) return;
    secondclip_ = t;
    t.setGlow(Glow{});
    temp_.setProp("fm", temp_.currentFrame());
    t.setProp("fm", t.currentFrame());
    room.DisabledFunc();
    Stage& stage = room.stage();
    auto done = [this, &room, inner] { endFun(room, inner); };
    stage.tween(temp_, {t.x(), t.y()}, kGlide, Easing::Default, room.token(), done);
    stage.tween(t, {temp_.x(), temp_.y()}, kGlide, Easing::Default, room.token(), done);
    return;
  }
  // A second tap on the tile just selected raises the count from 1 to 2 and cancels the selection.
  if (GlowCount_ == 2) {
    room.DisabledFunc();
    for (std::size_t k = 1; k <= row_.start.size(); ++k)
      tile(inner, static_cast<int>(k)).setGlow(std::nullopt);
    room.clock().after(row_.cancelMs, room.token(), [this, &room] {
      temp_ = {};
      room.EnabledFunc();
    });
  }
}

// Both glides call this, and the first call only counts. If m1 showed 3 and m2 showed 5, the
// second call puts both tiles back home with m1 on 5 and m2 on 3.
void TileSwap::endFun(Room& room, ClipRef inner) {
  if (++correctCount_ < 2) return;
  for (ClipRef t : {temp_, secondclip_}) {
    t.setPosition(t.prop("dx"), t.prop("dy"));
    t.setGlow(std::nullopt);
  }
  int first = static_cast<int>(temp_.prop("fm")), second = static_cast<int>(secondclip_.prop("fm"));
  temp_.gotoAndStop(second);
  secondclip_.gotoAndStop(first);
  // Must come before checkFun, whose lockOnSolve disabling would otherwise be undone.
  room.EnabledFunc();
  temp_ = {};
  secondclip_ = {};
  correctCount_ = 0;
  checkFun(room, inner);
}

void TileSwap::checkFun(Room& room, ClipRef inner) {
  for (std::size_t k = 1; k <= row_.target.size(); ++k)
    if (tile(inner, static_cast<int>(k)).currentFrame() != row_.target[k - 1]) return;
  if (row_.lockOnSolve) room.DisabledFunc();
  for (std::size_t k = 1; k <= row_.target.size(); ++k)
    room.disarm(tile(inner, static_cast<int>(k)), "fun1");
  inner.gotoAndPlay(row_.solved);
}

}  // namespace latchkey
