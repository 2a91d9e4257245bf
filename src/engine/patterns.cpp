/*
 * Builds the stories of zoom views and inner windows as plain data: lists of steps grouped under
 * the frame labels "a1", "a2" and so on. The small builders each fill one Step, and the larger
 * ones combine them into common shapes. In most shapes odd labels are resting places and even
 * labels are the locked stretches between them. Nothing runs here, so the order of steps within a
 * label is part of the result and must be kept.
 */
#include "engine/patterns.h"

namespace latchkey::patterns {

namespace {
// The other fields keep Step's defaults, so each builder sets only what its kind needs.
Step make(Step::Do what) {
  Step s;
  s.what = what;
  return s;
}
}  // namespace

Step stop() { return make(Step::Do::Stop); }

Step stopAt(std::string label) {
  Step s = make(Step::Do::StopAt);
  s.label = std::move(label);
  return s;
}

Step stopAtIf(int flag, std::string label) {
  Step s = make(Step::Do::StopAtIf);
  s.flag = flag;
  s.label = std::move(label);
  return s;
}

Step playFrom(std::string label) {
  Step s = make(Step::Do::PlayFrom);
  s.label = std::move(label);
  return s;
}

Step lock() { return make(Step::Do::Lock); }
Step unlock() { return make(Step::Do::Unlock); }

Step armTapPlay(int flag, std::string label) {
  Step s = make(Step::Do::ArmTap);
  s.flag = flag;
  s.label = std::move(label);
  return s;
}

// Shares the ArmTap kind with armTapPlay(); only `stop` tells the two apart.
Step armTapStop(int flag, std::string label) {
  Step s = armTapPlay(flag, std::move(label));
  s.stop = true;
  return s;
}

Step armDeeper(std::string face) {
  Step s = make(Step::Do::ArmDeeper);
  s.label = std::move(face);
  return s;
}

Step offer(std::vector<int> items) {
  Step s = make(Step::Do::Offer);
  s.items = std::move(items);
  return s;
}

Step setPictures(std::vector<std::pair<int, int>> itemAndFlag) {
  Step s = make(Step::Do::SetPictures);
  s.pairs = std::move(itemAndFlag);
  return s;
}

Step setFlag(int flag) {
  Step s = make(Step::Do::SetFlag);
  s.flag = flag;
  return s;
}

Step showIf(std::string child, int flag) {
  Step s = make(Step::Do::ShowIf);
  s.label = std::move(child);
  s.flag = flag;
  return s;
}

Step clearFlags(std::vector<int> flags) {
  Step s = make(Step::Do::ClearFlags);
  s.flags = std::move(flags);
  return s;
}

// `items` holds the single item and `flags` the flags of its uses, which leaves `flag` free for
// the once flag.
Step twoUse(int item, std::vector<int> useFlags, int onceFlag) {
  Step s = make(Step::Do::TwoUse);
  s.items = {item};
  s.flags = std::move(useFlags);
  s.flag = onceFlag;
  return s;
}

Step autoClose(int onceFlag, bool unlockInput) {
  Step s = make(Step::Do::AutoClose);
  s.flag = onceFlag;
  s.unlock = unlockInput;
  return s;
}

Step splice(std::vector<int> items) {
  Step s = make(Step::Do::Splice);
  s.items = std::move(items);
  return s;
}

Step clearDeeper() { return make(Step::Do::ClearDeeper); }

Step face(int puzzle) {
  Step s = make(Step::Do::Face);
  s.puzzle = puzzle;
  return s;
}

Step refreshLooks() { return make(Step::Do::RefreshLooks); }

// Here `flag` carries the zoom number, not a flag. The once flag goes into `flags`, which stays
// empty when it is 0.
Step openShut(int zoom, int onceFlag) {
  Step s = make(Step::Do::OpenShut);
  s.flag = zoom;
  if (onceFlag) s.flags = {onceFlag};
  return s;
}

// The base shape: rest at a1 until F, a locked a2, then a3 with the items on offer. The items are
// needed twice, for the look and for the offer, so they are copied.
ZoomStory standard(int zoom, int F, std::vector<int> items) {
  ZoomStory z;
  z.zoom = zoom;
  z.looks = {{{F}, {}, "a3"}};
  z.lookItems = items;
  z.inner = {{"a1", {stopAtIf(F, "a3"), stop()}},
             {"a2", {lock()}},
             {"a3", {stop(), unlock(), offer(items)}}};
  return z;
}

ZoomStory tapToOpen(int zoom, int F, std::vector<int> items) {
  ZoomStory z = standard(zoom, F, std::move(items));
  // Relies on standard() putting a1 first. The tap is armed after the stop, giving stopAtIf, stop,
  // armTapPlay.
  z.inner[0].steps.push_back(armTapPlay(F, "a2"));
  return z;
}

// No flag is involved: the look's condition lists the items in its second part where the other
// shapes list a flag in the first.
ZoomStory directOffer(int zoom, std::vector<int> items) {
  ZoomStory z;
  z.zoom = zoom;
  z.looks = {{{}, items, "a3"}};
  z.lookItems = items;
  z.inner = {{"a1", {unlock(), stop(), offer(items)}}};
  return z;
}

// Two flags lead from a1 through a3 to a5. The looks have their own label numbering: the F2 look
// is "a3", while the inner rest for F2 is "a5".
ZoomStory twoStage(int zoom, int F1, int F2, std::vector<int> items) {
  ZoomStory z;
  z.zoom = zoom;
  z.looks = {{{F2}, {}, "a3"}, {{F1}, {}, "a4"}};
  z.lookItems = items;
  z.inner = {{"a1", {stopAtIf(F1, "a3"), stop()}},
             {"a2", {lock()}},
             {"a3", {unlock(), stopAtIf(F2, "a5"), stop()}},
             {"a4", {lock()}},
             {"a5", {unlock(), stop(), offer(items)}}};
  return z;
}

ZoomStory itemThenTap(int zoom, int F1, int F2) {
  ZoomStory z;
  z.zoom = zoom;
  z.looks = {{{F1}, {}, "a3"}};
  // The second stage has no locked stretch: the tap at a3 goes straight to the rest at a4 with
  // armTapStop().
  z.inner = {{"a1", {stopAtIf(F1, "a3"), stop()}},
             {"a2", {lock()}},
             {"a3", {unlock(), stopAtIf(F2, "a4"), stop(), armTapStop(F2, "a4")}},
             {"a4", {unlock(), stop()}}};
  return z;
}

ZoomStory setOf(int zoom, int done, std::vector<std::pair<int, int>> members,
                std::vector<int> items) {
  ZoomStory z;
  z.zoom = zoom;
  z.looks = {{{done}, {}, "a3"}};
  z.lookItems = items;
  // The member pairs serve both the look and the a1 step, so that the two show the same pieces of
  // the set.
  z.lookSetPictures = members;
  z.inner = {{"a1", {stopAtIf(done, "a3"), stop(), setPictures(members)}},
             {"a2", {lock()}},
             {"a3", {stop(), unlock(), offer(items)}}};
  return z;
}

// The way in is a1, which arms the deeper view a2, which shows the puzzle. The zoom number doubles
// as the puzzle number. Solving belongs to a3, where the done flag is set, and a4 is the solved
// rest that both earlier labels name for that flag.
ZoomStory deeperPuzzle(int zoom, int done, std::vector<int> rewards, int clue) {
  ZoomStory z;
  z.zoom = zoom;
  z.looks = {{{done}, {}, "a3"}};
  z.lookItems = rewards;
  LabelSteps solving{"a3", {lock(), setFlag(done), clearDeeper()}};
  // A clue of 0 means no item has to leave the panel.
  if (clue) solving.steps.push_back(splice({clue}));
  z.inner = {{"a1", {stopAtIf(done, "a4"), stop(), armDeeper("a2")}},
             {"a2", {stopAtIf(done, "a4"), stop(), face(zoom)}},
             std::move(solving),
             {"a4", {stop(), unlock(), offer(std::move(rewards))}}};
  return z;
}

ZoomStory deeperPuzzleThenTap(int zoom, int done, int tapped, int once) {
  ZoomStory z = deeperPuzzle(zoom, done, {});
  // Replaces the solved rest, so it depends on deeperPuzzle() keeping a4 last. The tap is armed
  // with flag 0 because a5 sets `tapped` itself.
  z.inner.back() = {"a4", {stopAtIf(tapped, "a6"), stop(), unlock(), armTapPlay(0, "a5")}};
  z.inner.push_back({"a5", {setFlag(tapped), lock()}});
  z.inner.push_back({"a6", {stop(), autoClose(once, true)}});
  return z;
}

// Each step flag takes two labels, a rest and a locked stretch. Two flags give rests a1 and a3
// with a2 and a4 between them; a5 then waits for the item flag, a6 is locked and a7 is the end.
ZoomStory stagedTaps(int zoom, std::vector<int> stepFlags, int itemFlag,
                     std::vector<std::pair<int, std::string>> looks) {
  auto label = [](std::size_t k) { return "a" + std::to_string(k); };
  ZoomStory z;
  z.zoom = zoom;
  for (auto& [flag, look] : looks) z.looks.push_back({{flag}, {}, look});
  for (std::size_t s = 0; s < stepFlags.size(); ++s) {
    std::size_t rest = 2 * s + 1;
    int f = stepFlags[s];
    LabelSteps resting{label(rest), {}};
    // Only later rests follow a locked label, so the first has nothing to unlock.
    if (s > 0) resting.steps.push_back(unlock());
    resting.steps.push_back(stopAtIf(f, label(rest + 2)));
    resting.steps.push_back(stop());
    resting.steps.push_back(armTapPlay(f, label(rest + 1)));
    z.inner.push_back(std::move(resting));
    z.inner.push_back({label(rest + 1), {lock()}});
  }
  // The first label after the pairs: with no step flags this is a1, with three it is a7.
  std::size_t wait = 2 * stepFlags.size() + 1;
  z.inner.push_back({label(wait), {unlock(), stopAtIf(itemFlag, label(wait + 2)), stop()}});
  z.inner.push_back({label(wait + 1), {lock()}});
  z.inner.push_back({label(wait + 2), {stop(), unlock()}});
  return z;
}

// The drop flag appears twice, as the condition at a1 and as the last door parameter, and the two
// must agree. The 0 before it is the place where doorWithHandle() puts its handle flag.
ZoomStory doorByItem(int zoom, int dropFlag, int unlockFlag, int onceFlag, int openedFlag,
                     std::string reshow, bool unlockInput) {
  ZoomStory z;
  z.zoom = zoom;
  z.inner = {{"a1", {stopAtIf(dropFlag, "a3"), stop()}},
             {"a2", {lock()}},
             {"a3", {stop(), autoClose(onceFlag, unlockInput)}}};
  z.door = DoorParams{unlockFlag, openedFlag, std::move(reshow), 0, dropFlag};
  return z;
}

ZoomStory doorWithHandle(int zoom, int handle, int turned, int unlockFlag, int opened) {
  ZoomStory z;
  z.zoom = zoom;
  z.inner = {{"a1", {stopAtIf(handle, "a3"), stop()}},
             {"a2", {lock()}},
             {"a3", {unlock(), stopAtIf(turned, "a5"), stop(), armTapPlay(turned, "a4")}},
             {"a4", {lock()}},
             {"a5", {stop(), autoClose(unlockFlag, false)}}};
  z.door = DoorParams{unlockFlag, opened, "a4", handle, turned};
  return z;
}

// Adds the two-use step to the last label of a finished story, which must have at least one label.
// For standard(), a3 becomes stop, unlock, twoUse, offer.
ZoomStory withTwoUse(ZoomStory story, int item, std::vector<int> useFlags, int onceFlag) {
  auto& rest = story.inner.back().steps;
  // The bookkeeping comes before the offer, with input already unlocked.
  auto at = rest.end();
  // Ends on the last offer; a label without one keeps `at` at the end, so the step is appended.
  // Inserting waits until after the loop because it invalidates the iterators.
  for (auto it = rest.begin(); it != rest.end(); ++it)
    if (it->what == Step::Do::Offer) at = it;
  rest.insert(at, twoUse(item, std::move(useFlags), onceFlag));
  return story;
}

InnerWindowStory innerTapToOpen(int state, int F, std::vector<int> items) {
  return {state,
          {{"a1", {stopAtIf(F, "a3"), stop(), armTapPlay(F, "a2")}},
           {"a2", {lock()}},
           {"a3", {stop(), unlock(), offer(std::move(items))}}}};
}

// With no animation there is no locked label: the tap and the flag both name a2, the final rest.
InnerWindowStory innerTapNoAnimation(int state, int F) {
  return {state,
          {{"a1", {stopAtIf(F, "a2"), stop(), armTapStop(F, "a2")}}, {"a2", {stop(), unlock()}}}};
}

// Like innerTapToOpen() but with no tap armed and nothing offered, so F has to be set from outside
// these steps.
InnerWindowStory innerItemTarget(int state, int F) {
  return {state,
          {{"a1", {stopAtIf(F, "a3"), stop()}}, {"a2", {lock()}}, {"a3", {stop(), unlock()}}}};
}

// Being shown is enough to set F, so there is no second label to move on to.
InnerWindowStory innerLookOnly(int state, int F) { return {state, {{"a1", {setFlag(F), stop()}}}}; }

// Only the first stage arms a tap; F2 must come from elsewhere before a3 can lead on to a5, where
// the items are offered.
InnerWindowStory innerTapThenItem(int state, int F1, int F2, std::vector<int> items) {
  return {state,
          {{"a1", {stopAtIf(F1, "a3"), stop(), armTapPlay(F1, "a2")}},
           {"a2", {lock()}},
           {"a3", {unlock(), stopAtIf(F2, "a5"), stop()}},
           {"a4", {lock()}},
           {"a5", {stop(), unlock(), offer(std::move(items))}}}};
}

}  // namespace latchkey::patterns
