#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <queue>
#include <vector>

#include "runtime/lifetime.h"

namespace latchkey {

using Millis = std::int64_t;

// Identifies an interval timer so that its owner can stop it.
struct TimerId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(TimerId, TimerId) = default;
};

// The one thread's clock. Everything time-driven runs from here in time order, ties broken by
// the order in which it was scheduled: one-shot delays, interval timers, stage frames and
// platform events. The clock only moves when advance() is called (the window loop feeds it real
// time; tests and scripts feed it by hand), so every run is deterministic.
class Scheduler {
 public:
  Millis now() const { return now_; }

  // Runs fn once, ms from now, if its owner is still alive then.
  void after(Millis ms, OwnerToken owner, std::function<void()> fn);
  // Runs fn every ms (first tick ms from now) until stopped or the owner dies.
  TimerId every(Millis ms, OwnerToken owner, std::function<void()> fn);
  void stop(TimerId id);
  bool running(TimerId id) const;
  // Queues a platform event to run at the current time, after what is already due.
  void post(OwnerToken owner, std::function<void()> fn);

  // Stage frames: fn runs at frame k at ceil(k * 1000 / fps) ms after this call.
  void setFrameRate(double fps, std::function<void()> fn);
  double frameRate() const { return fps_; }

  // Runs everything due up to now + ms, then leaves the clock at now + ms.
  void advance(Millis ms);
  // Runs everything due now without moving the clock.
  void runDue() { advance(0); }
  // The time of the next task, or -1 when none is queued.
  Millis nextDue() const;
  // Called after every task; the stage frees what was destroyed meanwhile.
  void setAfterTask(std::function<void()> fn) { afterTask_ = std::move(fn); }

 private:
  struct Task {
    Millis due;
    std::uint64_t seq;
    OwnerToken owner;
    std::function<void()> fn;
    std::uint64_t timer = 0;  // interval timer id, 0 for a one-shot task
    bool frame = false;
  };
  struct Later {
    bool operator()(const Task& a, const Task& b) const {
      return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
  };
  struct Interval {
    Millis period;
  };

  void push(Millis due, OwnerToken owner, std::function<void()> fn, std::uint64_t timer,
            bool frame);
  void scheduleFrame();

  Millis now_ = 0;
  std::uint64_t seq_ = 0;
  std::uint64_t nextTimer_ = 0;
  std::priority_queue<Task, std::vector<Task>, Later> queue_;
  std::map<std::uint64_t, Interval> intervals_;
  double fps_ = 0;
  Millis frameOrigin_ = 0;
  std::int64_t frameIndex_ = 0;
  std::uint64_t frameEpoch_ = 0;  // a new setFrameRate() drops frames queued before it
  std::function<void()> frameFn_;
  std::function<void()> afterTask_;
};

}  // namespace latchkey
