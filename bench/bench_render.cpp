// Frames per second of the renderer at the stage's own size and at full HD, on a room built here
// (a full-screen background, a dozen pictures, a few texts, nested and translucent clips, one
// glowing piece), on the art fixture's room and on every scene of the game's three rooms, drawn
// from their real art. "Cached" frames are what the window loop draws
// while the stage changes (pictures already rasterised at that size); "cold" frames rasterise
// every picture and text again, as after a resize.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <filesystem>
#include <memory>
#include <string>

#include "art/art_library.h"
#include "render/cairo_ptr.h"
#include "render/large_buffers.h"
#include "render/renderer.h"
#include "runtime/debug_log.h"
#include "runtime/scheduler.h"
#include "runtime/stage.h"

namespace latchkey {
namespace {

const std::filesystem::path kArt = LATCHKEY_BENCH_ART;

std::shared_ptr<SymbolDef> symbol(std::string name) {
  auto s = std::make_shared<SymbolDef>();
  s->name = std::move(name);
  return s;
}

void picture(SymbolDef& s, const std::string& file, Rect box) {
  GraphicDef g;
  g.picture = (kArt / "pictures" / file).string();
  g.box = box;
  s.graphics.push_back(g);
}

void text(SymbolDef& s, std::string t, Rect box, double size, bool bold) {
  GraphicDef g;
  g.kind = GraphicKind::Text;
  g.text = std::move(t);
  g.box = box;
  g.style = {.size = size, .colour = 0x203040, .bold = bold, .align = HAlign::Centre};
  s.graphics.push_back(g);
}

void place(SymbolDef& parent, std::string name, SymbolPtr child, Keyframe at) {
  LayerDef l;
  l.name = std::move(name);
  l.symbol = std::move(child);
  l.keys.push_back(at);
  parent.layers.push_back(std::move(l));
}

// The art fixture's pictures arranged like a room: a background, a shelf of items (nested twice),
// a panel of five inventory slots, a translucent dialog card, texts and a glowing piece.
SymbolPtr room() {
  auto item = symbol("item");
  picture(*item, "item.svg", {-28, -28, 56, 56});
  auto shelf = symbol("shelf");
  picture(*shelf, "box.svg", {0, 0, 300, 90});
  for (int i = 0; i < 4; ++i)
    place(*shelf, "i" + std::to_string(i), item, {.x = 40.0 + 70 * i, .y = 40});
  auto panel = symbol("panel");
  for (int i = 0; i < 5; ++i)
    place(*panel, "nn" + std::to_string(i), item, {.x = 35, .y = 55.0 + 69 * i});
  auto card = symbol("card");
  picture(*card, "button.svg", {-120, -40, 240, 80});
  text(*card, "Watch a video to unlock", {-110, -12, 220, 24}, 14, false);

  auto root = symbol("room");
  picture(*root, "background.svg", {0, 0, 800, 480});
  picture(*root, "lamp.svg", {560, 300, 120, 140});
  text(*root, "Score 1200", {20, 8, 160, 24}, 18, true);
  text(*root, "03:41", {600, 8, 80, 24}, 18, true);
  place(*root, "shelf", shelf, {.x = 60, .y = 120});
  place(*root, "panel", panel, {.x = 700, .y = 0});
  place(*root, "card", card, {.x = 400, .y = 300, .alpha = 0.8});
  place(*root, "piece", item, {.x = 480, .y = 200, .scaleX = 1.5, .scaleY = 1.5});
  return root;
}

enum class Scene { Room, ArtFixture };

struct Fixture {
  Scheduler clock;
  DebugLog log;
  Stage stage{clock, log};
  Renderer renderer{log};
  std::string problem;

  explicit Fixture(Scene scene) {
    SymbolPtr top = room();
    if (scene == Scene::ArtFixture) {
      ArtLibrary art = ArtLibrary::fromFolder(kArt);
      top = art.ok() ? art.symbol("fixture_root") : nullptr;
      if (!top) problem = "the art fixture does not load: " + art.location();
    }
    if (!top) return;
    ClipRef root = stage.create(top, "root");
    stage.setRoot(root);
    if (ClipRef piece = root.child(scene == Scene::Room ? "piece" : "item")) piece.setGlow(Glow{});
  }
};

// Draws the fixture's stage at state's size as often as the benchmark asks, after one frame
// that warms the cache; `cold` drops every raster before each frame. F has stage, renderer, log
// and problem.
template <class F>
void drawFrames(benchmark::State& state, F& f, int w, int h, bool cold) {
  if (!f.problem.empty()) {
    state.SkipWithError(f.problem.c_str());
    return;
  }
  SurfacePtr target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  CairoPtr cr(cairo_create(target.get()));
  f.renderer.draw(f.stage, cr.get(), w, h);
  for (auto _ : state) {
    if (cold) f.renderer.clearCache();
    f.renderer.draw(f.stage, cr.get(), w, h);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(target.get()));
  }
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  if (!f.log.lines().empty()) state.SkipWithError(f.log.lines().front().c_str());
}

void frames(benchmark::State& state, Scene scene, bool cold) {
  Fixture f(scene);
  drawFrames(state, f, int(state.range(0)), int(state.range(1)), cold);
}

void BM_RoomCached(benchmark::State& state) { frames(state, Scene::Room, false); }
void BM_RoomCold(benchmark::State& state) { frames(state, Scene::Room, true); }
void BM_ArtFixtureCached(benchmark::State& state) { frames(state, Scene::ArtFixture, false); }

BENCHMARK(BM_RoomCached)->Args({800, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomCold)->Args({800, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArtFixtureCached)->Args({800, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// --- the rooms' own art ------------------------------------------------------------------------

const std::filesystem::path kAssets = LATCHKEY_BENCH_ASSETS;

// The game's art, loaded once for every benchmark below.
const ArtLibrary& gameArt() {
  static const ArtLibrary art = ArtLibrary::fromFolder(kAssets / "art");
  return art;
}

// Room `level`'s clip stopped on scene `scene` (frame scene + 1), as the game screen shows it:
// the room's walls, the panel, the arrows, the inner window.
struct RoomScene {
  Scheduler clock;
  DebugLog log;
  Stage stage{clock, log};
  Renderer renderer{log};
  std::string problem;

  RoomScene(int level, int scene) {
    SymbolPtr top = gameArt().symbol("level" + std::to_string(level) + "_clip");
    if (!gameArt().ok() || !top) {
      problem = "the game's art does not load from " + (kAssets / "art").string();
      return;
    }
    ClipRef root = stage.create(top, "root");
    stage.setRoot(root);
    stage.setFrameRate(gameArt().fps());
    root.gotoAndStop(scene + 1);
  }
};

// A first drawing (every picture rasterised afresh, as on a first visit or after a resize) or a
// warm one (everything cached: a whole frame blitted) of one scene of one room.
void roomFrames(benchmark::State& state, bool cold) {
  RoomScene f(int(state.range(0)), int(state.range(1)));
  drawFrames(state, f, int(state.range(2)), int(state.range(3)), cold);
}

void BM_RoomSceneCold(benchmark::State& state) { roomFrames(state, true); }
void BM_RoomSceneWarm(benchmark::State& state) { roomFrames(state, false); }

// Every scene of every room (level, scene, width, height).
void everyScene(benchmark::internal::Benchmark* b) {
  const int scenes[] = {0, 5, 5, 6};
  for (auto [w, h] : {std::pair{800, 480}, std::pair{1920, 1080}})
    for (int level = 1; level <= 3; ++level)
      for (int scene = 1; scene <= scenes[level]; ++scene) b->Args({level, scene, w, h});
}

BENCHMARK(BM_RoomSceneCold)->Apply(everyScene)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomSceneWarm)->Apply(everyScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace latchkey

// The game's own allocation policy, so that first drawings cost here what they cost there.
int main(int argc, char** argv) {
  latchkey::keepLargeBuffersInHeap();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
