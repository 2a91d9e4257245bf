/*
 * Measures two costs of a stage crowded with animated clips: advancing every timeline by one
 * frame, and finding what lies under a point. Both benchmarks build a Crowd of the requested size
 * before their timed loop starts, so construction is not counted. The frame callbacks only bump a
 * counter, which leaves the dispatch itself as the cost.
 */
#include <benchmark/benchmark.h>

#include "runtime/debug_log.h"
#include "runtime/scheduler.h"
#include "runtime/stage.h"

namespace latchkey {
namespace {

// A stage of `count` playing clips of 24 frames, each with a child on half its timeline (so
// every frame some children appear or go) and a callback on every frame.
GraphicDef picture(Rect box) {
  GraphicDef g;
  g.box = box;
  return g;
}

struct Crowd {
  Scheduler clock;
  DebugLog log;
  Stage stage{clock, log};
  Lifetime owner;
  long callbacks = 0;

  explicit Crowd(int count) {
    auto leaf = std::make_shared<SymbolDef>();
    leaf->name = "leaf";
    leaf->graphics.push_back(picture({0, 0, 8, 8}));
    auto actor = std::make_shared<SymbolDef>();
    actor->name = "actor";
    actor->frames = 24;
    actor->graphics.push_back(picture({0, 0, 20, 20}));
    LayerDef spark;
    spark.name = "spark";
    spark.symbol = leaf;
    spark.last = 12;
    spark.keys = {Keyframe{1, 0, 0}, Keyframe{12, 10, 10}};
    actor->layers.push_back(spark);
    auto root = std::make_shared<SymbolDef>();
    root->name = "root";
    for (int i = 0; i < count; ++i) {
      LayerDef l;
      l.name = "a" + std::to_string(i);
      l.symbol = actor;
      // Forty clips to a row, 20 apart across and 18 down: clip 85 lands in column 5, row 2, at
      // (100, 36). A thousand clips make 25 rows.
      l.keys = {Keyframe{1, double(i % 40) * 20, double(i / 40) * 18}};
      root->layers.push_back(std::move(l));
    }
    ClipRef r = stage.create(root, "root");
    stage.setRoot(r);
    // The callbacks capture this, so a Crowd must stay where it was built.
    for (ClipRef c : r.children())
      for (int f = 1; f <= 24; ++f) c.bindFrame(f, owner.token(), [this] { ++callbacks; });
  }
};

void BM_AdvanceFrame(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  for (auto _ : state) crowd.stage.advanceFrame();
  state.counters["clips"] = static_cast<double>(crowd.stage.liveClips());
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AdvanceFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  double x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(crowd.stage.hitTest({x, 240}));
    // The point sweeps along y = 240 in steps of 7, through 798 and 805, then returns to 0.
    x = x >= 799 ? 0 : x + 7;
  }
}
BENCHMARK(BM_HitTest)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace latchkey

BENCHMARK_MAIN();
