/*
 * Draws small symbol trees into images and reads pixels back to check placement, blending, text,
 * glow, placeholders, the overlay and PNG output. A scene keeps one renderer across its renders,
 * so cached rasters, logged complaints and the record of the last drawn frame carry over from one
 * render to the next, and the redraw, budget and draw-ahead tests depend on that. The stage is 800
 * by 480 units and stretches separately on each axis, so at other sizes the expected positions are
 * scaled by w / 800 and h / 480. The soft raster tests drive a RasterCache directly, with cairo
 * callbacks standing in for pictures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "render/cairo_ptr.h"
#include "render/raster_cache.h"
#include "render/renderer.h"
#include "scene.h"

namespace latchkey::test {
namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

// Each channel is compared by itself. The tolerance absorbs rounding in blends: half of 255 is
// 127.5, which may come out as 127 or 128.
bool near(Rgb a, Rgb b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}
// The average channel must be under 100. Text in 0x202020 sums to 96 and counts as ink, while
// white and pure red or blue need care: white sums to 765, but a pure primary sums to 255 and
// counts as dark.
bool dark(Rgb c) { return c.r + c.g + c.b < 3 * 100; }
bool magenta(Rgb c) { return c.r > 200 && c.b > 200 && c.g < 180; }
// Low red and blue are required as well as high green, since white also has a high green channel.
bool green(Rgb c) { return c.g > 150 && c.r < 120 && c.b < 120; }

// Set LATCHKEY_RENDER_SNAPSHOTS=DIR to keep the frames the tests look at.
void snapshot(const Image& img, const std::string& name) {
  if (const char* dir = std::getenv("LATCHKEY_RENDER_SNAPSHOTS"))
    img.save(std::string(dir) + "/" + name + ".png");
}

// --- where pictures land -----------------------------------------------------------------------

struct StretchCase {
  int width, height;
};
void PrintTo(const StretchCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class PictureStretch : public ::testing::TestWithParam<StretchCase> {};

TEST_P(PictureStretch, FillsItsBoxScaledPerAxis) {
  auto [w, h] = GetParam();
  Scene s;
  const Rect box{100, 100, 200, 100};
  s.mount(Sym().picture("red.svg", box));
  Image img = s.render(w, h);
  snapshot(img, "stretch_" + std::to_string(w) + "x" + std::to_string(h));

  // Edges are worked out in pixels for each window shape. At 1280x720 the factors are 1.6 and 1.5,
  // so the box runs from 160 to 480 and from 150 to 300. The samples keep a pixel or two away from
  // the edges, where partly covered pixels would blend, so exact colours can be demanded.
  double sx = w / 800.0, sy = h / 480.0;
  int l = int(box.x * sx), t = int(box.y * sy), r = int(box.right() * sx),
      b = int(box.bottom() * sy);
  for (auto [x, y] :
       std::vector<std::pair<int, int>>{{l + 1, t + 1}, {r - 2, b - 2}, {(l + r) / 2, (t + b) / 2}})
    EXPECT_EQ(img.at(x, y), kRed) << "inside at " << x << "," << y;
  for (auto [x, y] : std::vector<std::pair<int, int>>{
           {l - 2, t + 5}, {r + 1, t + 5}, {l + 5, t - 2}, {l + 5, b + 1}})
    EXPECT_EQ(img.at(x, y), kWhite) << "outside at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureStretch,
                         ::testing::Values(StretchCase{800, 480}, StretchCase{1280, 720},
                                           StretchCase{400, 480}, StretchCase{800, 240}));

// --- the tree: order, visibility, alpha, transforms, sheets -----------------------------------

struct TreeCase {
  const char* name;
  // A factory, so the tree is built when its case runs and not while the static table is set up.
  std::function<SymbolPtr()> root;
  // Null when the tree is drawn just as mounted; the test checks for that before calling.
  std::function<void(ClipRef)> act;  // after mounting
  Point probe;                       // in stage units (the frame is 800 by 480)
  Rgb expected;
};
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class Tree : public ::testing::TestWithParam<TreeCase> {};

TEST_P(Tree, DrawsWhatTheTreeShows) {
  const TreeCase& c = GetParam();
  Scene s;
  ClipRef root = s.mount(c.root());
  if (c.act) c.act(root);
  Image img = s.render();
  snapshot(img, std::string("tree_") + c.name);
  Rgb got = img.at(int(c.probe.x), int(c.probe.y));
  EXPECT_TRUE(near(got, c.expected)) << got << ", expected " << c.expected;
  // A complaint fails the case even when the probed pixel happens to be right. The message is
  // evaluated only on failure, so front() is never called on an empty list.
  EXPECT_TRUE(s.log.lines().empty()) << s.log.lines().front();
}

// The square's top left corner is its symbol's origin, so a child's x and y place that corner, and
// scaling and turning happen about it.
SymbolPtr square(const char* file = "red.svg") { return Sym(file).picture(file, {0, 0, 100, 100}); }

// Positive rotation turns clockwise on screen. Turned by 90 degrees at (400, 100), the square
// covers x 300 to 400, left of its corner, so (350, 150) is red and (450, 150) is white. At 30
// degrees its middle moves by 50 * 0.866 - 50 * 0.5 = 18 across and 50 * 0.5 + 50 * 0.866 = 68
// down, to (418, 168).
const TreeCase kTreeCases[] = {
    {"hidden_child",
     [] { return Sym().child("a", square()); },
     [](ClipRef r) { r.child("a").setVisible(false); },
     {50, 50},
     kWhite},
    {"hidden_parent_hides_subtree",
     [] { return Sym().child("p", Sym().child("a", square())); },
     [](ClipRef r) { r.child("p").setVisible(false); },
     {50, 50},
     kWhite},
    {"alpha_halves",
     [] { return Sym().child("a", square()); },
     [](ClipRef r) { r.child("a").setAlpha(0.5); },
     {50, 50},
     {255, 128, 128}},
    {"alpha_multiplies_down",
     [] { return Sym().child("p", Sym().child("a", square())); },
     [](ClipRef r) {
       // The two fades multiply to a quarter of red over white, so green and blue come out at 0.75
       // * 255, about 191.
       r.child("p").setAlpha(0.5);
       r.find("p/a").setAlpha(0.5);
     },
     {50, 50},
     {255, 191, 191}},
    {"translucent_group_hides_its_inside",  // blue over red, the whole at 50%: no red through
     [] { return Sym().child("p", Sym().child("a", square()).child("b", square("blue.svg"))); },
     [](ClipRef r) { r.child("p").setAlpha(0.5); },
     {50, 50},
     {128, 128, 255}},
    {"child_offset",
     [] { return Sym().child("a", square(), {.x = 300, .y = 50}); },
     nullptr,
     {350, 100},
     kRed},
    {"child_offset_leaves_origin",
     [] { return Sym().child("a", square(), {.x = 300, .y = 50}); },
     nullptr,
     {50, 50},
     kWhite},
    {"offsets_compose",
     [] {
       // The offsets add up to (300, 200), which puts the probe in the middle of the square.
       return Sym().child("p", Sym().child("a", square(), {.x = 100, .y = 100}),
                          {.x = 200, .y = 100});
     },
     nullptr,
     {350, 250},
     kRed},
    {"scale",
     [] { return Sym().child("a", square(), {.x = 100, .y = 100, .scaleX = 3}); },
     nullptr,
     {380, 150},
     kRed},
    {"rotation",
     [] { return Sym().child("a", square(), {.x = 400, .y = 100, .rotation = 90}); },
     nullptr,
     {350, 150},
     kRed},
    {"rotation_off_the_axes",  // the middle of the square, turned 30 degrees about its corner
     [] { return Sym().child("a", square(), {.x = 400, .y = 100, .rotation = 30}); },
     nullptr,
     {418, 168},
     kRed},
    {"turned_picture_with_a_filter",  // drawn, not replaced by the placeholder
     [] { return Sym().child("a", square("shadowed.svg"), {.x = 400, .y = 100, .rotation = 60}); },
     nullptr,
     {400 + 50 * 0.5 - 50 * 0.866, 100 + 50 * 0.866 + 50 * 0.5},
     kRed},
    {"rotation_leaves_unrotated_place",
     [] { return Sym().child("a", square(), {.x = 400, .y = 100, .rotation = 90}); },
     nullptr,
     {450, 150},
     kWhite},
    {"mirrored",
     [] { return Sym().child("a", square(), {.x = 400, .y = 100, .scaleX = -1}); },
     nullptr,
     {350, 150},
     kRed},
    {"scaled_to_nothing_breaks_nothing",
     [] {
       // A scale of zero gives a matrix that has no inverse, and a cairo context that is handed
       // one goes into a lasting error state and ignores later drawing. The red sibling drawn
       // afterwards shows that the rest of the frame survives.
       return Sym()
           .child("flat", square(), {.x = 100, .scaleX = 0, .rotation = 45})
           .child("a", square(), {.x = 200});
     },
     nullptr,
     {250, 50},
     kRed},
    {"children_bottom_first",
     [] { return Sym().child("a", square()).child("b", square("blue.svg"), {.x = 50}); },
     nullptr,
     {75, 50},
     kBlue},
    {"own_graphics_under_children",
     [] {
       return Sym().picture("blue.svg", {0, 0, 100, 100}).child("a", square());
     },
     nullptr,
     {50, 50},
     kRed},
    {"depth_change_redraws_on_top",
     [] { return Sym().child("a", square()).child("b", square("blue.svg"), {.x = 50}); },
     [](ClipRef r) { r.child("a").raiseToTop(); },
     {75, 50},
     kRed},
    {"sheet_element_alone",
     [] {
       return Sym().picture("sheet.svg#blue", {0, 0, 100, 100});
     },
     nullptr,
     {50, 50},
     kBlue},
    {"sheet_element_fills_its_box",
     [] {
       // Probes 3 units from the lower left corner, where an element that kept a margin of its own
       // would leave the page showing.
       return Sym().picture("sheet.svg#blue", {0, 0, 100, 100});
     },
     nullptr,
     {3, 97},
     kBlue},
    {"sheet_element_stretches_to_its_box",
     [] {
       // The box runs from 100 to 300 by 100 to 150. The probe sits 3 units inside its far corner,
       // so the element has to reach the edges on both axes.
       return Sym().picture("sheet.svg#blue", {100, 100, 200, 50});
     },
     nullptr,
     {297, 147},
     kBlue},
    {"file_stretches_to_its_box",
     [] {
       return Sym().picture("red.svg", {100, 100, 200, 50});
     },
     nullptr,
     {102, 147},
     kRed},
    {"graphic_off_its_frames",
     [] {
       // The trailing 2, 2 limits the picture to frame 2, so stopping on frame 1 shows the bare
       // page.
       return Sym().child("a", Sym("two", 2).picture("red.svg", {0, 0, 100, 100}, 2, 2));
     },
     [](ClipRef r) { r.child("a").gotoAndStop(1); },
     {50, 50},
     kWhite},
    {"graphic_on_its_frames",
     [] {
       return Sym().child("a", Sym("two", 2).picture("red.svg", {0, 0, 100, 100}, 2, 2));
     },
     [](ClipRef r) { r.child("a").gotoAndStop(2); },
     {50, 50},
     kRed},
    {"tap_and_drop_areas_invisible",
     [] {
       // The probe is the corner where the outlines of both areas would run, so a stray outline
       // shows up as well as a stray fill.
       return Sym()
           .area({0, 0, 100, 100}, GraphicKind::TapArea)
           .area({0, 0, 100, 100}, GraphicKind::DropArea);
     },
     nullptr,
     {0, 0},
     kWhite},
};

INSTANTIATE_TEST_SUITE_P(Cases, Tree, ::testing::ValuesIn(kTreeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- text --------------------------------------------------------------------------------------

struct Ink {
  // The edges start inside out, so the first dark pixel sets all four through min and max. With no
  // ink they keep these values and mean nothing; look at count first.
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1, count = 0;
};

// The area is in pixels of the image, not stage units, so callers scale it for other window sizes.
// Its right and bottom edges are exclusive.
Ink inkOf(const Image& img, Rect within) {
  Ink ink;
  for (int y = int(within.y); y < int(within.bottom()); ++y)
    for (int x = int(within.x); x < int(within.right()); ++x)
      if (dark(img.at(x, y))) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
        ++ink.count;
      }
  return ink;
}

struct TextCase {
  HAlign align;
  // A plain function pointer, so only lambdas without captures fit here.
  double (*measure)(const Ink&);  // the ink's edge or middle that the alignment fixes
  double expected;                // where it should be, in stage units
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << "align " << int(c.align); }

class TextField : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextField, DrawsInsideItsBoxAlignedAndCentredVertically) {
  const Rect box{100, 200, 400, 60};
  Scene s;
  TextStyle style{.size = 24, .colour = 0x202020, .bold = true, .align = GetParam().align};
  s.mount(Sym().text(box, "Latchkey", style));
  Image img = s.render();
  snapshot(img, "text_" + std::to_string(int(GetParam().align)));

  Ink inside = inkOf(img, box);
  EXPECT_GT(inside.count, 100);
  // The strips above and below the box must hold no ink at all, which catches text that spills out
  // or sits too high or low. One unit next to the box is left unchecked.
  EXPECT_EQ(inkOf(img, {0, 0, 800, box.y - 1}).count, 0);
  EXPECT_EQ(inkOf(img, {0, box.bottom() + 1, 800, 480 - box.bottom() - 1}).count, 0);
  // The box spans 100 to 500, so left, centre and right alignment fix the ink at 100, 300 and 500.
  // The slack covers the small gap between a glyph's ink and the edge of its line.
  EXPECT_NEAR(GetParam().measure(inside), GetParam().expected, 4);
  EXPECT_NEAR((inside.top + inside.bottom) / 2.0, box.centre().y, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Alignments, TextField,
    ::testing::Values(TextCase{HAlign::Left, [](const Ink& i) { return double(i.left); }, 100},
                      TextCase{HAlign::Centre,
                               [](const Ink& i) { return (i.left + i.right) / 2.0; }, 300},
                      TextCase{HAlign::Right, [](const Ink& i) { return double(i.right); }, 500}));

TEST(TextField, ShowsTheClipsTextOverTheDefault) {
  const Rect box{100, 200, 400, 60};
  Scene s;
  ClipRef root = s.mount(Sym().text(box, "", {.size = 30}));
  // The default text is empty, so any ink found later must come from setText.
  EXPECT_EQ(inkOf(s.render(), box).count, 0);
  root.setText("1234567890");
  Image img = s.render();
  Ink ink = inkOf(img, box);
  EXPECT_GT(ink.count, 100);
  // Ten digits of 30 units are far wider than one.
  EXPECT_GT(ink.right - ink.left, 150);
}

TEST(TextField, StretchesWithTheStage) {
  const Rect box{100, 200, 400, 60};
  Scene s;
  s.mount(Sym().text(box, "Latchkey", {.size = 24, .align = HAlign::Centre}));
  Ink normal = inkOf(s.render(800, 480), box);
  Image wide = s.render(1600, 480);
  snapshot(wide, "text_wide");
  // At 1600x480 only x doubles: the box becomes 200 to 1000 across and stays 200 to 260 down. The
  // ink must therefore double in width and keep its height.
  Ink stretched = inkOf(wide, {200, 200, 800, 60});
  EXPECT_NEAR(double(stretched.right - stretched.left), 2.0 * (normal.right - normal.left), 6);
  EXPECT_NEAR(double(stretched.bottom - stretched.top), double(normal.bottom - normal.top), 3);
}

// A picture's own text (a title drawn into the art) keeps its place in the picture at every
// window shape, as its shapes do: it neither drifts along its line nor changes its length.
class PictureText : public ::testing::TestWithParam<StretchCase> {};

TEST_P(PictureText, StretchesWithThePicture) {
  auto [w, h] = GetParam();
  const Rect box{200, 190, 400, 100};
  Scene s;
  s.mount(Sym().picture("lettered.svg", box));
  // The unstretched frame is the reference; each edge of its ink, multiplied by the axis factor,
  // says where that edge must lie in the stretched frame.
  Ink normal = inkOf(s.render(800, 480), box);
  Image img = s.render(w, h);
  snapshot(img, "picture_text_" + std::to_string(w) + "x" + std::to_string(h));
  double sx = w / 800.0, sy = h / 480.0;
  Ink shaped = inkOf(img, {box.x * sx, box.y * sy, box.w * sx, box.h * sy});
  // Without ink the edges would still hold their starting values, and comparing them would prove
  // nothing.
  ASSERT_GT(normal.count, 100);
  EXPECT_NEAR(shaped.left, normal.left * sx, 3);
  EXPECT_NEAR(shaped.right, normal.right * sx, 3);
  EXPECT_NEAR(shaped.top, normal.top * sy, 3);
  EXPECT_NEAR(shaped.bottom, normal.bottom * sy, 3);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PictureText,
                         ::testing::Values(StretchCase{1000, 400}, StretchCase{1600, 480},
                                           StretchCase{640, 480}, StretchCase{800, 800}));

// --- glow --------------------------------------------------------------------------------------

struct GlowCase {
  int width, height;
};
void PrintTo(const GlowCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class GlowEffect : public ::testing::TestWithParam<GlowCase> {};

TEST_P(GlowEffect, PutsGreenJustOutsideTheShape) {
  auto [w, h] = GetParam();
  Scene s;
  ClipRef root = s.mount(Sym().child("piece", square(), {.x = 300, .y = 150}));
  root.child("piece").setGlow(Glow{});  // green, blur 8, strength 5
  Image img = s.render(w, h);
  snapshot(img, "glow_" + std::to_string(w) + "x" + std::to_string(h));
  double sx = w / 800.0, sy = h / 480.0;
  // Takes stage units, so the same probes work at every window size.
  auto at = [&](double x, double y) { return img.at(int(x * sx), int(y * sy)); };
  EXPECT_EQ(at(350, 200), kRed);
  // The square covers 300 to 400 by 150 to 250. These points lie 3 units beyond each of its four
  // sides, inside the reach of the glow.
  for (Point p : {Point{297, 200}, Point{403, 200}, Point{350, 147}, Point{350, 253}})
    EXPECT_TRUE(green(at(p.x, p.y))) << at(p.x, p.y) << " at " << p.x << "," << p.y;
  // Twenty units out the glow must have ended completely, with the page exactly white.
  for (Point p : {Point{280, 200}, Point{420, 200}, Point{350, 130}})
    EXPECT_EQ(at(p.x, p.y), kWhite) << " at " << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(Sizes, GlowEffect,
                         ::testing::Values(GlowCase{800, 480}, GlowCase{1600, 720}));

struct GlowKindCase {
  const char* name;
  // inner puts the glow inside the edge and not outside it; knockout removes the shape's own fill
  // and leaves the glow. The two are independent, so the table holds all four combinations.
  bool inner, knockout;
  bool (*edgeInside)(Rgb);  // 2 units inside the shape's edge
  Rgb centre;
  bool (*edgeOutside)(Rgb);  // 2 units outside
};
void PrintTo(const GlowKindCase& c, std::ostream* os) { *os << c.name; }

bool isRed(Rgb c) { return c == kRed; }
bool isWhite(Rgb c) { return c == kWhite; }

class GlowKinds : public ::testing::TestWithParam<GlowKindCase> {};

TEST_P(GlowKinds, PutTheGlowWhereTheyShould) {
  const auto& c = GetParam();
  Scene s;
  ClipRef root = s.mount(Sym().child("piece", square(), {.x = 300, .y = 150}));
  root.child("piece").setGlow(Glow{.inner = c.inner, .knockout = c.knockout});
  Image img = s.render();
  snapshot(img, std::string("glow_") + c.name);
  EXPECT_TRUE(c.edgeInside(img.at(302, 200))) << img.at(302, 200);
  // The centre is 50 units from every edge, too deep for the glow to tint it, so it shows the bare
  // fill, or the page when the fill is knocked out.
  EXPECT_EQ(img.at(350, 200), c.centre);
  EXPECT_TRUE(c.edgeOutside(img.at(297, 200))) << img.at(297, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GlowKinds,
    ::testing::Values(GlowKindCase{"outer", false, false, isRed, kRed, green},
                      GlowKindCase{"outer_knockout", false, true, isWhite, kWhite, green},
                      GlowKindCase{"inner", true, false, green, kRed, isWhite},
                      GlowKindCase{"inner_knockout", true, true, green, kWhite, isWhite}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture laid out in layers by tools/svg_shadows.py draws its shadows and blurs itself, and
// its patterns and faded shapes are written plainly; it must look as the same picture as drawn
// by librsvg from its SVG filters, patterns and opacities does, at every size.
struct LayeredCase {
  const char* filtered;
  const char* layered;
  Point effect;  // in stage units: where only the effect paints (the shadow, the blur's spread)
  Rgb without;   // what shows there without the effect
};
class LayeredPicture : public ::testing::TestWithParam<std::tuple<LayeredCase, StretchCase>> {};

TEST_P(LayeredPicture, LooksAsTheFilterDid) {
  auto [c, size] = GetParam();
  auto [w, h] = size;
  // Each file gets a scene of its own, so nothing cached for one picture can show up in the
  // other's frame.
  auto frame = [&](const char* file) {
    Scene s;
    s.mount(Sym().child("a", Sym(file).picture(file, {0, 0, 200, 200}), {.x = 300, .y = 100}));
    return s.render(w, h);
  };
  Image filtered = frame(c.filtered), layered = frame(c.layered);
  snapshot(layered, std::string("layered_") + c.layered);
  double sx = w / 800.0, sy = h / 480.0;
  int worst = 0;
  // The picture covers 300 to 500 by 100 to 300. The scan goes 10 units past it on most sides and
  // 20 below, to take in shadows and blurs that spread over its edge.
  for (int y = int(90 * sy); y < int(320 * sy); ++y)
    for (int x = int(290 * sx); x < int(510 * sx); ++x) {
      Rgb a = filtered.at(x, y), b = layered.at(x, y);
      // The worst single channel of any pixel decides, so a small area that is badly off cannot
      // hide in an average.
      worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
  EXPECT_LE(worst, 24) << "the layered picture strays from the filtered one";
  // The two frames would also agree if neither drew the effect, so a point that only the effect
  // reaches must differ clearly from the page.
  Rgb there = layered.at(int(c.effect.x * sx), int(c.effect.y * sy));
  EXPECT_FALSE(near(there, c.without, 40)) << "no effect drawn: " << there;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, LayeredPicture,
    ::testing::Combine(
        ::testing::Values(
            // below the red box (ending at y 270): the shadow, darker than the page
            LayeredCase{"shadowed.svg", "shadowed_layers.svg", {400, 276}, kWhite},
            // just outside the blue disc (radius 60 about 400, 200): its blur spreads there
            LayeredCase{"blurred.svg", "blurred_layers.svg", {400, 263}, kWhite},
            // left of the red box in a turned, greyed and clipped group: its shadow turned too
            LayeredCase{"nested_shadow.svg", "nested_shadow_layers.svg", {324, 200}, kWhite},
            // a dot of the pattern, which the plain version writes as paths; faded shapes
            LayeredCase{"painted.svg", "painted_plain.svg", {360, 160}, kWhite},
            // a corner of the gradient behind the box, drawn from a smaller plane
            LayeredCase{"backdrop.svg", "backdrop_layers.svg", {304, 104}, kWhite}),
        ::testing::Values(StretchCase{800, 480}, StretchCase{1920, 1080}, StretchCase{400, 480})));

TEST(GlowEffect, GoesAwayWhenCleared) {
  Scene s;
  ClipRef root = s.mount(Sym().child("piece", square(), {.x = 300, .y = 150}));
  root.child("piece").setGlow(Glow{});
  // The glow is drawn once before it is cleared, so the next render shows whether anything of the
  // glowing raster is still used.
  s.render();
  root.child("piece").setGlow(std::nullopt);
  EXPECT_EQ(s.render().at(297, 200), kWhite);
}

// --- pictures that cannot be drawn -------------------------------------------------------------

struct BadPictureCase {
  const char* name;
  std::string picture;
  std::string logged;  // part of the one log line
};
void PrintTo(const BadPictureCase& c, std::ostream* os) { *os << c.name; }

class BadPicture : public ::testing::TestWithParam<BadPictureCase> {};

TEST_P(BadPicture, LogsOnceAndDrawsThePlaceholder) {
  const auto& c = GetParam();
  Scene s;
  // Two graphics and two frames of the same picture still make one line.
  s.mount(Sym("holder")
              .picture(c.picture, {100, 100, 100, 100})
              .picture(c.picture, {300, 100, 100, 100}));
  Image img = s.render();
  // The same fault is met again at another size, for which new rasters are needed, and must not be
  // logged a second time.
  s.render(1280, 720);
  snapshot(img, std::string("bad_") + c.name);
  // Fatal on a mismatch, because the checks below index the first line.
  ASSERT_EQ(s.log.lines().size(), 1u);
  EXPECT_NE(s.log.lines()[0].find(c.logged), std::string::npos) << s.log.lines()[0];
  // The fault has to fit on one line, even if the reason it quotes spans several.
  EXPECT_EQ(s.log.lines()[0].find('\n'), std::string::npos) << s.log.lines()[0];
  EXPECT_NE(s.log.lines()[0].find("holder"), std::string::npos) << s.log.lines()[0];
  int marked = 0;
  for (int y = 100; y < 200; ++y)
    for (int x = 100; x < 200; ++x) marked += magenta(img.at(x, y));
  // The box has 100 * 100 = 10000 pixels; a tenth of them in magenta is enough to recognise the
  // placeholder whatever its pattern.
  EXPECT_GT(marked, 1000);
  // This point is in the gap between the two boxes, so the placeholder has to stay within its own.
  EXPECT_EQ(img.at(250, 150), kWhite);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadPicture,
    ::testing::Values(BadPictureCase{"missing_file", fixture("nowhere.svg"), "nowhere.svg"},
                      BadPictureCase{"broken_file", fixture("broken.svg"), "broken.svg"},
                      BadPictureCase{"missing_element", fixture("sheet.svg#nope"), "nope"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- when to draw ------------------------------------------------------------------------------

TEST(Redraw, OnlyWhenSomethingChanged) {
  Scene s;
  ClipRef root = s.mount(Sym().child("a", square()));
  EXPECT_TRUE(s.renderer.needsRedraw(s.stage, 800, 480));
  s.render();
  EXPECT_FALSE(s.renderer.needsRedraw(s.stage, 800, 480));
  // Nothing on the stage changed, but a frame drawn for one size does not serve another.
  EXPECT_TRUE(s.renderer.needsRedraw(s.stage, 1280, 720));

  Image img(800, 480);
  CairoPtr cr(cairo_create(img.surface()));
  EXPECT_FALSE(s.renderer.drawIfNeeded(s.stage, cr.get(), 800, 480));

  root.child("a").setPosition(10, 10);
  EXPECT_TRUE(s.renderer.needsRedraw(s.stage, 800, 480));
  EXPECT_TRUE(s.renderer.drawIfNeeded(s.stage, cr.get(), 800, 480));
  EXPECT_FALSE(s.renderer.needsRedraw(s.stage, 800, 480));

  // An overlay is painted by a callback and is not part of the stage, so the stage cannot show
  // that it changed; the renderer has to be told.
  s.renderer.markOverlayDirty();
  EXPECT_TRUE(s.renderer.needsRedraw(s.stage, 800, 480));
  // Drawing settles the overlay's request, so the next check sees the effect of the outline switch
  // alone.
  s.render();
  s.renderer.setOutlineAreas(true);
  EXPECT_TRUE(s.renderer.needsRedraw(s.stage, 800, 480));
}

TEST(Redraw, AScreenshotDoesNotCountAsTheWindowsFrame) {
  Scene s;
  ClipRef root = s.mount(Sym().child("a", square()));
  s.render();
  root.child("a").setX(50);
  std::string path = ::testing::TempDir() + "render_redraw.png";
  ASSERT_TRUE(s.renderer.writePng(s.stage, 800, 480, path));
  // The move to 50 has been drawn into the file but not into the window. If writePng recorded the
  // stage as drawn, the window would keep showing the old place.
  EXPECT_TRUE(s.renderer.needsRedraw(s.stage, 800, 480));
  std::remove(path.c_str());
}

TEST(Redraw, AFrameAtTheSameSizeBlitsCachedRasters) {
  Scene s;
  ClipRef root = s.mount(Sym()
                             .child("a", square())
                             .child("b", square("blue.svg"), {.x = 200})
                             .text({0, 300, 200, 40}, "Score", {.size = 20}));
  s.render(1280, 720);
  auto made = s.renderer.rasterisations();
  // One raster for each of the two pictures and one for the text.
  EXPECT_EQ(made, 3u);
  root.child("a").setPosition(40, 40);  // moving is not redrawing the picture
  s.render(1280, 720);
  EXPECT_EQ(s.renderer.rasterisations(), made);
  s.render(1000, 600);
  // The stage is now stretched by other factors, so each of the three rasters is made again.
  EXPECT_EQ(s.renderer.rasterisations(), made + 3);
}

TEST(RasterBudget, FollowsTheWindowAndDropsTheLeastRecentlyUsedFirst) {
  Scene s;
  ClipRef root = s.mount(Sym()
                             .child("a", square())
                             .child("b", square("blue.svg"), {.x = 200})
                             .child("c", square("shadowed.svg"), {.x = 400}));
  s.render(800, 480);
  // A small window gets the fixed minimum rather than a multiple of its own size.
  EXPECT_EQ(s.renderer.cacheBudget(), Renderer::kMinCacheBytes);
  s.render(1920, 1080);
  // A number of whole screens at 4 bytes a pixel, once that exceeds the minimum.
  EXPECT_EQ(s.renderer.cacheBudget(), Renderer::kCacheScreens * 1920 * 1080 * 4);

  // Room for two of the three squares' rasters: showing one at a time, the one shown longest
  // ago is the one made again.
  s.renderer.clearCache();
  // At 800x480 a square of 100 units takes 100 * 100 * 4 = 40000 bytes, so this budget of 80000
  // holds two. The cache is emptied first so that rasters from the larger windows play no part.
  s.renderer.setCacheBudget(2 * 100 * 100 * 4);
  // Makes one square visible, draws a frame and returns the running total of rasterisations.
  // Hidden squares are not drawn, so they do not count as used.
  auto show = [&](const char* name) {
    for (const char* n : {"a", "b", "c"}) root.child(n).setVisible(std::string(n) == name);
    s.render();
    return s.renderer.rasterisations();
  };
  show("a");
  show("b");
  auto made = show("c");  // a, the oldest, goes
  EXPECT_LE(s.renderer.cachedBytes(), 2u * 100 * 100 * 4);
  // After a, b and c the cache holds b and c. Showing b makes nothing, while showing a afterwards
  // costs exactly one raster.
  EXPECT_EQ(show("b"), made) << "kept";
  EXPECT_EQ(show("a"), made + 1) << "dropped, made again";
}

TEST(SoftRasters, ALateFrameShowsThemStretchedUntilSharpened) {
  // A red disc with a sharp white ring: soft, the ring smears; sharpened, it is as a raster made
  // in time.
  auto disc = [](cairo_t* cr) {
    // In units of a 200 by 200 box that is drawn at twice its size: the disc fills a radius of 90,
    // and the ring is 2 units wide at radius 60.
    cairo_arc(cr, 100, 100, 90, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_fill(cr);
    cairo_arc(cr, 100, 100, 60, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  };
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, 2, 2);
  auto paint = [&](RasterCache& cache) {
    Image img(400, 400);
    CairoPtr cr(cairo_create(img.surface()));
    cache.paint(cr.get(), m, {0, 0, 200, 200}, "disc", 1, disc, {0, 0, 400, 400});
    // Closes the frame, so each call of paint stands for one complete frame of the cache.
    cache.endFrame();
    return img;
  };
  RasterCache onTime;
  Image sharp = paint(onTime);
  EXPECT_FALSE(onTime.hasSoft());

  RasterCache late;
  // The deadline has already passed when painting starts, so the result does not depend on how
  // fast the machine is.
  late.setDeadline(RasterCache::Clock::now() - std::chrono::seconds(1));
  Image soft = paint(late);
  late.setDeadline(std::nullopt);
  ASSERT_TRUE(late.hasSoft());
  EXPECT_EQ(soft.at(200, 200), kRed) << "a soft raster still shows its picture";
  // The ring's top lies at 100 - 60 = 40 units, which is pixel 80, and the ring is only 4 pixels
  // wide there. Stretching a soft raster blurs such a thin line, while the middle of the disc
  // stays plain red.
  EXPECT_NE(soft.at(200, 80), sharp.at(200, 80)) << "the ring is smeared";
  // With no time limit a single call finishes the work; the frame painted next must match the one
  // made in time.
  EXPECT_TRUE(late.sharpen(RasterCache::Clock::time_point::max()));
  EXPECT_FALSE(late.hasSoft());
  Image after = paint(late);
  for (int y = 0; y < 400; y += 3)
    for (int x = 0; x < 400; x += 3) ASSERT_EQ(after.at(x, y), sharp.at(x, y)) << x << "," << y;
}

TEST(SoftRasters, AfterAResizeTheOldSizeStandsInAtOnce) {
  RasterCache cache;
  int made = 0;
  // Counts how often the cache really calls for drawing, which tells a raster made anew from an
  // old one stretched.
  auto red = [&](cairo_t* cr) {
    ++made;
    cairo_rectangle(cr, 0, 0, 100, 100);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_fill(cr);
  };
  auto paint = [&](double scale) {
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, scale, scale);
    Image img(400, 400);
    CairoPtr cr(cairo_create(img.surface()));
    cache.paint(cr.get(), m, {0, 0, 100, 100}, "red", 1, red, {0, 0, 400, 400});
    cache.endFrame();
    return img;
  };
  paint(1);
  EXPECT_EQ(made, 1);
  // A window frame at a new size, with all the time in the world: nothing is rasterised.
  cache.setDeadline(RasterCache::Clock::now() + std::chrono::hours(1));
  // Even with an hour to spare, the raster made at scale 1 is stretched to three times its size
  // instead of being drawn again.
  Image resized = paint(3);
  cache.setDeadline(std::nullopt);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(cache.hasSoft());
  EXPECT_EQ(resized.at(150, 150), kRed);
  EXPECT_TRUE(cache.sharpen(RasterCache::Clock::time_point::max()));
  // Sharpening draws the picture once more, now at the new size.
  EXPECT_EQ(made, 2);
}

TEST(DrawAhead, AViewMadeAheadIsShownWithoutRasterisingAndOnlyOnce) {
  // A clip whose second frame shows two pictures (a close-up), drawn ahead at its place.
  Sym view("view", 2);
  view.picture("red.svg", {0, 0, 100, 100}, 2, 2).picture("blue.svg", {0, 100, 100, 100}, 2, 2);
  Scene s;
  ClipRef root = s.mount(Sym().child("v", view, {.x = 300, .y = 100}));
  ClipRef v = root.child("v");
  // Frame 1 shows neither picture, so the count taken after the render below includes no raster of
  // the view.
  v.gotoAndStop(1);
  s.render(1280, 720);
  auto made = s.renderer.rasterisations();
  // Names the symbol, the frame to prepare and where it will appear. The transform matters because
  // a raster fits only the scale it was made for.
  std::vector<AheadView> ahead = {{v.symbolPtr(), "", 2, v.worldTransform()}};
  // drawAhead does part of the work in each call and returns true while there may be more, so it
  // is repeated until it returns false.
  while (s.renderer.drawAhead(ahead, 1280, 720, 1000)) {
  }
  EXPECT_EQ(s.renderer.rasterisations(), made + 2);
  EXPECT_FALSE(s.renderer.drawAhead(ahead, 1280, 720, 1000)) << "made once";
  EXPECT_EQ(s.renderer.rasterisations(), made + 2);
  v.gotoAndStop(2);
  Image shown = s.render(1280, 720);
  EXPECT_EQ(s.renderer.rasterisations(), made + 2) << "the tap's frame finds them made";
  // Scaled back by 1.6 and 1.5 the probes are (350, 133) and (350, 267): in the red picture from y
  // 100 to 200 and in the blue one from 200 to 300.
  EXPECT_EQ(shown.at(560, 200), kRed);
  EXPECT_EQ(shown.at(560, 400), kBlue);
}

TEST(DrawAhead, KeepsToHalfTheCacheBudget) {
  Sym view("view", 2);
  // The box widths run from 100 to 103, so pictures that share a file still need a raster each,
  // four in all.
  for (int i = 0; i < 4; ++i)
    view.picture(i % 2 ? "blue.svg" : "red.svg", {0, 0, 100.0 + i, 100}, 2, 2);
  Scene s;
  ClipRef root = s.mount(Sym().child("v", view));
  s.render();
  // The budget is 168000 bytes and half of it 84000. A raster takes about 40000 to 41200, so two
  // fit and a third does not.
  s.renderer.setCacheBudget(4 * 105 * 100 * 4);  // two of the four pictures' rasters in half
  auto made = s.renderer.rasterisations();
  std::vector<AheadView> ahead = {{root.child("v").symbolPtr(), "", 2, {}}};
  // The loop ends although two pictures are still unmade: reaching the limit also makes drawAhead
  // return false.
  while (s.renderer.drawAhead(ahead, 800, 480, 1000)) {
  }
  EXPECT_EQ(s.renderer.rasterisations(), made + 2);
}

// --- overlay and debug outlines ----------------------------------------------------------------

TEST(Overlay, DrawsAboveTheStageInStageUnits) {
  Scene s;
  s.mount(Sym().picture("red.svg", {0, 0, 800, 480}));
  double gotX = 0, gotY = 0;
  // The callback draws in stage units and is also told the two scale factors: 1280 / 800 = 1.6 and
  // 720 / 480 = 1.5.
  s.renderer.setOverlay([&](cairo_t* cr, double sx, double sy) {
    gotX = sx;
    gotY = sy;
    cairo_rectangle(cr, 240, 430, 320, 50);  // the banner strip
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_fill(cr);
  });
  Image img = s.render(1280, 720);
  EXPECT_DOUBLE_EQ(gotX, 1.6);
  EXPECT_DOUBLE_EQ(gotY, 1.5);
  // On a 1280x720 frame the strip covers x 384 to 896 and y 645 to 720. The other two probes lie
  // just above it and just left of it, where the red stage must show.
  EXPECT_EQ(img.at(640, 700), kBlue);
  EXPECT_EQ(img.at(640, 600), kRed);
  EXPECT_EQ(img.at(370, 700), kRed);
}

TEST(Overlay, ThrowingOverlayIsLoggedNotPropagated) {
  Scene s;
  s.mount(Sym().picture("red.svg", {0, 0, 100, 100}));
  s.renderer.setOverlay([](cairo_t*, double, double) { throw std::runtime_error("boom"); });
  // A fault in the overlay costs one log line, and the caller of the renderer never sees the
  // exception.
  EXPECT_NO_THROW(s.render());
  ASSERT_EQ(s.log.lines().size(), 1u);
  EXPECT_NE(s.log.lines()[0].find("boom"), std::string::npos);
}

TEST(DebugOutlines, ShowAreasOnlyWhenAsked) {
  Scene s;
  s.mount(Sym()
              .area({100, 100, 100, 100}, GraphicKind::TapArea)
              .area({300, 100, 100, 100}, GraphicKind::DropArea));
  EXPECT_EQ(s.render().at(100, 150), kWhite);
  s.renderer.setOutlineAreas(true);
  Image img = s.render();
  snapshot(img, "outlines");
  // Counts the pixels that are not white in one column, over the 100 rows that the areas cover.
  auto marked = [&](int x) {
    int n = 0;
    for (int y = 100; y < 200; ++y) n += img.at(x, y) != kWhite;
    return n;
  };
  EXPECT_EQ(marked(100), 100);  // tap area: solid
  EXPECT_GT(marked(300), 30);   // drop area: dashed
  // Column 150 runs through the middle of the tap area, so two marked pixels mean thin edges and
  // no fill.
  EXPECT_EQ(marked(150), 2);    // only where the top and bottom edges cross
}

// --- PNG files ---------------------------------------------------------------------------------

TEST(Png, WritesAReadableFileOfTheAskedSize) {
  Scene s;
  s.mount(Sym().picture("red.svg", {0, 0, 400, 240}));
  std::string path = ::testing::TempDir() + "render_shot.png";
  ASSERT_TRUE(writePng(s.stage, 1000, 600, path));
  SurfacePtr back(cairo_image_surface_create_from_png(path.c_str()));
  ASSERT_EQ(cairo_surface_status(back.get()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(back.get()), 1000);
  EXPECT_EQ(cairo_image_surface_get_height(back.get()), 600);
  cairo_surface_flush(back.get());
  // Read as 32-bit pixels, 1000 to a row, so a pixel's index is y * 1000 + x. The mask drops the
  // top byte, which holds no colour.
  auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(back.get()));
  // The picture covers half the stage on each axis, which is 500 by 300 pixels here: (100, 100) is
  // inside it and (700, 400) outside.
  EXPECT_EQ(px[100 * 1000 + 100] & 0xFFFFFF, 0xFF0000u);  // inside the stretched quarter
  EXPECT_EQ(px[400 * 1000 + 700] & 0xFFFFFF, 0xFFFFFFu);
  std::remove(path.c_str());
}

TEST(Png, ReportsWhatCouldNotBeWritten) {
  Scene s;
  s.mount(Sym().picture("red.svg", {0, 0, 400, 240}));
  EXPECT_FALSE(s.renderer.writePng(s.stage, 800, 480, "/nonexistent-dir/shot.png"));
  // A width of zero is refused although the path can be written to, and the log gives the size
  // that was asked for.
  EXPECT_FALSE(s.renderer.writePng(s.stage, 0, 480, ::testing::TempDir() + "zero.png"));
  // Each failure adds one line, in the order of the calls, which is what the indexes below rely
  // on.
  ASSERT_EQ(s.log.lines().size(), 2u);
  EXPECT_NE(s.log.lines()[0].find("/nonexistent-dir/shot.png"), std::string::npos);
  EXPECT_NE(s.log.lines()[1].find("0x480"), std::string::npos);
}

}  // namespace
}  // namespace latchkey::test
