/*
 * Switches a lamp by button, lets an item be dragged into a box, and reports key and activation
 * events as status text. The constructor hooks up the handlers. A press on the item starts a drag
 * that lasts until drop() runs on release.
 */
#include "main/fixture_scene.h"

namespace latchkey {

FixtureScene::FixtureScene(Stage& stage, ClipRef root, AppEvents& events)
    : stage_(stage), root_(root) {
  auto t = life_.token();
  events.onKey(t, "fixture", [this](HardwareKey k, KeyEvent& e) {
    e.preventDefault();
    say("key " + std::string(keyName(k)));
  });
  events.onActivate(t, "fixture", [this] { say("activated"); });
  events.onDeactivate(t, "fixture", [this] { say("deactivated"); });
  ClipRef lamp = root_.child("lamp");
  lamp.gotoAndStop("off");
  // Play from "off" ends at the "on" label, whose handler stops the clip there.
  lamp.bindLabels(t, {{"on", [this, lamp]() mutable {
                         lamp.gotoAndStop("on");
                         say("lamp on");
                       }}});
  ClipRef btn = root_.child("btn");
  btn.setButton(true);
  btn.on(PointerType::Tap, t, "toggleLamp", [this](const PointerEvent&) { toggleLamp(); });
  ClipRef item = root_.child("item");
  home_ = item.position();
  item.on(PointerType::Press, t, "startDrag", [this](const PointerEvent&) { startDrag(); });
}

void FixtureScene::toggleLamp() {
  ClipRef lamp = root_.child("lamp");
  // A lamp still playing counts as lit, so a second quick tap puts it out.
  if (lamp.currentLabel() == "on" || lamp.playing())
    lamp.gotoAndStop("off");
  else
    lamp.gotoAndPlay("off");
}

void FixtureScene::startDrag() {
  auto t = life_.token();
  stage_.onFrame(t, "follow", [this] {
    Point p = root_.globalToLocal(stage_.pointer());
    root_.child("item").setPosition(p.x, p.y);
  });
  stage_.onRelease(t, "drop", [this](const PointerEvent&) { drop(); });
}

void FixtureScene::drop() {
  auto t = life_.token();
  // These names must match those in startDrag(), or the item would go on following the pointer.
  stage_.offFrame(t, "follow");
  stage_.offRelease(t, "drop");
  ClipRef item = root_.child("item");
  // The pointer may have moved since the last frame, so the item is placed again before the
  // overlap test.
  Point p = root_.globalToLocal(stage_.pointer());
  item.setPosition(p.x, p.y);
  if (item.overlaps(root_.find("box/hitMc"))) {
    item.setVisible(false);
    root_.child("status").setText("In the box!");
  } else {
    item.setPosition(home_.x, home_.y);
    root_.child("status").setText("Not there: try the chest");
  }
}

void FixtureScene::say(const std::string& what) {
  root_.child("status").setText(what);
  stage_.log().line("fixture: " + what);
}

}  // namespace latchkey
