/*
 * Checks the virtual clock and the tweens that run on it by advancing time by hand and comparing
 * what ran, and when. The scheduler tests use a bare Scheduler and note the order or the time in
 * their callbacks; the tween tests use StageFixture, where a frame takes 100 ms, and read the
 * clip's position. No real time passes, so results do not depend on the machine's speed.
 */
#include <gtest/gtest.h>

#include "symbols.h"

namespace latchkey::test {
namespace {

TEST(Scheduler, RunsDelaysTimersAndEventsInTimeOrderTiesInSchedulingOrder) {
  Scheduler clock;
  Lifetime owner;
  std::vector<std::string> ran;
  clock.after(300, owner.token(), [&] { ran.push_back("d300@" + std::to_string(clock.now())); });
  TimerId t =
      clock.every(200, owner.token(), [&] { ran.push_back("t@" + std::to_string(clock.now())); });
  // Due at 200 like the timer's first tick but scheduled after it, so it runs second. The zero
  // delay it adds still runs at 200, within the same advance and before the delay due at 300.
  clock.after(200, owner.token(), [&] {
    ran.push_back("d200@" + std::to_string(clock.now()));
    clock.after(0, owner.token(), [&] { ran.push_back("d0@" + std::to_string(clock.now())); });
  });
  clock.post(owner.token(), [&] { ran.push_back("event@" + std::to_string(clock.now())); });
  clock.advance(650);
  EXPECT_EQ(ran, (std::vector<std::string>{"event@0", "t@200", "d200@200", "d0@200", "d300@300",
                                           "t@400", "t@600"}));
  EXPECT_EQ(clock.now(), 650);
  clock.stop(t);
  clock.advance(1000);
  EXPECT_EQ(ran.size(), 7u);
}

TEST(Scheduler, ATimerRestartedFromItsTickTicksOnePeriodLater) {
  Scheduler clock;
  Lifetime owner;
  std::vector<Millis> ticks;
  TimerId t;
  std::function<void()> tick = [&] {
    ticks.push_back(clock.now());
    if (ticks.size() == 2) {
      // Stopping and starting the timer inside its own tick at 2000 must give the next tick at
      // 3000, with neither a second tick at 2000 nor a leftover from the old timer.
      clock.stop(t);
      t = clock.every(1000, owner.token(), tick);
    }
  };
  t = clock.every(1000, owner.token(), tick);
  clock.advance(4500);
  EXPECT_EQ(ticks, (std::vector<Millis>{1000, 2000, 3000, 4000}));
}

TEST(Scheduler, NothingOfADeadOwnerRuns) {
  Scheduler clock;
  auto owner = std::make_unique<Lifetime>();
  int n = 0;
  clock.after(10, owner->token(), [&] { ++n; });
  TimerId t = clock.every(10, owner->token(), [&] { ++n; });
  clock.post(owner->token(), [&] { ++n; });
  owner.reset();
  clock.advance(100);
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(clock.running(t));
}

TEST(Scheduler, StageFramesFollowTheArtsRateExactly) {
  Scheduler clock;
  std::vector<Millis> at;
  clock.setFrameRate(24, [&] { at.push_back(clock.now()); });
  clock.advance(1000);
  ASSERT_EQ(at.size(), 24u);
  // 24 frames a second is 41.67 ms each, and frame times are rounded from the exact multiple: 42,
  // then 500 for the twelfth. Adding up rounded steps of 42 would put the last one at 1008 and
  // leave only 23 frames in the second.
  EXPECT_EQ(at[0], 42);
  EXPECT_EQ(at[11], 500);
  EXPECT_EQ(at[23], 1000);
}

TEST(Scheduler, TheSameInputsGiveTheSameRun) {
  auto run = [] {
    Scheduler clock;
    Lifetime owner;
    std::string trace;
    clock.setFrameRate(30, [&] { trace += 'f'; });
    clock.every(100, owner.token(), [&] { trace += 't'; });
    for (int i = 0; i < 10; ++i) clock.after(i * 37, owner.token(), [&] { trace += 'd'; });
    for (int step : {7, 13, 1, 250, 99}) clock.advance(step);
    return trace;
  };
  EXPECT_EQ(run(), run());
}

TEST(Tween, MovesOverItsDurationWithItsEasingAndThenCompletes) {
  StageFixture f;
  ClipRef root = f.mount(Sym("root").child("p", Sym("p").box({0, 0, 5, 5})));
  ClipRef p = root.child("p");
  int done = 0;
  f.stage.tween(p, {100, 200}, 500, Easing::SineIn, f.owner.token(), [&] { ++done; });
  f.frames(1);  // 100 ms of 500: sine ease-in has barely started
  // 100 of 500 ms is a share of 0.2, which the curve turns into about 4.9 of the 100 units.
  EXPECT_NEAR(p.x(), 100 * (1 - std::cos(0.2 * M_PI / 2)), 1e-3);
  f.frames(4);
  EXPECT_EQ(p.position(), (Point{100, 200}));
  EXPECT_EQ(done, 1);
  f.frames(3);
  EXPECT_EQ(done, 1);

  f.stage.tween(p, {0, 0}, 200, Easing::Default, f.owner.token(), [&] { ++done; });
  f.frames(1);  // default easing is ahead of linear at the half-way mark
  EXPECT_LT(p.x(), 50);
  EXPECT_GT(p.x(), 0);
}

TEST(Tween, ANewTweenOfTheSameClipReplacesTheOldOneAndDeadOwnersOrClipsEndIt) {
  StageFixture f;
  ClipRef root = f.mount(Sym("root").child("p", Sym("p").box({0, 0, 5, 5})));
  ClipRef p = root.child("p");
  std::string done;
  f.stage.tween(p, {100, 0}, 500, Easing::Linear, f.owner.token(), [&] { done += "first"; });
  f.frames(1);
  f.stage.tween(p, {0, 100}, 200, Easing::Linear, f.owner.token(), [&] { done += "second"; });
  // Long enough for the replaced tween to have ended too, so done shows that its completion was
  // dropped.
  f.frames(6);
  EXPECT_EQ(done, "second");
  EXPECT_EQ(p.position(), (Point{0, 100}));

  auto level = std::make_unique<Lifetime>();
  f.stage.tween(p, {50, 50}, 300, Easing::Linear, level->token(), [&] { done += "level"; });
  level.reset();
  f.frames(5);
  EXPECT_EQ(p.position(), (Point{0, 100}));
  f.stage.tween(p, {50, 50}, 300, Easing::Linear, f.owner.token(), [&] { done += "gone"; });
  p.dispose();
  f.frames(5);
  EXPECT_EQ(done, "second");
}

TEST(Tween, ACompletionMayStartTheNextTween) {
  StageFixture f;
  ClipRef root = f.mount(Sym("root").child("p", Sym("p").box({0, 0, 5, 5})));
  ClipRef p = root.child("p");
  // The new tween starts while the old one is being completed, so ending the old one must not
  // remove it as well.
  f.stage.tween(p, {10, 0}, 100, Easing::Linear, f.owner.token(), [&] {
    f.stage.tween(p, {10, 10}, 100, Easing::Linear, f.owner.token());
  });
  f.frames(3);
  EXPECT_EQ(p.position(), (Point{10, 10}));
}

}  // namespace
}  // namespace latchkey::test
