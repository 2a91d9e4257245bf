#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace latchkey {

// The story of a close-up, an inner-window state or a scene prop, as data: for each label of a
// clip, what its frame callback does. A callback runs its steps in order; a step that sends the
// clip to another label ends it, since that label's own callback has taken over.
struct Step {
  enum class Do {
    Stop,          // stop at this label
    StopAtIf,      // when `flag` is set: stop at `label`
    StopAt,        // stop at `label`
    PlayFrom,      // play on from `label`
    Lock,          // input off while the animation plays
    Unlock,        // input on again
    ArmTap,        // `clickmc` becomes a button: its tap sets `flag` (when not 0), ends its button
                   // role and then stops at `label` (`stop` true) or plays from it
    ArmDeeper,     // `clickmc` opens the deeper face: the clip becomes the deeper close-up and
                   // stops at `label`
    Offer,         // lay out `items` for pick-up
    SetPictures,   // show each placed item s_<k> exactly when its flag is set: pairs (k, flag)
    SetFlag,       // set `flag`
    ShowIf,        // the child `label` is shown exactly when `flag` is set
    ClearFlags,    // set each of `flags` back to 0
    TwoUse,        // multi-use item bookkeeping: `items` = {item}, `flags` = its use flags,
                   // `flag` = this target's once flag
    AutoClose,     // when `flag` (the once flag) is 0: 120 ms later set it, unlock input when
                   // `unlock`, and close the zoom view
    Splice,        // remove `items` from the inventory
    ClearDeeper,   // the Down arrow closes the view again
    Face,          // hand the clip to the puzzle `puzzle` (its face is this label)
    OpenShut,      // the zoom view `flag`, shut from the start, may be opened from now on; with
                   // a once flag in `flags`, only the first time (it sets that flag)
    RefreshLooks,  // while no close-up is open, the scene's closed looks are chosen again from
                   // the flags, so that a step taken in the inner window shows in the room at once
  };
  Do what = Do::Stop;
  int flag = 0;
  std::string label;
  std::vector<int> items;
  std::vector<int> flags;
  std::vector<std::pair<int, int>> pairs;
  bool stop = false;
  bool unlock = false;
  int puzzle = 0;
};

// The callbacks of one clip, by label.
struct LabelSteps {
  std::string label;
  std::vector<Step> steps;
};
using Story = std::vector<LabelSteps>;

// Which closed look a zoom view shows: the first rule whose flags (and taken items) are all set,
// else "a1".
struct LookRule {
  std::vector<int> flags;
  std::vector<int> taken;
  std::string label;
};

// The door of a room: the zoom view whose scene look holds `m<n>_2` with the `door` clip.
struct DoorParams {
  int unlockFlag = 0;  // selects the unlocked look and lets the door swing
  int openedFlag = 0;  // set when the door starts to swing
  std::string reshow;  // where `door` stops when it is shown already opened
  int handleFlag = 0;  // level 1: the fitted handle shows in the locked look when set
  // The flag of the view's completion rule. Where it is set apart from the unlock flag, a game
  // saved between the two would find the door shut for good; seeing it set unlocks the door.
  int completionFlag = 0;
};

// One zoom view of a room: its closed looks and the story of its inner clip (a close-up), or, for
// a scene prop, the story of the prop clip itself.
struct ZoomStory {
  int zoom = 0;
  std::vector<LookRule> looks;
  std::vector<int> lookItems;                        // scene copies obj<k>_0 hidden once taken
  std::vector<std::pair<int, int>> lookSetPictures;  // s_<k> shown in look "a1" by flag
  Story inner;
  Story prop;
  std::optional<DoorParams> door;
  // The looks are labels of the scene-look child `m<n>_2`, shown while the view stands on its
  // "a1", instead of labels of the view itself (the copies `obj<k>_0` are inside that child too).
  bool lookChild = false;
};

// One state of the inner window: the story of its child `in_<s>`.
struct InnerWindowStory {
  int state = 0;
  Story steps;
};

}  // namespace latchkey
