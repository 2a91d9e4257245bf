// Using a dragged item on what it was dropped on, by the item's row.
#include "engine/room.h"

namespace latchkey {

// Decides whether the dragged item fits where it was dropped, and carries out the use. accepting()
// compares the item's targets with the open close-up, the inner window or the scene and changes
// nothing; MC_HIT_FUN() and useOnPlace() act on its answer or hand the item to missed(). Both
// expect GME_DRAG_CLIP and dragItem_ to describe the same item. A use sets the target's flag,
// which also stops that target from accepting again.
bool Room::innerEmpty() const { return child("IN_WIN_PAN").currentLabel() == "empty"; }

void Room::useItem(ClipRef md, int n, std::size_t targets) {
  // An item with one target leaves with its use; one with several waits, hidden, for the last.
  if (targets == 1) {
    md.setVisible(true);
    OBJECT_SPLICE_FUN(n);
  } else {
    // The TwoUse step in runSteps() later brings the hidden item back or removes it.
    md.setVisible(false);
  }
}

// Returns the first target that fits, or an empty Acceptance. With `overlapping` false the
// position test is skipped, so the answer is whether the item could be used anywhere at the
// moment.
Room::Acceptance Room::accepting(int n, bool overlapping) const {
  if (n < 1 || n >= static_cast<int>(level_.rows.size())) return {};
  const ItemRow& row = level_.rows[static_cast<std::size_t>(n)];
  ClipRef proxy = GME_CAL_CLIP ? GME_CAL_CLIP : child("called");
  auto over = [&](const ClipRef& area) { return !overlapping || proxy.overlaps(area); };
  for (const UseTarget& t : row.targets) {
    switch (row.kind) {
      case UseKind::Zoom:
      case UseKind::Set: {
        // The glass prism of level 1 needs view 21 open on frame 2, `m21_1` at "a3" and flag 28
        // still clear.
        if (st_.GME_TOPCOUNT != t.where || !GME_CLIP || GME_CLIP.currentFrame() != 2) continue;
        ClipRef inner = GME_CLIP.child("m" + std::to_string(t.where) + "_1");
        if (inner.currentLabel() != t.label) continue;
        if (!over(inner.child("hitMc"))) continue;
        if (!innerEmpty() || st_.flag(t.hit)) continue;
        return {&t, inner, inner.child("hitMc")};
      }
      case UseKind::InnerWindow: {
        ClipRef win = child("IN_WIN_PAN");
        if (innerEmpty() || win.currentFrame() != t.where) continue;
        ClipRef state = win.child("in_" + std::to_string(t.where));
        if (state.currentLabel() != t.label) continue;
        if (!over(state.child("hitMc")) || st_.flag(t.hit)) continue;
        return {&t, state, state.child("hitMc")};
      }
      case UseKind::SceneProp: {
        // The prop's scene number is one less than its frame, and neither a close-up nor the inner
        // window may be open.
        if (clip_.currentFrame() != t.frame || st_.GME_TOPCOUNT != 0) continue;
        ClipRef prop = sceneClip(t.frame - 1).child("m" + std::to_string(t.where));
        if (!prop || prop.currentLabel() != t.label) continue;
        if (!over(prop.child("hitMc")) || !innerEmpty()) continue;
        if (st_.flag(t.hit) || !st_.flag(t.need)) continue;
        return {&t, prop, prop.child("hitMc")};
      }
      case UseKind::None:
        return {};
    }
  }
  return {};
}

void Room::MC_HIT_FUN() {
  ClipRef md = GME_DRAG_CLIP;
  int n = dragItem_;
  const ItemRow& row = level_.rows[static_cast<std::size_t>(n)];
  Acceptance a = accepting(n, true);
  if (!a.target) return missed(md, n);
  st_.setFlag(a.target->hit);
  if (row.kind == UseKind::Zoom) {
    DisabledFunc();
    // Starting one frame on takes the clip past the label it was waiting at.
    a.place.gotoAndPlay(a.place.currentFrame() + 1);
    useItem(md, n, row.targets.size());
    return;
  }
  a.place.child("s_" + std::to_string(n)).setVisible(true);
  useItem(md, n, row.targets.size());
  for (int f : row.setMembers)
    if (!st_.flag(f)) return;  // the set waits for its other members
  st_.setFlag(row.setDone);
  DisabledFunc();
  a.place.gotoAndPlay(a.place.currentFrame() + 1);
}

// An inner-window state or a scene prop takes the item and plays on.
void Room::IW_HIT_FUN() { useOnPlace(); }
void Room::HINT_SAW_LONG_SHOT_HIT_FUN() { useOnPlace(); }

void Room::useOnPlace() {
  ClipRef md = GME_DRAG_CLIP;
  int n = dragItem_;
  Acceptance a = accepting(n, true);
  if (!a.target) return missed(md, n);
  st_.setFlag(a.target->hit);
  DisabledFunc();
  a.place.gotoAndPlay(a.place.currentFrame() + 1);
  useItem(md, n, level_.rows[static_cast<std::size_t>(n)].targets.size());
}

}  // namespace latchkey
