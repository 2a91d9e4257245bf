/*
 * Checks that repainting only the changed parts of a kept image ends in the same pixels as drawing
 * the whole frame, and that the repainted rectangles stay close to the change. Each table case
 * mounts the same room with its own spare clip, applies its change three times, and after each
 * step compares the kept image with a fresh scene brought to the same state. The overlay and the
 * rectangle arithmetic behind the damage have tests of their own.
 */
#include "render/damage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "render/cairo_ptr.h"
#include "render/renderer.h"
#include "scene.h"

namespace latchkey::test {
namespace {

// A clip that alternates between two pictures, frame by frame, and plays.
SymbolPtr blinking(const char* first = "red.svg", const char* second = "blue.svg") {
  // The last two numbers of each picture are its first and last frame, so exactly one shows at a
  // time. Passing the same file twice gives a clip that advances without looking any different.
  return Sym("blink", 2).picture(first, {0, 0, 60, 60}, 1, 1).picture(second, {0, 0, 60, 60}, 2, 2);
}
SymbolPtr square(const char* file = "red.svg") { return Sym(file).picture(file, {0, 0, 100, 100}); }

// The stage of every case: a background, two squares that overlap, a text and a spare clip.
SymbolPtr room(SymbolPtr spare, Keyframe spareAt) {
  return Sym()
      .picture("blue.svg", {0, 0, 800, 200})
      .child("a", square(), {.x = 100, .y = 250})
      .child("b", square("blue.svg"), {.x = 150, .y = 300})
      .child("t", Sym("t").text({0, 0, 200, 40}, "Score 0", {.size = 20}), {.x = 500, .y = 400})
      .child("spare", std::move(spare), spareAt);
}

// Flushing finishes pending drawing before the bytes are read directly. The sizes are compared
// before memcmp runs, because its length comes from the first image alone.
bool samePixels(const Image& a, const Image& b) {
  cairo_surface_flush(a.surface());
  cairo_surface_flush(b.surface());
  int stride = cairo_image_surface_get_stride(a.surface());
  return a.width() == b.width() && a.height() == b.height() &&
         std::memcmp(cairo_image_surface_get_data(a.surface()),
                     cairo_image_surface_get_data(b.surface()),
                     std::size_t(stride) * std::size_t(a.height())) == 0;
}

struct DamageCase {
  const char* name;
  SymbolPtr spare;
  Keyframe spareAt;
  std::function<void(Scene&, ClipRef)> change;
  PixelRect within;  // every repainted pixel lies in here (in an 800 by 480 frame); empty: none
  // What this sets is already part of the first whole frame, so it never counts as a change.
  std::function<void(ClipRef)> before = [](ClipRef) {
  };  // ahead of the first frame  // every repainted pixel lies in here (in an 800 by 480 frame);
      // empty: none
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class Damage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Damage, RepaintsOnlyWhatChangedAndEndsAsAWholeFrameWould) {
  const DamageCase& c = GetParam();
  Scene s;
  ClipRef root = s.mount(room(c.spare, c.spareAt));
  c.before(root);
  // One image serves all the steps. drawChanges paints over parts of it, so an area wrongly left
  // out keeps stale pixels and fails the comparison.
  Image kept(800, 480);
  CairoPtr cr(cairo_create(kept.surface()));
  ASSERT_EQ(s.renderer.drawChanges(s.stage, cr.get(), 800, 480),
            (std::vector<PixelRect>{{0, 0, 800, 480}}))
      << "a first frame is drawn whole";
  for (int step = 0; step < 3; ++step) {
    c.change(s, root);
    std::vector<PixelRect> painted = s.renderer.drawChanges(s.stage, cr.get(), 800, 480);
    if (c.within.empty()) {
      EXPECT_TRUE(painted.empty()) << "step " << step << ": " << painted.size() << " rectangles";
    } else {
      EXPECT_FALSE(painted.empty()) << "step " << step;
    }
    for (const PixelRect& r : painted)
      EXPECT_TRUE(c.within.contains(r))
          << "step " << step << ": painted " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    // The reference scene has no earlier frame to lean on: it replays every change so far (three
    // of them at step 2) and is then drawn once.
    Scene fresh;
    ClipRef again = fresh.mount(room(c.spare, c.spareAt));
    c.before(again);
    for (int k = 0; k <= step; ++k) c.change(fresh, again);
    EXPECT_TRUE(samePixels(kept, fresh.render())) << "step " << step;
  }
}

// The allowed areas are the changed shapes plus a margin. The visible animation covers 300 to 360
// by 50 to 110, and 4 pixels on each side give {296, 46, 68, 68}; the two overlapping squares
// together span 100 to 250 by 250 to 400, which gives {96, 246, 158, 158}.
const DamageCase kDamageCases[] = {
    {"animation_off_stage",
     blinking(),
     {.x = 1000, .y = 100},
     [](Scene& s, ClipRef) { s.stage.advanceFrame(); },
     {}},
    {"hidden_animation",
     blinking(),
     {.x = 300, .y = 50},
     [](Scene& s, ClipRef) { s.stage.advanceFrame(); },
     {},
     [](ClipRef r) { r.child("spare").setVisible(false); }},
    {"animation_whose_frames_look_the_same",
     blinking("red.svg", "red.svg"),
     {.x = 300, .y = 50},
     [](Scene& s, ClipRef) { s.stage.advanceFrame(); },
     {}},
    {"visible_animation",
     blinking(),
     {.x = 300, .y = 50},
     [](Scene& s, ClipRef) { s.stage.advanceFrame(); },
     {296, 46, 68, 68}},
    {"square_moved",
     square(),
     {.x = 600, .y = 20},
     [](Scene&, ClipRef r) { r.child("spare").setX(r.child("spare").x() + 10); },
     {596, 16, 148, 108}},
    {"text_changed",
     square(),
     {.x = 600, .y = 20},
     [](Scene&, ClipRef r) { r.child("t").setText(r.child("t").text() + "0"); },
     {476, 376, 248, 88}},
    {"overlapping_square_raised",
     square(),
     {.x = 600, .y = 20},
     [](Scene&, ClipRef r) {
       // Raising whichever square is lower swaps the two at every step; raising the same one each
       // time would change nothing after the first.
       ClipRef a = r.child("a"), b = r.child("b");
       (a.depth() < b.depth() ? a : b).raiseToTop();
     },
     {96, 246, 158, 158}},
};

INSTANTIATE_TEST_SUITE_P(Changes, Damage, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Damage, AChangedOverlayRepaintsOnlyWhereItLies) {
  Scene s;
  s.mount(room(square(), {.x = 600, .y = 20}));
  std::uint64_t key = 1;
  // Both callbacks read key by reference. Setting it to 2 turns the strip from blue to black and
  // also changes the reported look, which is how the renderer learns that the strip needs
  // repainting.
  s.renderer.setOverlay(
      [&](cairo_t* cr, double, double) {
        cairo_rectangle(cr, 240, 430, 320, 50);
        cairo_set_source_rgb(cr, 0, 0, double(key % 2));
        cairo_fill(cr);
      },
      [&] {
        return OverlayLook{key, {240, 430, 320, 50}};
      });
  Image kept(800, 480);
  CairoPtr cr(cairo_create(kept.surface()));
  s.renderer.drawChanges(s.stage, cr.get(), 800, 480);
  EXPECT_TRUE(s.renderer.drawChanges(s.stage, cr.get(), 800, 480).empty());
  key = 2;
  auto painted = s.renderer.drawChanges(s.stage, cr.get(), 800, 480);
  ASSERT_EQ(painted.size(), 1u);
  // The strip with 4 pixels of margin on each side: 240 - 4 = 236 and 320 + 8 = 328.
  EXPECT_TRUE((PixelRect{236, 426, 328, 54}).contains(painted[0]));
  EXPECT_TRUE(samePixels(kept, s.render()));
}

// --- the rectangles themselves -----------------------------------------------------------------

TEST(DamageRects, NearbyOnesMergeAndDistantOnesStayApart) {
  PixelRect screen{0, 0, 800, 480};
  // The squares span 10 to 30 and 25 to 45, so their union is 35 wide and high.
  EXPECT_EQ(coalesce({{10, 10, 20, 20}, {25, 25, 20, 20}}, screen),
            (std::vector<PixelRect>{{10, 10, 35, 35}}));
  EXPECT_EQ(coalesce({{10, 10, 20, 20}, {700, 400, 20, 20}}, screen),
            (std::vector<PixelRect>{{10, 10, 20, 20}, {700, 400, 20, 20}}));
  // The first is clipped to the screen, and the second lies wholly outside it and is dropped.
  EXPECT_EQ(coalesce({{-50, -50, 100, 100}, {900, 10, 5, 5}}, screen),
            (std::vector<PixelRect>{{0, 0, 50, 50}}));
  std::vector<PixelRect> many;
  for (int i = 0; i < 12; ++i) many.push_back({(i % 4) * 200, (i / 4) * 200, 30, 30});
  // Twelve scattered squares are not kept apart but become one bounding box: 3 * 200 + 30 = 630 by
  // 2 * 200 + 30 = 430.
  EXPECT_EQ(coalesce(many, screen), (std::vector<PixelRect>{{0, 0, 630, 430}}));
}

TEST(DamageRects, OutwardCoversEveryTouchedPixel) {
  // Edges round away from the middle: 10.2 to 15.3 becomes 10 to 16, and 10.7 to 11.3 becomes 10
  // to 12.
  EXPECT_EQ(outward({10.2, 10.7, 5.1, 0.6}), (PixelRect{10, 10, 6, 2}));
  // The margin is added on both sides: 10 to 15 becomes 8 to 17.
  EXPECT_EQ(outward({10, 10, 5, 5}, 2), (PixelRect{8, 8, 9, 9}));
  EXPECT_TRUE(outward({0, 0, std::nan(""), 5}).empty());
}

}  // namespace
}  // namespace latchkey::test
