// Platform notifications: keyed by owner, dead owners never run, and keys and lifecycle as the
// shell sees them.
#include "platform/listeners.h"

#include <gtest/gtest.h>

#include "platform/app_events.h"
#include "platform/forced_network.h"

namespace latchkey {
namespace {

// Binds recording lambdas under a Lifetime token, fires an emitter by hand and compares what ran.
// The first tests drive Listeners directly, covering duplicate keys, dead owners and changes made
// while an emit is under way. The AppEvents and ForcedNetwork tests then check the same ownership
// through classes that add state: key handlers that answer back, a lifecycle that drops repeats,
// and a network that reports repeats too. The lambdas write to locals by reference, so those
// locals must outlive the last emit.
TEST(Listeners, BindingTheSamePairAgainAddsNothing) {
  Lifetime owner, other;
  Listeners<> l;
  int runs = 0;
  l.add(owner.token(), "change", [&] { ++runs; });
  l.add(owner.token(), "change", [&] { runs += 100; });
  l.add(owner.token(), "other", [&] { runs += 10; });
  l.add(other.token(), "change", [&] { runs += 1000; });
  l.emit();
  // 1 + 10 + 1000: the first handler bound under a given owner and key stays, so the second one's
  // 100 never enters the sum. Another key or another owner makes a separate binding.
  EXPECT_EQ(runs, 1011);
}

TEST(Listeners, AHandlerWhoseOwnerIsGoneNeverRuns) {
  auto owner = std::make_unique<Lifetime>();
  Lifetime survivor;
  Listeners<> l;
  int dead = 0, alive = 0;
  l.add(owner->token(), "", [&] { ++dead; });
  l.add(survivor.token(), "", [&] { ++alive; });
  owner.reset();
  l.emit();
  EXPECT_EQ(dead, 0);
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(l.size(), 1u);
}

TEST(Listeners, AnOwnerEndedDuringEmitIsSkippedForTheRest) {
  Lifetime first;
  auto second = std::make_unique<Lifetime>();
  Listeners<> l;
  int secondRuns = 0;
  // This proves something only because handlers run in the order they were bound: the ending must
  // come before the second handler's turn.
  l.add(first.token(), "", [&] { second->end(); });
  l.add(second->token(), "", [&] { ++secondRuns; });
  l.emit();
  EXPECT_EQ(secondRuns, 0);
}

TEST(Listeners, HandlersBoundOrRemovedDuringEmitTakeEffectNextTime) {
  Lifetime owner;
  Listeners<> l;
  std::vector<std::string> ran;
  l.add(owner.token(), "a", [&] {
    ran.push_back("a");
    l.remove(owner.token(), "b");
    l.add(owner.token(), "c", [&] { ran.push_back("c"); });
  });
  l.add(owner.token(), "b", [&] { ran.push_back("b"); });
  l.emit();
  // The removed "b" is skipped at once because its turn had not come yet, while the added "c"
  // waits for the next round.
  EXPECT_EQ(ran, std::vector<std::string>{"a"});
  ran.clear();
  l.emit();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "c"}));
}

TEST(AppEvents, AKeyHandlerCanPreventTheDefault) {
  AppEvents events;
  Lifetime shell;
  std::vector<HardwareKey> seen;
  events.onKey(shell.token(), [&](HardwareKey k, KeyEvent& e) {
    seen.push_back(k);
    // Search is left unprevented so that both answers of emitKey() are seen: true if a handler
    // prevented the default, false otherwise.
    if (k != HardwareKey::Search) e.preventDefault();
  });
  EXPECT_TRUE(events.emitKey(HardwareKey::Back));
  EXPECT_TRUE(events.emitKey(HardwareKey::Menu));
  EXPECT_FALSE(events.emitKey(HardwareKey::Search));
  EXPECT_EQ(seen, (std::vector{HardwareKey::Back, HardwareKey::Menu, HardwareKey::Search}));
  shell.end();
  EXPECT_FALSE(events.emitKey(HardwareKey::Back));
}

TEST(AppEvents, LifecycleDeliversChangesNotRepeats) {
  AppEvents events;
  Lifetime shell;
  std::vector<std::string> seen;
  events.onActivate(shell.token(), [&] { seen.push_back("activate"); });
  events.onActivate(shell.token(), "resume", [&] { seen.push_back("resume"); });
  events.onDeactivate(shell.token(), [&] { seen.push_back("deactivate"); });
  // Before the first event the state is neither active nor inactive, so a first event of either
  // kind counts as a change.
  EXPECT_EQ(events.active(), std::nullopt);
  // A window that loses focus and is then minimised, restored and focused again.
  EXPECT_TRUE(events.emitDeactivate());
  EXPECT_FALSE(events.emitDeactivate());
  EXPECT_TRUE(events.emitActivate());
  EXPECT_FALSE(events.emitActivate());
  EXPECT_EQ(seen, (std::vector<std::string>{"deactivate", "activate", "resume"}));
  EXPECT_EQ(events.active(), true);
}

TEST(AppEvents, TheFirstActivationIsDelivered) {
  AppEvents events;
  Lifetime shell;
  int activations = 0;
  events.onActivate(shell.token(), [&] { ++activations; });
  EXPECT_TRUE(events.emitActivate());
  EXPECT_EQ(activations, 1);
}

TEST(ForcedNetwork, ReportsItsStateAndNotifiesOnEverySet) {
  ForcedNetwork net(true);
  Lifetime level;
  std::vector<bool> seen;
  auto check = [&] { seen.push_back(net.interfaces().at(0).active); };
  net.onChange(level.token(), check);
  net.onChange(level.token(), check);  // rebinding on every scene entry keeps one binding
  ASSERT_EQ(net.interfaces().size(), 1u);
  EXPECT_TRUE(net.interfaces()[0].active);
  net.set(false);
  net.set(false);
  net.set(true);
  // Three sets give three entries, the repeated false included; a second binding would have given
  // six. Each entry is read inside the handler, so the new state must be in place before the
  // notification goes out.
  EXPECT_EQ(seen, (std::vector<bool>{false, false, true}));
  level.end();
  net.set(false);
  EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
}  // namespace latchkey
