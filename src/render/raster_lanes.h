#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/raster_cache.h"
#include "runtime/debug_log.h"
#include "runtime/geometry.h"

namespace latchkey {

class PictureLibrary;

// Makes a frame's new picture rasters on as many threads as the process may run on at once, so
// that a scene seen for the first time, or every scene after a resize, costs its pictures'
// rasterisation divided among the cores. A parsed SVG may be drawn by one thread at a time, so
// each lane but the caller's has a picture library of its own; those lanes take only the larger
// pictures, which keeps the pictures parsed twice few.
class RasterLanes {
 public:
  struct Job {
    RasterCache::Wanted raster;
    std::string picture;
    Rect box;
    std::string symbol;  // for the log line of a picture that cannot be drawn
  };

  // `own` is the caller's library (lane 0); `lanes` is how many threads may work at once, the
  // caller's included (0: as many as this process may run on, up to kMaxLanes).
  RasterLanes(PictureLibrary& own, DebugLog& log, int lanes = 0);
  ~RasterLanes();
  RasterLanes(const RasterLanes&) = delete;
  RasterLanes& operator=(const RasterLanes&) = delete;

  static constexpr int kMaxLanes = 4;
  // A picture smaller than this many pixels is made by the caller's lane only.
  static constexpr long kSharedPixels = 128 * 128;

  // Makes the jobs' rasters (each once, the largest first) and keeps them in `cache`. No job is
  // begun after `deadline`: those left are made by the frame itself, as it makes them then.
  void make(std::vector<Job> jobs, RasterCache& cache,
            std::optional<RasterCache::Clock::time_point> deadline);
  int lanes() const { return count_; }

 private:
  struct Shared;
  struct Lane;
  PictureLibrary& own_;
  DebugLog& log_;
  int count_;
  std::unique_ptr<Shared> shared_;
  std::vector<std::unique_ptr<Lane>> lanes_;  // the other threads, started on first use
};

// How many threads this process may run on at once (its CPU affinity), at least 1.
int runnableCores();

}  // namespace latchkey
