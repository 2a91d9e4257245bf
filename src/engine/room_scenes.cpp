// Walking between scenes: the arrows, their visibility, and what every scene entry rebuilds.
#include "engine/room.h"

namespace latchkey {

void Room::CLIP_FUN(int k) {
  const SceneDef& scene = level_.scenes[static_cast<std::size_t>(k)];
  clip_.gotoAndStop(scene.label);
  st_.GME_FRAME = clip_.currentFrame();
  BTN_VISIBLE_FUN();
  ClipRef sc = sceneClip(k);
  if (st_.GME_TOPCOUNT > 0) {
    GME_CLIP = sc.child("m" + std::to_string(st_.GME_TOPCOUNT));
    ZOOM_RE_SET_FUN();
  } else {
    ZOOM_CALL_FUN(sc, scene.first, scene.last);
  }
  if (!scene.items.empty()) SINGLE_OBJECT_PROC_FUN(sc, scene.items);
  ZOOM_SHOTS_FUN(k);
  HINT_HOME_FUN();
}

void Room::BTN_PROCESS_FUN() {
  for (int i = 1; i <= 4; ++i) {
    ClipRef b = GME_VIS_BTNARR[static_cast<std::size_t>(i)];
    b.setProp("num", i);
    arm(b, "BTN_PROC_ARR",
        [this](const PointerEvent& e) { BTN_PROC_ARR(static_cast<int>(e.current.prop("num"))); });
  }
}

void Room::BTN_PROC_ARR(int num) {
  auto go = [this](std::size_t pos) {
    st_.GME_TOPCOUNT = 0;
    const auto& row = level_.lbl[static_cast<std::size_t>(st_.GME_FRAME)];
    if (row[pos] != "0" && !row[pos].empty()) clip_.gotoAndStop(row[pos]);
  };
  switch (num) {
    case 1:
      go(1);
      break;
    case 2:
      go(2);
      break;
    case 4:
      if (st_.GME_TOPCOUNT == 0) break;  // the arrow fading after a close: the tap is spent on it
      DOWN_SET_FUN();
      break;
    default:  // Up leads nowhere
      break;
  }
}

void Room::BTN_VISIBLE_FUN() {
  endDownFade();
  if (st_.GME_TOPCOUNT == 0) {
    const auto& row = st_.GME_BTNARR[static_cast<std::size_t>(
        std::clamp(st_.GME_FRAME, 0, static_cast<int>(st_.GME_BTNARR.size()) - 1))];
    for (std::size_t i = 1; i <= 3; ++i) GME_VIS_BTNARR[i].setVisible(row[i] == 1);
    GME_VIS_BTNARR[4].setVisible(false);
  } else {
    for (std::size_t i = 1; i <= 3; ++i) GME_VIS_BTNARR[i].setVisible(false);
    GME_VIS_BTNARR[4].setVisible(true);
  }
  ClipRef close = child("CloseBtn");
  close.setVisible(false);
  arm(close, "CLOSE_BTN_FUN", [this](const PointerEvent&) { CLOSE_BTN_FUN(); });
}

// After a close the Down arrow fades out where it stood instead of vanishing at once. A press
// meant for it that comes a moment too late (a double tap, an impatient second one) lands on the
// arrow and does nothing, not on whatever of the scene lies under it; and the player sees why.
void Room::fadeDown() {
  ClipRef down = GME_VIS_BTNARR[4];
  if (!down) return;
  down.setVisible(true);
  Millis start = clock_.now();
  stage_.onFrame(token(), "DOWN_FADE", [this, down, start]() mutable {
    double t = double(clock_.now() - start) / double(kDownFadeMs);
    if (t >= 1) return endDownFade();
    down.setAlpha(1 - t);
  });
}

void Room::endDownFade() {
  stage_.offFrame(token(), "DOWN_FADE");
  ClipRef down = GME_VIS_BTNARR[4];
  down.setAlpha(1);
  if (st_.GME_TOPCOUNT == 0) down.setVisible(false);
}

}  // namespace latchkey
