/*
 * Runs callbacks that stop, dispose, rebind or drop a clip or an owner while a stage frame or a
 * pointer event is under way, then checks what still ran. What a callback is bound to decides the
 * outcome: a Lifetime token ends with its owner, and a clip's handle goes stale when the clip is
 * disposed. The last two tests use no callbacks and look at the handles themselves, first of a
 * disposed clip and then of one taken out of the tree.
 */
#include <gtest/gtest.h>

#include "symbols.h"

namespace latchkey::test {
namespace {

// Callbacks change the tree that is dispatching them; the stage must skip what they removed or
// stopped and never run anything of an owner that is gone.

SymbolPtr looping(const char* name) { return Sym(name, 4).box({0, 0, 10, 10}); }

TEST(Reentrancy, ACallbackThatStopsItsParentDuringTheFrameAdvance) {
  StageFixture f;
  ClipRef root = f.mount(Sym("root", 4).child("kid", looping("kid")));
  ClipRef kid = root.child("kid");
  // The first frame takes root to 2 and then kid to 2, so the stop comes too late to hold root at
  // 1 and leaves it at 2; kid runs on to 4.
  kid.bindFrame(2, f.owner.token(), [&] { root.stop(); });
  // root is advanced before its child in a frame; the kid stops it at frame 2 of its own.
  f.frames(1);
  EXPECT_EQ(root.currentFrame(), 2);
  EXPECT_FALSE(root.playing());
  f.frames(2);
  EXPECT_EQ(root.currentFrame(), 2);
  EXPECT_EQ(kid.currentFrame(), 4);
}

TEST(Reentrancy, ACallbackThatDestroysItsOwnClipSkipsItAndItsChildren) {
  StageFixture f;
  ClipRef root = f.mount(Sym("root")
                             .child("a", Sym("a", 4).child("inner", looping("inner")))
                             .child("b", looping("b")));
  ClipRef a = root.child("a");
  ClipRef inner = a.child("inner");
  int innerRan = 0;
  inner.bindFrame(2, f.owner.token(), [&] { ++innerRan; });
  a.bindFrame(2, f.owner.token(), [&] {
    a.dispose();
    EXPECT_FALSE(a.alive());  // gone from the tree at once
    EXPECT_EQ(root.numChildren(), 1);
  });
  // a is advanced before inner, so its callback disposes both before inner reaches frame 2 and
  // innerRan stays 0.
  f.frames(1);
  EXPECT_FALSE(inner.alive());
  EXPECT_EQ(innerRan, 0);
  EXPECT_EQ(root.child("b").currentFrame(), 2);  // the rest of the frame went on
  // root and b are left; a took inner with it.
  EXPECT_EQ(f.stage.liveClips(), 2u);
}

TEST(Reentrancy, ACallbackThatRebindsLabelsOfItsClip) {
  StageFixture f;
  ClipRef root =
      f.mount(Sym("root", 4).label("a1", 1).label("a2", 2).label("a3", 3).box({0, 0, 1, 1}));
  std::vector<std::string> ran;
  root.bindLabels(f.owner.token(), {{"a2", [&] {
                                       ran.push_back("old a2");
                                       root.bindLabels(f.owner.token(),
                                                       {{"a2", [&] { ran.push_back("new a2"); }},
                                                        {"a3", [&] { ran.push_back("a3"); }}});
                                     }}});
  // The first stage frame shows a2 and rebinds, the second shows a3, so the second must find the
  // callback that was bound during the first.
  f.frames(2);
  // Rebinding the frame shown runs the new callback at once; the old one is not re-entered.
  EXPECT_EQ(ran, (std::vector<std::string>{"old a2", "new a2", "a3"}));
  root.gotoAndStop(1);
  root.gotoAndStop("a2");
  EXPECT_EQ(ran.back(), "new a2");
}

TEST(Reentrancy, DroppingTheOwnerDuringDispatchStopsEverythingItBound) {
  StageFixture f;
  ClipRef root = f.mount(Sym("root", 4).box({0, 0, 100, 100}));
  auto level = std::make_unique<Lifetime>();
  int frames = 0, taps = 0, delays = 0, ticks = 0, listeners = 0;
  root.bindFrame(2, level->token(), [&] {
    ++frames;
    level.reset();  // the controller drops itself from inside its own callback
  });
  root.bindFrame(3, level->token(), [&] { ++frames; });
  root.on(PointerType::Tap, level->token(), "tap", [&](const PointerEvent&) { ++taps; });
  f.clock.after(500, level->token(), [&] { ++delays; });
  f.clock.every(100, level->token(), [&] { ++ticks; });
  f.stage.onFrame(level->token(), "follow", [&] { ++listeners; });
  f.frames(1);
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(listeners, 0);  // the frame listener ran after the drop in the same stage frame
  // Ten more frames bring the clock to 1100 ms, well past the delay due at 500, and take root over
  // frames 2 and 3 again.
  f.frames(10);
  f.stage.pointerDown({5, 5});
  f.stage.pointerUp({5, 5});
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(delays, 0);
  // The first tick and the first stage frame, whose callback drops the owner, are both due at 100
  // ms, so either 0 or 1 is accepted.
  EXPECT_LE(ticks, 1);  // a tick due before the drop may have run
}

TEST(Reentrancy, AHandlerThatDropsItsOwnerDuringAnEventStopsTheRestOfItsHandlers) {
  StageFixture f;
  SymbolPtr btn = Sym("btn").box({0, 0, 50, 50});
  ClipRef root = f.mount(Sym("root").child("btn", btn));
  ClipRef b = root.child("btn");
  auto level = std::make_unique<Lifetime>();
  // A second owner outlives the drop, so its handler on root shows that the event itself goes on
  // bubbling after the first owner's handlers are cut off.
  Lifetime shell;
  std::vector<std::string> ran;
  b.on(PointerType::Tap, level->token(), "first", [&](const PointerEvent&) {
    ran.push_back("first");
    level.reset();
  });
  b.on(PointerType::Tap, level->token(), "second",
       [&](const PointerEvent&) { ran.push_back("second"); });
  root.on(PointerType::Tap, shell.token(), "bubble", [&](const PointerEvent& e) {
    ran.push_back("bubble:" + e.target.name() + ">" + e.current.name());
  });
  f.stage.pointerDown({10, 10});
  f.stage.pointerUp({10, 10});
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "bubble:btn>root"}));
}

TEST(Reentrancy, AHandlerThatDisposesItsTargetStillBubblesToLiveAncestors) {
  StageFixture f;
  ClipRef root = f.mount(Sym("root").child("btn", Sym("btn").box({0, 0, 50, 50})));
  ClipRef b = root.child("btn");
  int rootTaps = 0, secondOnB = 0;
  b.on(PointerType::Tap, f.owner.token(), "kill",
       [&](const PointerEvent& e) { ClipRef(e.current).dispose(); });
  b.on(PointerType::Tap, f.owner.token(), "after", [&](const PointerEvent&) { ++secondOnB; });
  root.on(PointerType::Tap, f.owner.token(), "r", [&](const PointerEvent&) { ++rootTaps; });
  f.stage.pointerDown({10, 10});
  f.stage.pointerUp({10, 10});
  EXPECT_EQ(secondOnB, 0);
  EXPECT_EQ(rootTaps, 1);
  EXPECT_FALSE(b.alive());
}

TEST(Reentrancy, StaleHandlesResolveToNothingEvenWhenTheSlotIsReused) {
  StageFixture f;
  ClipRef root = f.mount(Sym("root"));
  ClipRef a = f.stage.create(Sym("a"), "a");
  a.dispose();
  ClipRef b = f.stage.create(Sym("b"), "b");
  // b took over the slot a had, so the index alone cannot tell them apart. The calls on a below
  // must do nothing; if they reached the slot, b would be hidden.
  EXPECT_EQ(a.handle().index, b.handle().index);
  EXPECT_FALSE(a.alive());
  a.setVisible(false);
  a.gotoAndStop(1);
  EXPECT_EQ(a.name(), "");
  EXPECT_TRUE(b.visible());
  root.addChild(a);
  EXPECT_EQ(root.numChildren(), 0);
}

TEST(Reentrancy, RemovingFromTheTreeKeepsTheClipButStopsItAdvancing) {
  StageFixture f;
  ClipRef root = f.mount(Sym("root").child("kid", looping("kid")));
  ClipRef kid = root.child("kid");
  // Detaching is not disposing: kid stays alive at frame 1 through two frames, and once added back
  // it goes on from there to 2.
  kid.removeFromParent();
  f.frames(2);
  EXPECT_TRUE(kid.alive());
  EXPECT_EQ(kid.currentFrame(), 1);
  EXPECT_FALSE(f.stage.hitTest({5, 5}));
  root.addChild(kid);
  f.frames(1);
  EXPECT_EQ(kid.currentFrame(), 2);
  EXPECT_TRUE(f.stage.hitTest({5, 5}));
}

}  // namespace
}  // namespace latchkey::test
