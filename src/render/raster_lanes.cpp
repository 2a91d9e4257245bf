/*
 * Turns a batch of picture jobs into rasters on several threads. The batch is stripped of
 * duplicates and sorted largest first, then jobs are claimed one at a time through an atomic
 * index, by the caller and, when at least two are large, by waiting lanes. A new batch is
 * announced under one mutex by raising a counter, and the caller waits until the last lane has
 * reported back. The cache is filled only after that wait, by the calling thread alone.
 */
#include "render/raster_lanes.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "render/picture_library.h"

namespace latchkey {

// The threads stay from one frame to the next, so that what a thread keeps for itself (the
// fonts of the text in pictures) is set up once.
struct RasterLanes::Shared {
  std::mutex mutex;
  std::condition_variable wake, done;
  std::uint64_t batch = 0;
  int busy = 0;
  bool stop = false;
  std::function<void(PictureLibrary&)> task;
};

// The thread is the last member, so the log and pictures exist before serve() uses them, and it is
// joined before they are destroyed.
struct RasterLanes::Lane {
  DebugLog log;
  PictureLibrary pictures{log};
  std::size_t told = 0;  // lines of `log` passed on to the game's log
  std::jthread thread;

  explicit Lane(Shared& shared) : thread([this, &shared] { serve(shared); }) {}

  void serve(Shared& shared) {
    std::uint64_t seen = 0;
    std::unique_lock lock(shared.mutex);
    for (;;) {
      shared.wake.wait(lock, [&] { return shared.stop || shared.batch != seen; });
      if (shared.stop) return;
      // Remembering the batch number keeps a lane that finishes early from running the same batch
      // again.
      seen = shared.batch;
      auto task = shared.task;
      lock.unlock();
      task(pictures);
      lock.lock();
      if (--shared.busy == 0) shared.done.notify_all();
    }
  }
};

int runnableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return int(std::max(1u, std::thread::hardware_concurrency()));
}

RasterLanes::RasterLanes(PictureLibrary& own, DebugLog& log, int lanes)
    : own_(own),
      log_(log),
      count_(std::clamp(lanes > 0 ? lanes : runnableCores(), 1, kMaxLanes)),
      shared_(std::make_unique<Shared>()) {}

RasterLanes::~RasterLanes() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
  }
  shared_->wake.notify_all();
  lanes_.clear();  // joins the threads
}

void RasterLanes::make(std::vector<Job> jobs, RasterCache& cache,
                       std::optional<RasterCache::Clock::time_point> deadline) {
  if (jobs.empty()) return;
  auto pixels = [](const Job& j) { return j.raster.w * j.raster.h; };
  std::sort(jobs.begin(), jobs.end(),
            [](const Job& a, const Job& b) { return a.raster.key < b.raster.key; });
  // The sort by key has put equal keys side by side, which unique() needs to find them.
  jobs.erase(std::unique(jobs.begin(), jobs.end(),
                         [](const Job& a, const Job& b) { return a.raster.key == b.raster.key; }),
             jobs.end());
  std::stable_sort(jobs.begin(), jobs.end(),
                   [&](const Job& a, const Job& b) { return pixels(a) > pixels(b); });

  std::vector<SurfacePtr> made(jobs.size());
  std::atomic<std::size_t> next{0};
  // Takes jobs in order until none is left (or, for another lane, none large enough).
  auto work = [&](PictureLibrary& pictures, bool largeOnly) {
    for (;;) {
      if (deadline && RasterCache::Clock::now() > *deadline) return;
      std::size_t i = next.load();
      // A failed exchange reloads i, so the bounds are checked again for the new job. With sizes
      // 40000, 20000 and 9000, another lane stops at the third, as everything after it is smaller
      // still.
      do {
        if (i >= jobs.size() || (largeOnly && pixels(jobs[i]) < kSharedPixels)) return;
      } while (!next.compare_exchange_weak(i, i + 1));
      const Job& job = jobs[i];
      const RasterCache::Wanted& r = job.raster;
      made[i] = RasterCache::make(r.area, r.w, r.h, r.flipX, r.flipY, [&](cairo_t* cr) {
        pictures.draw(cr, job.picture, job.box, job.symbol);
      });
    }
  };
  long large = std::count_if(jobs.begin(), jobs.end(),
                             [&](const Job& j) { return pixels(j) >= kSharedPixels; });
  if (large > 1 && lanes_.empty())
    for (int k = 1; k < count_; ++k) lanes_.push_back(std::make_unique<Lane>(*shared_));
  if (large > 1 && !lanes_.empty()) {
    {
      std::lock_guard lock(shared_->mutex);
      // The task refers to locals of make(), so make() must not return before busy is back to
      // zero.
      shared_->task = [&](PictureLibrary& pictures) { work(pictures, true); };
      shared_->busy = int(lanes_.size());
      ++shared_->batch;
    }
    shared_->wake.notify_all();
    work(own_, false);
    std::unique_lock lock(shared_->mutex);
    shared_->done.wait(lock, [&] { return shared_->busy == 0; });
    shared_->task = nullptr;
  } else {
    work(own_, false);
  }
  for (std::size_t i = 0; i < jobs.size(); ++i)
    if (made[i]) cache.keep(jobs[i].raster, std::move(made[i]));
  // The other lanes' complaints about pictures go to the game's log, each once.
  for (auto& lane : lanes_) {
    // Read without a lock: the lanes are idle here, and told makes each line pass once.
    const auto& lines = lane->log.lines();
    for (; lane->told < lines.size(); ++lane->told)
      if (!log_.contains(lines[lane->told])) log_.warn(lines[lane->told]);
  }
}

}  // namespace latchkey
