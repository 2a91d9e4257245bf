#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/story.h"

namespace latchkey::patterns {

// Steps, for stories written by hand.
Step stop();
Step stopAt(std::string label);
Step stopAtIf(int flag, std::string label);
Step playFrom(std::string label);
Step lock();
Step unlock();
Step armTapPlay(int flag, std::string label);
Step armTapStop(int flag, std::string label);
Step armDeeper(std::string face);
Step offer(std::vector<int> items);
Step setPictures(std::vector<std::pair<int, int>> itemAndFlag);
Step setFlag(int flag);
Step showIf(std::string child, int flag);
Step clearFlags(std::vector<int> flags);
Step twoUse(int item, std::vector<int> useFlags, int onceFlag);
Step autoClose(int onceFlag, bool unlock);
Step splice(std::vector<int> items);
Step clearDeeper();
Step face(int puzzle);
Step openShut(int zoom, int onceFlag = 0);
Step refreshLooks();

// The close-up patterns. F is the view's main flag; `offer` the items its resting label lays out.

// Waits for an item (its row sets F), plays, rests and offers; looks "a3" once F is set.
ZoomStory standard(int zoom, int F, std::vector<int> offer);
// The same, opened by a tap on `clickmc` instead of an item.
ZoomStory tapToOpen(int zoom, int F, std::vector<int> offer);
// A close-up with nothing to do but take: offers at once; looks "a3" once everything is taken.
ZoomStory directOffer(int zoom, std::vector<int> offer);
// Two items one after the other (flags F1 then F2): looks "a4" after the first, "a3" after both.
ZoomStory twoStage(int zoom, int F1, int F2, std::vector<int> offer);
// An item (F1), then a tap on `clickmc` that sets F2 and shows the last face without animation.
ZoomStory itemThenTap(int zoom, int F1, int F2);
// A set of items placed one by one (each with its flag), completed by the last one (flag done).
ZoomStory setOf(int zoom, int done, std::vector<std::pair<int, int>> members,
                std::vector<int> offer);
// A puzzle behind a deeper close-up: `clickmc` at "a1" opens the face "a2" (the puzzle `zoom`);
// solved, the inner clip plays "a3" (input locked, `done` set, the clue taken away) on to "a4",
// which offers the rewards.
ZoomStory deeperPuzzle(int zoom, int done, std::vector<int> rewards, int clue = 0);
// The same with a second step behind the solved face instead of rewards: a tap on `clickmc` at
// "a4" plays "a5" (setting `tapped`), and at "a6" the close-up closes by itself (`once`).
ZoomStory deeperPuzzleThenTap(int zoom, int done, int tapped, int once);
// Buttons pressed one after the other: `clickmc` at "a1", "a3", "a5", … sets the step's flag and
// plays the next label's animation; after the last button the close-up waits for an item (its row
// sets `itemFlag`), and rests at the label after that. The scene look shows how far it has come:
// `looks` pairs each step's flag with its look, the last step first.
ZoomStory stagedTaps(int zoom, std::vector<int> stepFlags, int itemFlag,
                     std::vector<std::pair<int, std::string>> looks);
// A door unlocked by an item: its drop sets `dropFlag` and plays the lock open; 120 ms after, the
// close-up closes by itself (setting `onceFlag`, which may be the unlock flag itself) and the door
// swings once `unlockFlag` is set.
ZoomStory doorByItem(int zoom, int dropFlag, int unlockFlag, int onceFlag, int openedFlag,
                     std::string reshow, bool unlockInput);
// A door whose handle is an item (flag `handle`), then turned by a tap (flag `turned`); the
// close-up closes by itself as it unlocks (flag `unlockFlag`).
ZoomStory doorWithHandle(int zoom, int handle, int turned, int unlockFlag, int opened);
// A multi-use item's target: the resting label shows or removes the item's panel picture.
ZoomStory withTwoUse(ZoomStory story, int item, std::vector<int> useFlags, int onceFlag);

// Inner-window state patterns.
InnerWindowStory innerTapToOpen(int state, int F, std::vector<int> offer);
InnerWindowStory innerTapNoAnimation(int state, int F);
InnerWindowStory innerItemTarget(int state, int F);
InnerWindowStory innerLookOnly(int state, int F);
InnerWindowStory innerTapThenItem(int state, int F1, int F2, std::vector<int> offer);

}  // namespace latchkey::patterns
