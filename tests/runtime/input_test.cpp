/*
 * Plays pointer presses and releases into a small stage and checks which clip is hit, which
 * handlers run and in what order, and what boxes clips report in stage coordinates. InputScene
 * binds a recording handler for each pointer kind to its five clips, so a test sends points
 * through tap or tapAcross and compares the recorded strings. Other tests mount their own tree on
 * a bare StageFixture. Pointer calls act at once; only the per-frame listeners need the clock,
 * which frames() moves.
 */
#include <gtest/gtest.h>

#include "symbols.h"

namespace latchkey::test {
namespace {

// root
//  ├─ back   (0,0 400x400 picture)
//  ├─ panel  at (100,100): a tap area 0,0 100x100, child "btn" at (10,10) 20x20
//  └─ cover  (300,300 50x50), hidden in some cases
struct InputScene : StageFixture {
  ClipRef root, back, panel, btn, cover;
  // Each entry is the kind, the clip whose handler runs and the clip that was hit, so "tap
  // root<btn" is a tap on btn that has bubbled up to root.
  std::vector<std::string> got;

  InputScene() {
    SymbolPtr sq20 = Sym("sq20").box({0, 0, 20, 20});
    root = mount(Sym("root")
                     .child("back", Sym("back").box({0, 0, 400, 400}))
                     .child("panel",
                            Sym("panel")
                                .box({0, 0, 100, 100}, GraphicKind::TapArea)
                                .child("btn", sq20, 1, 1, 10, 10),
                            1, 1, 100, 100)
                     .child("cover", Sym("cover").box({0, 0, 50, 50}), 1, 1, 300, 300));
    back = root.child("back");
    panel = root.child("panel");
    btn = panel.child("btn");
    cover = root.child("cover");
    // The handlers capture this, so a scene has to stay at the address where it was built.
    for (ClipRef c : {root, back, panel, btn, cover})
      for (auto t : {PointerType::Press, PointerType::Release, PointerType::Tap})
        c.on(t, owner.token(), "record", [this, t](const PointerEvent& e) {
          const char* kind = t == PointerType::Press     ? "press"
                             : t == PointerType::Release ? "release"
                                                         : "tap";
          got.push_back(std::string(kind) + " " + e.current.name() + "<" + e.target.name());
        });
  }
  void tap(Point p) { tapAcross(p, p); }
  void tapAcross(Point down, Point up) {
    stage.pointerDown(down);
    stage.pointerUp(up);
  }
};

TEST(Input, TheTopmostObjectIsHitAndEventsBubbleToItsAncestors) {
  InputScene s;
  // btn starts at 100 + 10 = 110 on both axes and is 20 wide, so 115 lies inside it. back lies
  // under the point too but gets no event, since it is not an ancestor of btn.
  s.tap({115, 115});
  EXPECT_EQ(s.got,
            (std::vector<std::string>{"press btn<btn", "press panel<btn", "press root<btn",
                                      "release btn<btn", "release panel<btn", "release root<btn",
                                      "tap btn<btn", "tap panel<btn", "tap root<btn"}));
}

struct HitCase {
  const char* what;
  Point at;
  const char* target;  // "" = nothing
};

TEST(Input, HitTestRespectsStackingVisibilityAndThePointerSwitch) {
  for (auto c : {HitCase{"child above its parent's tap area", {115, 115}, "btn"},
                 {"tap area of the panel", {150, 150}, "panel"},
                 {"background", {10, 10}, "back"},
                 {"nothing there", {600, 450}, ""}}) {
    InputScene s;
    EXPECT_EQ(s.stage.hitTest(c.at).name(), c.target) << c.what;
  }
  InputScene s;
  s.btn.setVisible(false);
  EXPECT_EQ(s.stage.hitTest({115, 115}).name(), "panel") << "hidden objects are not hit";
  s.panel.setPointerEnabled(false);
  EXPECT_EQ(s.stage.hitTest({115, 115}).name(), "back")
      << "a switched-off subtree lets taps through";
  s.panel.setPointerEnabled(true);
  s.btn.setVisible(true);
  s.back.raiseToTop();
  EXPECT_EQ(s.stage.hitTest({115, 115}).name(), "back") << "raised above the panel";
  s.back.setDepth(0);
  EXPECT_EQ(s.stage.hitTest({115, 115}).name(), "btn") << "put back at its index";
  EXPECT_EQ(s.back.depth(), 0);
}

// A scrolling panel shows one page: what its mask leaves out can be neither seen nor tapped, and
// scrolling brings it in.
TEST(Input, AMaskKeepsThePointerFromWhatItLeavesOut) {
  StageFixture f;
  SymbolPtr item = Sym("item").box({0, 0, 20, 20}, GraphicKind::TapArea);
  // The mask belongs to pan's layer cont and covers 50 to 150 on the stage. in sits at 50 + 10 =
  // 60 and shows; out sits at 50 + 150 = 200 vertically, so a point at 205 is in its box but cut
  // off, and falls through to root.
  ClipRef root = f.mount(
      Sym("root")
          .box({0, 0, 400, 400}, GraphicKind::TapArea)
          .child(
              "pan",
              Sym("pan")
                  .child(
                      "cont",
                      Sym("cont").child("in", item, 1, 1, 10, 10).child("out", item, 1, 1, 10, 150))
                  .mask({0, 0, 100, 100}),
              1, 1, 50, 50));
  EXPECT_EQ(f.stage.hitTest({65, 65}).name(), "in");
  EXPECT_EQ(f.stage.hitTest({65, 205}).name(), "root") << "below the mask";
  // Moving cont up by 140 puts out at 50 + 150 - 140 = 60, inside the mask, and in at -80, outside
  // it.
  root.find("pan/cont").setPosition(0, -140);
  EXPECT_EQ(f.stage.hitTest({65, 65}).name(), "out");
  EXPECT_EQ(f.stage.hitTest({65, 205}).name(), "root");
}

TEST(Input, ATapNeedsPressAndReleaseInTheSameObject) {
  InputScene s;
  s.tapAcross({115, 115}, {150, 150});  // press on btn, release on the panel around it
  std::vector<std::string> taps;
  for (auto& g : s.got)
    if (g.rfind("tap", 0) == 0) taps.push_back(g);
  // btn was pressed and panel released; panel is the nearest clip holding both, so it becomes the
  // tap's target and btn gets no tap.
  EXPECT_EQ(taps, (std::vector<std::string>{"tap panel<panel", "tap root<panel"}));
  s.got.clear();
  s.tapAcross({115, 115}, {320, 320});  // released on an unrelated object: only root holds both
  EXPECT_EQ(s.got.back(), "tap root<root");
}

TEST(Input, TheInputLockIsTheRootsPointerSwitchAndTheLastCallWins) {
  InputScene s;
  int stageReleases = 0;
  s.stage.onRelease(s.owner.token(), "drag", [&](const PointerEvent&) { ++stageReleases; });
  for (int i = 0; i < 3; ++i) s.root.setPointerEnabled(false);
  s.tap({115, 115});
  EXPECT_TRUE(s.got.empty());
  EXPECT_EQ(stageReleases, 1) << "the stage-level release still arrives";
  s.root.setPointerEnabled(true);  // one call undoes any number of locks
  s.tap({115, 115});
  EXPECT_FALSE(s.got.empty());
}

TEST(Input, LockingBetweenPressAndReleaseLosesTheTap) {
  InputScene s;
  s.stage.pointerDown({115, 115});
  s.root.setPointerEnabled(false);
  s.stage.pointerUp({115, 115});
  // The press bubbled through btn, panel and root, which makes three entries; with root switched
  // off the release finds no clip, so neither a release nor a tap follows.
  EXPECT_EQ(s.got.size(), 3u);  // only the presses
}

TEST(Input, BindingTheSameHandlerTwiceAddsNothing) {
  InputScene s;
  int n = 0;
  for (int i = 0; i < 3; ++i)
    s.btn.on(PointerType::Tap, s.owner.token(), "once", [&](const PointerEvent&) { ++n; });
  Lifetime other;
  // Adding 10 here shows in the sum which handlers ran: a handler is known by kind, owner and name
  // together, so one tap gives 1 + 10 = 11. Once the first owner's is taken off, the next tap adds
  // just 10.
  s.btn.on(PointerType::Tap, other.token(), "once", [&](const PointerEvent&) { n += 10; });
  s.tap({115, 115});
  EXPECT_EQ(n, 11);
  s.btn.off(PointerType::Tap, s.owner.token(), "once");
  s.tap({115, 115});
  EXPECT_EQ(n, 21);
  for (int i = 0; i < 2; ++i) s.stage.onFrame(s.owner.token(), "f", [&] { ++n; });
  s.frames(1);
  EXPECT_EQ(n, 22);
}

TEST(Input, PerFrameListenersRunEveryStageFrameUntilRemoved) {
  InputScene s;
  int n = 0;
  s.stage.onFrame(s.owner.token(), "follow", [&] {
    if (++n == 3) s.stage.offFrame(s.owner.token(), "follow");
  });
  s.frames(5);
  EXPECT_EQ(n, 3);
}

TEST(Bounds, BoxesInStageCoordinatesIncludeVisibleChildrenAndTransforms) {
  InputScene s;
  EXPECT_EQ(s.btn.bounds(), (Rect{110, 110, 20, 20}));
  EXPECT_EQ(s.panel.bounds(), (Rect{100, 100, 100, 100}));
  // btn now spans 190 to 210 on the stage, so the union with the panel's 100 to 200 is 110 wide
  // and high.
  s.btn.setPosition(90, 90);  // child sticks out of the panel's own area
  EXPECT_EQ(s.panel.bounds(), (Rect{100, 100, 110, 110}));
  s.btn.setVisible(false);
  EXPECT_EQ(s.panel.bounds(), (Rect{100, 100, 100, 100}));
  EXPECT_TRUE(s.panel.overlaps(s.back));
  EXPECT_FALSE(s.panel.overlaps(s.cover));
  s.cover.setPosition(199, 199);
  EXPECT_TRUE(s.panel.overlaps(s.cover));
  s.cover.setPosition(200, 200);  // touching edges do not overlap
  EXPECT_FALSE(s.panel.overlaps(s.cover));
  EXPECT_EQ(s.panel.globalToLocal({150, 160}), (Point{50, 60}));
}

TEST(Bounds, RotationAndScaleGiveTheEnclosingBox) {
  StageFixture f;
  ClipRef root = f.mount(Sym("root", 2)
                             .child("r", Sym("r").box({0, 0, 20, 10}), 1, 2, 100, 100)
                             .motion(Keyframe{2, 100, 100, 2, 1, 90, 1, false}));
  root.gotoAndStop(2);
  // The 20x10 box is first stretched to 40x10 and then turned by 90 degrees about (100,100), which
  // gives x from 90 to 100 and y from 100 to 140.
  Rect b = root.child("r").bounds();
  EXPECT_NEAR(b.x, 90, 1e-9);
  EXPECT_NEAR(b.y, 100, 1e-9);
  EXPECT_NEAR(b.w, 10, 1e-9);
  EXPECT_NEAR(b.h, 40, 1e-9);
  EXPECT_EQ(f.stage.hitTest({95, 130}), root.child("r"));
  EXPECT_FALSE(f.stage.hitTest({105, 95}));
}

TEST(Properties, PlainPropertiesAreKeptOnTheClip) {
  StageFixture f;
  ClipRef root = f.mount(Sym("root").text("Score"));
  EXPECT_EQ(root.text(), "Score");
  root.setText("42");
  root.setProp("num", 7);
  root.setGlow(Glow{});
  root.setButton(true);
  root.setTabEnabled(false);
  EXPECT_EQ(root.text(), "42");
  EXPECT_EQ(root.prop("num"), 7);
  // A property that was not set reads as 0, and hasProp tells the difference.
  EXPECT_EQ(root.prop("ind"), 0);
  EXPECT_FALSE(root.hasProp("ind"));
  EXPECT_EQ(root.glow()->colour, 0x00FF00u);
  EXPECT_TRUE(root.isButton());
  EXPECT_FALSE(root.tabEnabled());
  std::uint64_t rev = f.stage.revision();
  root.setVisible(false);
  EXPECT_GT(f.stage.revision(), rev);
}

}  // namespace
}  // namespace latchkey::test
