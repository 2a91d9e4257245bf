// Rasters made on several threads at once: each lane's pictures must come out as the caller's
// own library makes them, be kept where a frame's paint finds them, and leave a broken picture's
// complaint in the game's log once.
#include "render/raster_lanes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "render/picture_library.h"
#include "scene.h"

namespace latchkey {
namespace {

using test::fixture;
using test::Image;

struct Piece {
  const char* file;
  Rect box;  // in the picture's units; drawn at twice its size
};

// Large enough for every lane to take (kSharedPixels), each picture at its own size.
const Piece kPieces[] = {{"red.svg", {0, 0, 100, 100}},           {"blue.svg", {0, 0, 120, 90}},
                         {"shadowed.svg", {0, 0, 100, 100}},      {"blurred.svg", {0, 0, 110, 110}},
                         {"nested_shadow.svg", {0, 0, 100, 100}}, {"painted.svg", {0, 0, 130, 130}},
                         {"lettered.svg", {0, 0, 140, 100}},      {"broken.svg", {0, 0, 100, 100}}};

cairo_matrix_t twice() {
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, 2, 2);
  return m;
}

const Rect kTarget{0, 0, 400, 400};

std::vector<RasterLanes::Job> jobsFor(const RasterCache& cache) {
  std::vector<RasterLanes::Job> jobs;
  for (const Piece& p : kPieces) {
    auto wanted = cache.wants(twice(), p.box, p.file, kTarget);
    if (wanted) jobs.push_back({*wanted, fixture(p.file), p.box, "piece"});
  }
  return jobs;
}

// The piece as the frame paints it from the cache; painting it must not rasterise again.
Image painted(RasterCache& cache, const Piece& p) {
  Image img(400, 400);
  CairoPtr cr(cairo_create(img.surface()));
  cache.paint(
      cr.get(), twice(), p.box, p.file, 1,
      [&](cairo_t*) { ADD_FAILURE() << p.file << " was not made ahead"; }, kTarget);
  return img;
}

bool samePixels(const Image& a, const Image& b) {
  cairo_surface_flush(a.surface());
  cairo_surface_flush(b.surface());
  return std::memcmp(cairo_image_surface_get_data(a.surface()),
                     cairo_image_surface_get_data(b.surface()),
                     std::size_t(cairo_image_surface_get_stride(a.surface())) * 400) == 0;
}

TEST(RasterLanes, MakeWhatTheCallersLaneMakesAndKeepItForTheFrame) {
  DebugLog oneLog, manyLog;
  PictureLibrary onePictures(oneLog), manyPictures(manyLog);
  RasterCache one, many;
  RasterLanes alone(onePictures, oneLog, 1), lanes(manyPictures, manyLog, 3);
  ASSERT_EQ(lanes.lanes(), 3);
  std::vector<RasterLanes::Job> jobs = jobsFor(many);
  ASSERT_EQ(jobs.size(), std::size(kPieces));
  // Every job twice: each raster is made once all the same.
  std::vector<RasterLanes::Job> twiceOver = jobs;
  twiceOver.insert(twiceOver.end(), jobs.begin(), jobs.end());
  alone.make(jobsFor(one), one, std::nullopt);
  lanes.make(twiceOver, many, std::nullopt);
  EXPECT_EQ(many.rasterisations(), std::size(kPieces));
  EXPECT_TRUE(jobsFor(many).empty()) << "nothing more is wanted once made";
  for (const Piece& p : kPieces)
    EXPECT_TRUE(samePixels(painted(one, p), painted(many, p))) << p.file;
  EXPECT_EQ(manyLog.lines().size(), 1u) << "the broken picture, told once";
  EXPECT_EQ(manyLog.lines(), oneLog.lines());
}

TEST(RasterLanes, BeginNothingPastTheDeadline) {
  DebugLog log;
  PictureLibrary pictures(log);
  RasterCache cache;
  RasterLanes lanes(pictures, log, 2);
  lanes.make(jobsFor(cache), cache, RasterCache::Clock::now() - std::chrono::seconds(1));
  EXPECT_EQ(cache.rasterisations(), 0u);
  EXPECT_EQ(jobsFor(cache).size(), std::size(kPieces)) << "left for the frame to make";
}

}  // namespace
}  // namespace latchkey
