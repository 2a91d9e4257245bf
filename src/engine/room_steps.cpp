// What a story step does to its clip.
#include "engine/room.h"

namespace latchkey {

// Walks the steps of one label in order and turns each into calls on the clip, the saved flags in
// st_, the inventory or the input lock. Before every step it checks the level's token and the
// clip, because an earlier step can have ended either. Steps that send the clip to another label
// return at once, while Stop stays on its own label and lets the rest run. Taps and the delayed
// close act after the loop is over, so their handlers hold their own copy of the step.
void Room::runSteps(ClipRef clip, const LabelSteps& label) {
  OwnerToken alive = token();
  for (const Step& s : label.steps) {
    if (!alive.alive() || !clip) return;  // an earlier step ended the level or the clip
    switch (s.what) {
      case Step::Do::Stop:
        clip.gotoAndStop(label.label);
        break;
      case Step::Do::StopAtIf:
        if (st_.flag(s.flag)) {
          clip.gotoAndStop(s.label);
          return;
        }
        break;
      case Step::Do::StopAt:
        clip.gotoAndStop(s.label);
        return;
      case Step::Do::PlayFrom:
        clip.gotoAndPlay(s.label);
        return;
      case Step::Do::Lock:
        DisabledFunc();
        break;
      case Step::Do::Unlock:
        EnabledFunc();
        break;
      case Step::Do::ArmTap: {
        ClipRef tap = clip.child("clickmc");
        arm(tap, "CLICK", [this, clip, tap, s](const PointerEvent&) mutable {
          // The flag is set before the clip moves, so the callback of the label it moves to
          // already finds it set. A flag of 0 means the tap records nothing.
          if (s.flag) st_.setFlag(s.flag);
          disarm(tap, "CLICK");
          if (s.stop)
            clip.gotoAndStop(s.label);
          else
            clip.gotoAndPlay(s.label);
        });
        break;
      }
      case Step::Do::ArmDeeper: {
        ClipRef tap = clip.child("clickmc");
        arm(tap, "CLICK", [this, clip, tap, s](const PointerEvent&) mutable {
          // With DOWN_CLIP set, the next DOWN_SET_FUN() takes this clip back to "a1" instead of
          // closing the view.
          DOWN_CLIP = clip;
          disarm(tap, "CLICK");
          clip.gotoAndStop(s.label);
        });
        break;
      }
      case Step::Do::Offer:
        SINGLE_OBJECT_PROC_FUN(clip, s.items);
        break;
      case Step::Do::SetPictures:
        for (auto [k, f] : s.pairs) clip.child("s_" + std::to_string(k)).setVisible(st_.flag(f));
        break;
      case Step::Do::SetFlag:
        st_.setFlag(s.flag);
        break;
      case Step::Do::ShowIf:
        clip.child(s.label).setVisible(st_.flag(s.flag));
        break;
      case Step::Do::ClearFlags:
        for (int f : s.flags) st_.clearFlag(f);
        break;
      case Step::Do::TwoUse: {
        int item = s.items.front();
        bool all = true;
        for (int f : s.flags) all = all && st_.flag(f);
        // Item 18 of level 1 has the use flags 1 and 49. After the first use only one is set, so
        // the item, hidden by useItem(), shows in the panel again; once both are set it leaves the
        // inventory.
        if (all && !st_.flag(s.flag)) {
          st_.setFlag(s.flag);
          OBJECT_SPLICE_FUN(item);
        } else {
          panelItem(item).setVisible(true);
        }
        break;
      }
      case Step::Do::AutoClose:
        if (!st_.flag(s.flag))
          clock_.after(120, token(), [this, s] {
            // The once flag is set only when the delay has run, not when the step is reached.
            st_.setFlag(s.flag);
            if (s.unlock) EnabledFunc();
            DOWN_SET_FUN();
          });
        break;
      case Step::Do::Splice:
        for (int item : s.items) OBJECT_SPLICE_FUN(item);
        break;
      case Step::Do::ClearDeeper:
        DOWN_CLIP = {};
        break;
      case Step::Do::RefreshLooks: {
        // An open close-up would be shown afresh by its own rebinding; it refreshes on closing.
        int k = st_.GME_FRAME - 1;
        // Scene k stands on frame k + 1, so frame 2 gives scene 1; the range check keeps other
        // frames away from the scene table.
        if (st_.GME_TOPCOUNT == 0 && k >= 1 && k <= level_.sceneCount()) ZOOM_SHOTS_FUN(k);
        break;
      }
      case Step::Do::OpenShut: {
        if (s.flag < 1 || s.flag >= static_cast<int>(st_.COMPLETE_ARR.size())) break;
        if (!s.flags.empty()) {
          if (st_.flag(s.flags.front())) break;
          st_.setFlag(s.flags.front());
        }
        // Arming re-runs the view's completion check, so a view finished since stays shut.
        st_.COMPLETE_ARR[static_cast<std::size_t>(s.flag)] = 0;
        int k = st_.GME_FRAME - 1;
        if (k < 1 || k > level_.sceneCount()) break;
        const SceneDef& scene = level_.scenes[static_cast<std::size_t>(k)];
        // ZOOM_CALL_FUN() returns at once while a close-up is open, so in that case only the
        // completion mark changes here.
        ZOOM_CALL_FUN(sceneClip(k), scene.first, scene.last);
        break;
      }
      case Step::Do::Face: {
        auto it = sv_.puzzles.find(s.puzzle);
        if (it != sv_.puzzles.end())
          it->second->enter(*this, clip);
        else
          shell_.log().warn(level_.className + ": no puzzle " + std::to_string(s.puzzle) +
                            " for the face at label \"" + label.label + "\"");
        break;
      }
    }
  }
}

}  // namespace latchkey
