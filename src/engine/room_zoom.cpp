// Zoom views: arming, opening, closing, reopening and completion, and the callbacks that follow
// each view's story.
#include "engine/room.h"

namespace latchkey {

// Carries a zoom view from its closed look to its close-up and back. ZOOM_CALL_FUN() arms the
// unfinished views of a scene, ZOOM_PRESS_FUN() opens one and records it in GME_CLIP, GME_TOPCOUNT
// and GME_ID, and DOWN_SET_FUN() clears those again. Alongside this, Z_FUN() binds callbacks to
// the view's labels: "a1" picks the closed look, "a2" binds the inner clip, whose labels run their
// story through runSteps(). Z_FUN() has to come first for a view, since the callbacks find their
// clip in Z_CLIP. No view is armed while another is open.
void Room::ZOOM_CALL_FUN(ClipRef sc, int first, int last) {
  if (st_.GME_TOPCOUNT > 0) return;
  for (int n = first; n <= last; ++n) {
    ClipRef v = sc.child("m" + std::to_string(n));
    v.stop();
    v.setTabEnabled(false);
    v.setProp("num", n);
    v.setProp("ind", v.depth());
    ZOOM_CHECK_FUN(n);
    if (st_.COMPLETE_ARR[static_cast<std::size_t>(n)] == 0)
      arm(v, "ZOOM_PRESS_FUN", [this](const PointerEvent& e) { ZOOM_PRESS_FUN(e.current); });
    else
      disarm(v, "ZOOM_PRESS_FUN");
  }
}

void Room::ZOOM_CHECK_FUN(int n) {
  if (n < 1 || n >= static_cast<int>(level_.completion.size())) return;
  const CompletionRule& rule = level_.completion[static_cast<std::size_t>(n)];
  std::size_t set = 0;
  // Each condition met adds 1. View 14 of level 1 needs items 14 and 15, so one taken gives 1 of 2
  // and the view stays open to presses. An empty rule never completes a view, and a mark already
  // set is not cleared here.
  for (const CompletionRef& r : rule) set += r.taken ? st_.taken(r.n) : st_.flag(r.n);
  if (!rule.empty() && set == rule.size()) st_.COMPLETE_ARR[static_cast<std::size_t>(n)] = 1;
}

void Room::ZOOM_PRESS_FUN(ClipRef view) {
  GME_CLIP = view;
  disarm(view, "ZOOM_PRESS_FUN");
  view.gotoAndStop(2);
  st_.GME_TOPCOUNT = static_cast<int>(view.prop("num"));
  // This is the depth noted when the view was armed, before raiseToTop() changes it;
  // DOWN_SET_FUN() uses it to put the view back in its place.
  st_.GME_ID = static_cast<int>(view.prop("ind"));
  view.raiseToTop();
  BTN_VISIBLE_FUN();
}

// Shows the recorded close-up again. GME_CLIP must already be set; GME_TOPCOUNT and GME_ID are
// left alone, so the view can still return to its old depth.
void Room::ZOOM_RE_SET_FUN() {
  disarm(GME_CLIP, "ZOOM_PRESS_FUN");
  GME_CLIP.gotoAndStop(2);
  GME_CLIP.raiseToTop();
  BTN_VISIBLE_FUN();
}

void Room::DOWN_SET_FUN() {
  if (DOWN_CLIP) {
    ClipRef deeper = DOWN_CLIP;
    // Cleared before the move, so one press leaves the deeper face and the next one closes the
    // view.
    DOWN_CLIP = {};
    deeper.gotoAndStop("a1");
    return;
  }
  ClipRef view = GME_CLIP;
  view.setDepth(st_.GME_ID);
  // This has to be 0 before the scene is entered again, because ZOOM_CALL_FUN() arms nothing while
  // it is above 0.
  st_.GME_TOPCOUNT = 0;
  st_.GME_ID = 0;
  GME_CLIP = {};
  view.gotoAndStop(1);
  BTN_VISIBLE_FUN();
  CLIP_PROCESS_FUN();  // re-enters the scene, which sets the arrows anew
  fadeDown();
}

void Room::ZOOM_SHOTS_FUN(int k) {
  for (int n : level_.scenes[static_cast<std::size_t>(k)].bound) Z_FUN(n);
}

void Room::Z_FUN(int n) {
  const ZoomStory* story = level_.zoomStory(n);
  int k = st_.GME_FRAME - 1;
  ClipRef v = sceneClip(k).child("m" + std::to_string(n));
  // Stored ahead of bindLabels(), as the bound callbacks look the clip up here.
  Z_CLIP[n] = v;
  if (!story || !v) return;
  std::vector<std::pair<std::string, FrameFn>> labels;
  if (!story->prop.empty()) {
    for (std::size_t i = 0; i < story->prop.size(); ++i)
      labels.emplace_back(story->prop[i].label, [this, n, i] { Z_CLIP_PROP_FUN(n, i); });
  } else {
    labels.emplace_back("a1", [this, n] { Z_CLIP_FUN_1(n); });
    labels.emplace_back("a2", [this, n] { Z_CLIP_FUN_2(n); });
    // Looks carried by a child are that child's labels, not the view's.
    std::vector<std::string> looks;
    if (!story->lookChild)
      for (const LookRule& r : story->looks)
        if (std::find(looks.begin(), looks.end(), r.label) == looks.end()) looks.push_back(r.label);
    for (const std::string& l : looks)
      labels.emplace_back(l, [this, n, l] { Z_CLIP_FUN_LOOK(n, l); });
  }
  v.bindLabels(token(), std::move(labels));
}

void Room::Z_CLIP_FUN_1(int n) {
  const ZoomStory& story = *level_.zoomStory(n);
  ClipRef v = Z_CLIP[n];
  if (story.door) {
    const DoorParams& d = *story.door;
    v.gotoAndStop("a1");
    ClipRef look = v.child("m" + std::to_string(n) + "_2");
    if (d.completionFlag && st_.flag(d.completionFlag)) st_.setFlag(d.unlockFlag);
    if (st_.flag(d.unlockFlag)) {
      look.gotoAndStop("a2");
      ClipRef door = look.child("door");
      std::vector<std::pair<std::string, FrameFn>> labels;
      for (int k = 1; k <= 4; ++k)
        labels.emplace_back("a" + std::to_string(k), [this, n, k] { Z_CLIP_door_FUN(n, k); });
      door.bindLabels(token(), std::move(labels));
    } else {
      look.gotoAndStop("a1");
      if (d.handleFlag) look.child("handle").setVisible(st_.flag(d.handleFlag));
    }
    return;
  }
  std::string label = "a1";
  // The first rule that holds wins, so a rule for a later stage must stand before those for
  // earlier stages whose flags stay set. A rule without conditions holds at once and hides the
  // rules after it.
  for (const LookRule& r : story.looks) {
    bool holds = true;
    for (int f : r.flags) holds = holds && st_.flag(f);
    for (int t : r.taken) holds = holds && st_.taken(t);
    if (holds) {
      label = r.label;
      break;
    }
  }
  if (story.lookChild) {
    v.gotoAndStop("a1");
    ClipRef look = v.child("m" + std::to_string(n) + "_2");
    look.gotoAndStop(label);
    for (int k : story.lookItems)
      if (st_.taken(k)) look.child("obj" + std::to_string(k) + "_0").setVisible(false);
    return;
  }
  if (label != "a1") {
    // Nothing more is done here for such a look: Z_CLIP_FUN_LOOK(), bound to that label, hides the
    // copies of taken items.
    v.gotoAndStop(label);
    return;
  }
  v.gotoAndStop("a1");
  // Copies of what was taken already must not linger in the closed look either.
  for (int k : story.lookItems)
    if (st_.taken(k)) v.child("obj" + std::to_string(k) + "_0").setVisible(false);
  for (auto [k, f] : story.lookSetPictures)
    v.child("s_" + std::to_string(k)).setVisible(st_.flag(f));
}

void Room::Z_CLIP_FUN_2(int n) {
  const ZoomStory& story = *level_.zoomStory(n);
  ClipRef v = Z_CLIP[n];
  v.gotoAndStop("a2");
  ClipRef inner = v.child("m" + std::to_string(n) + "_1");
  std::vector<std::pair<std::string, FrameFn>> labels;
  for (std::size_t i = 0; i < story.inner.size(); ++i)
    labels.emplace_back(story.inner[i].label, [this, n, i] { Z_CLIP_SUB_FUN(n, i); });
  inner.bindLabels(token(), std::move(labels));
}

void Room::Z_CLIP_FUN_LOOK(int n, const std::string& label) {
  const ZoomStory& story = *level_.zoomStory(n);
  ClipRef v = Z_CLIP[n];
  v.gotoAndStop(label);
  for (int k : story.lookItems)
    if (st_.taken(k)) v.child("obj" + std::to_string(k) + "_0").setVisible(false);
}

void Room::Z_CLIP_SUB_FUN(int n, std::size_t k) {
  const ZoomStory& story = *level_.zoomStory(n);
  ClipRef inner = Z_CLIP[n].child("m" + std::to_string(n) + "_1");
  runSteps(inner, story.inner[k]);
}

void Room::Z_CLIP_PROP_FUN(int n, std::size_t k) {
  const ZoomStory& story = *level_.zoomStory(n);
  runSteps(Z_CLIP[n], story.prop[k]);
}

void Room::Z_CLIP_door_FUN(int n, int k) {
  const DoorParams& d = *level_.zoomStory(n)->door;
  ClipRef door = Z_CLIP[n].child("m" + std::to_string(n) + "_2").child("door");
  ShellState& s = shell_.state();
  switch (k) {
    case 1:
      // A door opened before goes straight to its open picture, which skips "a2" and its lock on
      // input. A door neither opened nor unlocked is left as it stands.
      if (st_.flag(d.openedFlag))
        door.gotoAndStop(d.reshow);
      else if (st_.flag(d.unlockFlag))
        door.gotoAndPlay("a2");
      break;
    case 2:
      // Set at the start of the swing, so from here on "a1" shows the door as opened. The clip is
      // not stopped at this label and plays on.
      st_.setFlag(d.openedFlag);
      DisabledFunc();
      GME_VIS_BTNARR[1].setVisible(false);
      GME_VIS_BTNARR[2].setVisible(false);
      s.LevelCompletbg = true;
      break;
    case 3: {
      door.gotoAndStop("a3");
      ClipRef nmc = shell_.root().child("nMc");
      nmc.setVisible(true);
      nmc.gotoAndStop("a2");
      s.ADS_SUBCLIP.gotoAndPlay("a2");
      break;
    }
    case 4:
      door.gotoAndStop("a4");
      // Ends the input lock taken at "a2", before the room gives way to the final page.
      EnabledFunc();
      REMOVE_LIST();
      clip_.gotoAndStop("FinalPage");
      break;
    default:
      break;
  }
}

}  // namespace latchkey
