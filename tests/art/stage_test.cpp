/*
 * Puts art on a stage and checks what code then sees: children, text, positions, frames,
 * visibility and pointer targets. The fixture tests share a setup that loads the art folder,
 * creates the root clip and makes it the stage's root, after which `find` takes paths from below
 * that root. The other two build small libraries from inline JSON to cover cyclic symbols and
 * layers that start hidden.
 */
#include "runtime/stage.h"

#include <gtest/gtest.h>

#include "art/art_library.h"
#include "art_fixtures.h"

namespace latchkey {
namespace {

// The fixture scene on a stage, as the executable and the scripts see it.
class FixtureScene : public ::testing::Test {
 protected:
  FixtureScene() : lib(ArtLibrary::fromFolder(test::fixtureArtDir())) {
    stage.setFrameRate(lib.fps());
    root = stage.create(lib.symbol("fixture_root"), "root");
    stage.setRoot(root);
  }

  // Members are built in declaration order: `clock` and `log` must stay above `stage`, which is
  // constructed from them.
  ArtLibrary lib;
  Scheduler clock;
  DebugLog log;
  Stage stage{clock, log};
  ClipRef root;
};

TEST_F(FixtureScene, RootShowsEveryNamedChild) {
  ASSERT_TRUE(root);
  std::vector<std::string> names;
  for (const ClipRef& c : root.children()) names.push_back(c.name());
  // The order of the children is compared too, not just their names.
  EXPECT_EQ(names, (std::vector<std::string>{"lamp", "box", "btn", "item", "title", "status"}));
  EXPECT_TRUE(stage.find("box/hitMc"));
  EXPECT_EQ(stage.find("title").text(), "Latchkey fixture room");
  EXPECT_EQ(stage.find("status").text(), "Drag the key into the chest");
  EXPECT_EQ(stage.find("item").position(), (Point{150, 410}));
}

TEST_F(FixtureScene, LampChildrenFollowItsTimeline) {
  ClipRef lamp = stage.find("lamp");
  lamp.gotoAndStop("off");
  EXPECT_EQ(lamp.currentFrame(), 1);
  EXPECT_FALSE(lamp.child("light"));  // its span starts at frame 2
  EXPECT_TRUE(lamp.child("body"));
  EXPECT_EQ(lamp.child("cord").y(), 0);

  lamp.gotoAndStop(4);
  EXPECT_EQ(lamp.child("cord").y(), 14);  // the cord is pulled
  EXPECT_EQ(lamp.child("light").alpha(), 0.2);

  // The light gains 0.1 a frame between these checks: 0.2 on frame 4, 0.5 on frame 7, 1 on frame
  // 12. The middle value is compared with a rounding tolerance.
  lamp.gotoAndStop(7);
  EXPECT_EQ(lamp.child("cord").y(), 0);
  EXPECT_DOUBLE_EQ(lamp.child("light").alpha(), 0.5);

  lamp.gotoAndStop("on");
  EXPECT_EQ(lamp.currentFrame(), 12);
  EXPECT_EQ(lamp.currentLabel(), "on");
  ClipRef light = lamp.child("light");
  ASSERT_TRUE(light);
  EXPECT_EQ(light.alpha(), 1);
  EXPECT_EQ(light.position(), (Point{0, -215}));
}

TEST_F(FixtureScene, TapAreasTakeThePointerAndDropAreasDoNot) {
  EXPECT_EQ(stage.hitTest({160, 150}), stage.find("btn"));
  ClipRef hit = stage.find("box/hitMc");
  // The drop area lies over the chest's picture; the pointer reaches the chest.
  EXPECT_EQ(hit.bounds(), (Rect{340, 322, 120, 70}));
  // The point lies inside the drop area, which covers x 340 to 460 and y 322 to 392, yet the hit
  // is the chest.
  EXPECT_EQ(stage.hitTest({400, 350}), stage.find("box"));
  EXPECT_FALSE(stage.find("item").overlaps(hit));
}

TEST(ArtOnStage, ABrokenCycleInstantiatesFinitely) {
  ArtLibrary lib = test::loadSymbols(R"({
    "a": {"layers": [{"name": "b", "symbol": "b"}]},
    "b": {"layers": [{"name": "a", "symbol": "a"}, {"name": "leaf", "symbol": "leaf"}]},
    "leaf": {}})");
  // The cycle counts as one fault, and the library still hands out its symbols.
  ASSERT_EQ(lib.faults().size(), 1u);
  Scheduler clock;
  DebugLog log;
  Stage stage(clock, log);
  ClipRef a = stage.create(lib.symbol("a"), "a");
  stage.setRoot(a);
  EXPECT_TRUE(stage.find("b/leaf"));
  EXPECT_FALSE(stage.find("b/a"));
  // The clips are a, b and leaf: the reference from b back to a creates nothing, while its sibling
  // leaf still appears.
  EXPECT_EQ(stage.liveClips(), 3u);
}

// A mark drawn into a close-up stays hidden until code shows it, each time its span begins.
TEST(ArtLayers, AHiddenLayerIsCreatedHiddenOnEveryEntryToItsSpan) {
  ArtLibrary lib = test::loadSymbols(R"({
    "mark": {"graphics": [{"area": "tap", "box": [0, 0, 10, 10]}]},
    "face": {"frames": 2, "layers": [{"name": "tick", "symbol": "mark", "span": 2, "visible": false}]}})");
  // The message is evaluated only on failure, so `front()` is not called on an empty list.
  ASSERT_TRUE(lib.ok()) << lib.faultLines().front();
  Scheduler clock;
  DebugLog log;
  Stage stage{clock, log};
  ClipRef face = stage.create(lib.symbol("face"), "face");
  stage.setRoot(face);
  face.gotoAndStop(2);
  ASSERT_TRUE(face.child("tick"));
  EXPECT_FALSE(face.child("tick").visible());
  face.child("tick").setVisible(true);
  // Frame 1 lies outside the span of "tick", so returning to frame 2 enters it afresh and the
  // earlier `setVisible(true)` does not carry over.
  face.gotoAndStop(1);
  face.gotoAndStop(2);
  EXPECT_FALSE(face.child("tick").visible());
}

}  // namespace
}  // namespace latchkey
