#pragma once

#include "platform/app_events.h"
#include "runtime/clip_ref.h"
#include "runtime/stage.h"

namespace latchkey {

// The behaviour of the fixture scene that the window and the scripts are checked with: the
// button switches the lamp on (an animation to its "on" label) and off; the key can be dragged
// into the chest. Keys and the lifecycle are written to the status line and the debug log, so a
// test of the window can see them arrive.
class FixtureScene {
 public:
  FixtureScene(Stage& stage, ClipRef root, AppEvents& events);

 private:
  void toggleLamp();
  void startDrag();
  void drop();
  void say(const std::string& what);

  Stage& stage_;
  ClipRef root_;
  Point home_;
  Lifetime life_;
};

}  // namespace latchkey
