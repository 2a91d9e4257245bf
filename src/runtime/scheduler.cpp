/*
 * Keeps one queue ordered by due time, then by sequence number, and moves the clock while draining
 * it. Interval ticks and stage frames are single tasks that queue their successor before doing
 * their work. Stopping a timer or changing the frame rate leaves the old task queued, to be
 * recognised as stale when popped.
 */
#include "runtime/scheduler.h"

#include <cmath>

namespace latchkey {

void Scheduler::push(Millis due, OwnerToken owner, std::function<void()> fn, std::uint64_t timer,
                     bool frame) {
  queue_.push(Task{due, ++seq_, std::move(owner), std::move(fn), timer, frame});
}

void Scheduler::after(Millis ms, OwnerToken owner, std::function<void()> fn) {
  push(now_ + std::max<Millis>(ms, 0), std::move(owner), std::move(fn), 0, false);
}

TimerId Scheduler::every(Millis ms, OwnerToken owner, std::function<void()> fn) {
  Millis period = std::max<Millis>(ms, 1);
  std::uint64_t id = ++nextTimer_;
  intervals_[id] = Interval{period};
  push(now_ + period, std::move(owner), std::move(fn), id, false);
  return TimerId{id};
}

void Scheduler::stop(TimerId id) { intervals_.erase(id.value); }

bool Scheduler::running(TimerId id) const { return intervals_.count(id.value) != 0; }

void Scheduler::post(OwnerToken owner, std::function<void()> fn) {
  push(now_, std::move(owner), std::move(fn), 0, false);
}

void Scheduler::setFrameRate(double fps, std::function<void()> fn) {
  fps_ = fps;
  frameFn_ = std::move(fn);
  frameOrigin_ = now_;
  frameIndex_ = 0;
  ++frameEpoch_;
  if (fps_ > 0 && frameFn_) scheduleFrame();
}

void Scheduler::scheduleFrame() {
  ++frameIndex_;
  // Counted from the origin, not from the last frame, so rounding does not add up: at 30 fps
  // frames fall at 34, 67 and 100 ms.
  Millis due = frameOrigin_ + static_cast<Millis>(std::ceil(frameIndex_ * 1000.0 / fps_));
  std::uint64_t epoch = frameEpoch_;
  // The frame flag lets advance() run this task although its empty token is not alive.
  push(
      due, OwnerToken{},
      [this, epoch] {
        if (epoch != frameEpoch_) return;
        scheduleFrame();
        frameFn_();
      },
      0, true);
}

Millis Scheduler::nextDue() const { return queue_.empty() ? -1 : queue_.top().due; }

void Scheduler::advance(Millis ms) {
  Millis target = now_ + std::max<Millis>(ms, 0);
  while (!queue_.empty() && queue_.top().due <= target) {
    Task task = queue_.top();
    queue_.pop();
    // A task sees its own due time as now(), so a short delay it adds can still run within this
    // call.
    now_ = task.due;
    if (task.timer != 0) {
      auto it = intervals_.find(task.timer);
      if (it == intervals_.end()) continue;
      if (!task.owner.alive()) {
        intervals_.erase(it);
        continue;
      }
      // The next tick is queued before this one runs, so a tick may stop or restart its timer.
      push(now_ + it->second.period, task.owner, task.fn, task.timer, false);
    } else if (!task.frame && !task.owner.alive()) {
      continue;
    }
    task.fn();
    if (afterTask_) afterTask_();
  }
  now_ = target;
}

}  // namespace latchkey
