/*
 * Moves a clip's timeline by hand or by stage frames and checks what follows from it: the label
 * and children shown, the callbacks run, the motion between keyframes and the stage's revision.
 * Many tests share timelineRoot, whose kid exists on frames 2 to 4 only while panel is there
 * throughout. A fresh clip with more than one frame plays by itself, so several tests stop it or
 * go to a frame first. Those jumps take effect before they return; frames() is needed only where
 * playing itself is tested.
 */
#include <gtest/gtest.h>

#include "symbols.h"

namespace latchkey::test {
namespace {

// root: 6 frames, labels a1@1 a2@3 a3@5; child "kid" on frames 2-4; "panel" on every frame.
SymbolPtr timelineRoot() {
  SymbolPtr leaf = Sym("leaf", 3).box({0, 0, 10, 10});
  return Sym("root", 6)
      .label("a1", 1)
      .label("a2", 3)
      .label("a3", 5)
      .child("kid", leaf, 2, 4, 5, 5)
      .child("panel", leaf, 1, 6, 50, 50);
}

struct CurrentLabelCase {
  int frame;
  const char* label;
};

TEST(Timeline, ShowsTheLastLabelAtOrBeforeTheFrame) {
  StageFixture f;
  ClipRef root = f.mount(timelineRoot());
  for (auto c :
       {CurrentLabelCase{1, "a1"}, {2, "a1"}, {3, "a2"}, {4, "a2"}, {5, "a3"}, {6, "a3"}}) {
    root.gotoAndStop(c.frame);
    EXPECT_EQ(root.currentLabel(), c.label) << "frame " << c.frame;
  }
}

TEST(Timeline, GoingToAFrameUpdatesChildrenBeforeItsCallbackAndBeforeReturning) {
  StageFixture f;
  ClipRef root = f.mount(timelineRoot());
  root.stop();
  bool kidSeen = false;
  int calls = 0;
  root.bindFrame(3, f.owner.token(), [&] {
    ++calls;
    // kid is not there on frame 1, so finding it here proves that the children of frame 3 were
    // made before the callback ran.
    kidSeen = bool(root.child("kid"));
  });
  root.gotoAndStop("a2");
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(kidSeen);
}

TEST(Timeline, GoingToTheFrameShownChangesNothingAndRunsNoCallback) {
  StageFixture f;
  ClipRef root = f.mount(timelineRoot());
  root.gotoAndStop(3);
  int calls = 0;
  root.bindFrame(3, f.owner.token(), [&] {
    ++calls;
    root.gotoAndStop("a2");  // a callback stopping at its own label must not recurse
  });
  EXPECT_EQ(calls, 1);  // ran once at binding
  ClipRef kid = root.child("kid");
  root.gotoAndStop(3);
  // a2 is frame 3, the one shown, so only the play state changes; kid must stay the same instance.
  root.gotoAndPlay("a2");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(root.child("kid"), kid);
  EXPECT_TRUE(root.playing());  // play state still follows the call
}

TEST(Timeline, OneCallbackPerFrameAndBindingAgainReplaces) {
  StageFixture f;
  ClipRef root = f.mount(timelineRoot());
  root.gotoAndStop(1);
  std::string ran;
  root.bindFrame(5, f.owner.token(), [&] { ran += "first"; });
  // a3 is a name for frame 5, so this takes the place of the callback bound by number.
  root.bindLabels(f.owner.token(), {{"a3", [&] { ran += "second"; }}});
  root.gotoAndStop(5);
  EXPECT_EQ(ran, "second");
}

TEST(Timeline, BindingTheFrameShownRunsItAtOnceAfterTheWholeBatch) {
  StageFixture f;
  ClipRef root = f.mount(timelineRoot());
  root.gotoAndStop(3);
  std::vector<std::string> ran;
  // Frame 3 is shown, so only a2 runs at binding, and not before a3 is bound too; its jump to
  // frame 5 then finds the callback. A callback run while the batch was half bound would give just
  // a2.
  root.bindLabels(f.owner.token(), {{"a1", [&] { ran.push_back("a1"); }},
                                    {"a2",
                                     [&] {
                                       ran.push_back("a2");
                                       root.gotoAndStop("a3");  // already bound by now
                                     }},
                                    {"a3", [&] { ran.push_back("a3"); }}});
  EXPECT_EQ(ran, (std::vector<std::string>{"a2", "a3"}));
  // Frame 5 is shown by now, so the new callback replaces a3's and runs at once.
  root.bindFrame(5, f.owner.token(), [&] { ran.push_back("single"); });
  EXPECT_EQ(ran.back(), "single");
}

TEST(Timeline, BindingAMissingLabelLogsOneLineAndBindsNothing) {
  StageFixture f;
  ClipRef root = f.mount(timelineRoot());
  ClipRef kid = root.find("panel");
  root.gotoAndStop(1);
  int ran = 0;
  root.bindLabels(f.owner.token(), {{"nope", [&] { ++ran; }}, {"a2", [&] { ++ran; }}});
  ASSERT_EQ(f.log.lines().size(), 1u);
  EXPECT_EQ(f.log.lines()[0], R"(label "nope" not found in clip "@root")");
  // The unknown label does not end the batch: a2 after it is still bound, which is frame 3.
  for (int fr = 1; fr <= 6; ++fr) EXPECT_EQ(root.hasFrameCallback(fr), fr == 3) << fr;
  kid.gotoAndStop("zz");
  EXPECT_EQ(f.log.lines().back(), R"(label "zz" not found in clip "panel")");
  EXPECT_EQ(kid.currentFrame(), 1);
}

TEST(Timeline, ChildrenOnSpansAreMadeFreshAndDestroyedPersistentOnesKeepState) {
  StageFixture f;
  ClipRef root = f.mount(timelineRoot());
  root.gotoAndStop(1);
  EXPECT_FALSE(root.child("kid"));
  ClipRef panel = root.child("panel");
  panel.setPosition(77, 88);
  panel.gotoAndStop(2);
  int panelCalls = 0;
  panel.bindFrame(3, f.owner.token(), [&] { ++panelCalls; });

  root.gotoAndStop(2);
  ClipRef kid = root.child("kid");
  ASSERT_TRUE(kid);
  EXPECT_EQ(kid.currentFrame(), 1);
  EXPECT_TRUE(kid.playing());  // fresh and with more than one frame
  EXPECT_EQ(kid.position(), (Point{5, 5}));
  // Changes made by code have to last while root stays in the span 2 to 4 and be gone in the
  // instance made on re-entry.
  kid.gotoAndStop(3);
  kid.setText("kept");
  root.gotoAndStop(4);  // still inside the span
  EXPECT_EQ(root.child("kid"), kid);
  EXPECT_EQ(kid.currentFrame(), 3);
  root.gotoAndStop(6);  // left the span
  EXPECT_FALSE(kid.alive());
  root.gotoAndStop(3);  // back in: a new instance, not the old one
  ClipRef again = root.child("kid");
  ASSERT_TRUE(again);
  EXPECT_NE(again, kid);
  EXPECT_EQ(again.currentFrame(), 1);
  EXPECT_EQ(again.text(), "");

  EXPECT_EQ(root.child("panel"), panel);
  EXPECT_EQ(panel.position(), (Point{77, 88}));
  EXPECT_EQ(panel.currentFrame(), 2);
  panel.gotoAndStop(3);
  EXPECT_EQ(panelCalls, 1);
}

TEST(Timeline, ChildrenStackInLayerOrderWhenTheyAppear) {
  StageFixture f;
  SymbolPtr leaf = Sym("leaf").box({0, 0, 1, 1});
  ClipRef root =
      f.mount(Sym("root", 3).child("low", leaf, 2, 3).child("mid", leaf).child("top", leaf, 2, 3));
  root.stop();
  ASSERT_EQ(root.numChildren(), 1);
  // low and top appear while mid is already there, so low has to be put beneath it; adding new
  // children at the end would give mid, low, top.
  root.gotoAndStop(2);
  std::vector<std::string> names;
  for (ClipRef c : root.children()) names.push_back(c.name());
  EXPECT_EQ(names, (std::vector<std::string>{"low", "mid", "top"}));
}

TEST(Timeline, KeyframedMotionInterpolatesUntilCodeMovesTheChild) {
  StageFixture f;
  SymbolPtr leaf = Sym("leaf").box({0, 0, 1, 1});
  ClipRef root = f.mount(
      Sym("root", 5).child("m", leaf, 1, 5, 0, 0).motion(Keyframe{5, 40, 80, 2, 2, 0, 0.5}));
  root.gotoAndStop(3);
  ClipRef m = root.child("m");
  // Frame 3 is half way from 1 to 5: position 20,40 of 40,80 and alpha 0.75 between 1 and 0.5.
  EXPECT_EQ(m.position(), (Point{20, 40}));
  EXPECT_DOUBLE_EQ(m.alpha(), 0.75);
  // Setting the position takes just that out of the timeline's hands; alpha still follows the
  // keyframes to 0.5.
  m.setPosition(1, 1);
  root.gotoAndStop(5);
  EXPECT_EQ(m.position(), (Point{1, 1}));
  EXPECT_DOUBLE_EQ(m.alpha(), 0.5);
}

TEST(Timeline, PlayingClipsAdvanceOneFramePerStageFrameWrapAndRunEveryCallback) {
  StageFixture f;
  ClipRef root = f.mount(timelineRoot());  // fresh: plays from frame 1
  std::vector<int> entered;
  for (int fr = 1; fr <= 6; ++fr)
    root.bindFrame(fr, f.owner.token(), [&, fr] { entered.push_back(fr); });
  EXPECT_EQ(entered, std::vector<int>{1});  // bound to the frame shown
  f.frames(7);
  // Seven steps from frame 1 reach 6 after five, wrap to 1 and end on 2.
  EXPECT_EQ(entered, (std::vector<int>{1, 2, 3, 4, 5, 6, 1, 2}));
  root.stop();
  f.frames(3);
  EXPECT_EQ(root.currentFrame(), 2);
  SymbolPtr single = Sym("one");
  EXPECT_FALSE(f.stage.create(single).playing());
}

TEST(Timeline, FramesAreClampedToTheTimeline) {
  StageFixture f;
  ClipRef root = f.mount(timelineRoot());
  root.gotoAndStop(99);
  EXPECT_EQ(root.currentFrame(), 6);
  root.gotoAndStop(-3);
  EXPECT_EQ(root.currentFrame(), 1);
}

// A clip that plays where nobody can see it moves no revision, so a window has nothing to
// survey; one that can be seen, or whose step brings it into sight, does.
struct UnseenPlayCase {
  const char* name;
  double x;
  bool visible;
  bool reaches;  // its second frame has a piece 400 units to the left
  bool counts;
};

class UnseenPlay : public ::testing::TestWithParam<UnseenPlayCase> {};

TEST_P(UnseenPlay, MovesTheRevisionOnlyWhereItCouldShow) {
  const UnseenPlayCase& c = GetParam();
  StageFixture f;
  SymbolPtr dot = Sym("dot").box({0, 0, 20, 20});
  Sym anim("anim", 2);
  anim.box({0, 0, 40, 40});
  // The extra piece is there on frame 2 only, at 1000 - 400 = 600 on the stage, so the step itself
  // brings something into view.
  if (c.reaches) anim.child("reach", dot, 2, 2, -400, 0);
  ClipRef root = f.mount(Sym("root").child("anim", anim, 1, 1, c.x, 100));
  root.child("anim").setVisible(c.visible);
  int scripted = 0;
  root.child("anim").bindFrame(2, f.owner.token(), [&] { ++scripted; });
  // Read after the mount and the visibility change, which could move the revision themselves, so
  // that only the frame is measured.
  std::uint64_t rev = f.stage.revision();
  f.frames(1);
  EXPECT_EQ(f.stage.revision() != rev, c.counts);
  EXPECT_EQ(root.child("anim").currentFrame(), 2) << "it plays all the same";
  EXPECT_EQ(scripted, 1) << "its frame's script runs all the same";
}

// A clip at 810 counts while one at 1000 does not, so the check leaves some margin beyond the edge
// of the stage.
INSTANTIATE_TEST_SUITE_P(
    Clips, UnseenPlay,
    ::testing::Values(UnseenPlayCase{"on_stage", 300, true, false, true},
                      UnseenPlayCase{"parked_off_stage", 1000, true, false, false},
                      UnseenPlayCase{"hidden", 300, false, false, false},
                      UnseenPlayCase{"stepping_into_sight", 1000, true, true, true},
                      UnseenPlayCase{"just_past_the_edge", 810, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace latchkey::test
