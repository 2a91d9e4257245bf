// Using a dragged item on what it was dropped on, by the item's row.
#include "engine/room.h"

namespace latchkey {

bool Room::innerEmpty() const { return child("IN_WIN_PAN").currentLabel() == "empty"; }

void Room::useItem(ClipRef md, int n, std::size_t targets) {
  // An item with one target leaves with its use; one with several waits, hidden, for the last.
  if (targets == 1) {
    md.setVisible(true);
    OBJECT_SPLICE_FUN(n);
  } else {
    md.setVisible(false);
  }
}

void Room::MC_HIT_FUN() {
  ClipRef md = GME_DRAG_CLIP;
  int n = dragItem_;
  const ItemRow& row = level_.rows[static_cast<std::size_t>(n)];
  ClipRef proxy = GME_CAL_CLIP ? GME_CAL_CLIP : child("called");
  for (const UseTarget& t : row.targets) {
    if (st_.GME_TOPCOUNT != t.where || !GME_CLIP || GME_CLIP.currentFrame() != 2) continue;
    ClipRef inner = GME_CLIP.child("m" + std::to_string(t.where) + "_1");
    if (inner.currentLabel() != t.label) continue;
    if (!proxy.overlaps(inner.child("hitMc"))) continue;
    if (!innerEmpty() || st_.flag(t.hit)) continue;
    st_.setFlag(t.hit);
    if (row.kind == UseKind::Zoom) {
      DisabledFunc();
      inner.gotoAndPlay(inner.currentFrame() + 1);
      useItem(md, n, row.targets.size());
      return;
    }
    inner.child("s_" + std::to_string(n)).setVisible(true);
    useItem(md, n, row.targets.size());
    for (int f : row.setMembers)
      if (!st_.flag(f)) return;  // the set waits for its other members
    st_.setFlag(row.setDone);
    DisabledFunc();
    inner.gotoAndPlay(inner.currentFrame() + 1);
    return;
  }
  md.setVisible(true);
}

void Room::IW_HIT_FUN() {
  ClipRef md = GME_DRAG_CLIP;
  int n = dragItem_;
  const ItemRow& row = level_.rows[static_cast<std::size_t>(n)];
  ClipRef win = child("IN_WIN_PAN");
  ClipRef proxy = GME_CAL_CLIP ? GME_CAL_CLIP : child("called");
  for (const UseTarget& t : row.targets) {
    if (innerEmpty() || win.currentFrame() != t.where) continue;
    ClipRef state = win.child("in_" + std::to_string(t.where));
    if (state.currentLabel() != t.label) continue;
    if (!proxy.overlaps(state.child("hitMc")) || st_.flag(t.hit)) continue;
    st_.setFlag(t.hit);
    DisabledFunc();
    state.gotoAndPlay(state.currentFrame() + 1);
    useItem(md, n, row.targets.size());
    return;
  }
  md.setVisible(true);
}

void Room::HINT_SAW_LONG_SHOT_HIT_FUN() {
  ClipRef md = GME_DRAG_CLIP;
  int n = dragItem_;
  const ItemRow& row = level_.rows[static_cast<std::size_t>(n)];
  ClipRef proxy = GME_CAL_CLIP ? GME_CAL_CLIP : child("called");
  for (const UseTarget& t : row.targets) {
    if (clip_.currentFrame() != t.frame || st_.GME_TOPCOUNT != 0) continue;
    ClipRef prop = sceneClip(t.frame - 1).child("m" + std::to_string(t.where));
    if (!prop || prop.currentLabel() != t.label) continue;
    if (!proxy.overlaps(prop.child("hitMc")) || !innerEmpty()) continue;
    if (st_.flag(t.hit) || !st_.flag(t.need)) continue;
    st_.setFlag(t.hit);
    DisabledFunc();
    prop.gotoAndPlay(prop.currentFrame() + 1);
    useItem(md, n, row.targets.size());
    return;
  }
  md.setVisible(true);
}

}  // namespace latchkey
