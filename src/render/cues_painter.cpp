#include "render/cues_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/damage.h"
#include "render/paint_kit.h"

namespace latchkey {

namespace {

constexpr std::uint32_t kTapColour = 0xffd25a;   // warm gold, seen on dark wood and pale walls
constexpr std::uint32_t kDropColour = 0x6ee07a;  // green: "it goes here"
constexpr std::uint32_t kCaptionFill = 0x1c2438;
constexpr std::uint32_t kCaptionText = 0xfff4d6;
constexpr double kCaptionSize = 18;

// The outline's line runs 3 units outside the spot, 4 units wide with its halo.
Rect outlineBox(const Rect& box) { return {box.x - 3, box.y - 3, box.w + 6, box.h + 6}; }
Rect inked(const Rect& r) { return {r.x - 3, r.y - 3, r.w + 6, r.h + 6}; }

void outline(cairo_t* cr, const Outline& o) {
  Rect r = outlineBox(o.box);
  double radius = std::min({8.0, r.w / 2, r.h / 2});
  // A dark halo under the line keeps it readable on any colour of the room.
  roundRect(cr, r, radius);
  rgb(cr, 0x000000, 0.45);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  roundRect(cr, r, radius);
  bool drop = o.kind == Outline::Kind::Drop;
  rgb(cr, drop ? kDropColour : kTapColour);
  cairo_set_line_width(cr, 2);
  if (drop) {
    const double dash[] = {7, 4};
    cairo_set_dash(cr, dash, 2, 0);
  }
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

void caption(cairo_t* cr, const std::string& s) {
  double w = std::min(kCaptionBox.w, textWidth(cr, s, kCaptionSize, true) + 36);
  Rect pill{kCaptionBox.x + (kCaptionBox.w - w) / 2, kCaptionBox.y, w, kCaptionBox.h};
  roundRect(cr, {pill.x, pill.y + 2, pill.w, pill.h}, pill.h / 2);
  rgb(cr, 0x000000, 0.25);
  cairo_fill(cr);
  roundRect(cr, pill, pill.h / 2);
  rgb(cr, kCaptionFill, 0.9);
  cairo_fill(cr);
  text(cr, s, pill, kCaptionSize, true, kCaptionText);
}

// The pips sit in a dark translucent pill, so that they take each room's status bar colour.
Rect wallSignBox(int count) {
  double w = count * kWallPipStep + 14;
  return {kWallSignCentre.x - w / 2, kWallSignCentre.y - 12, w, 24};
}

void wallSign(cairo_t* cr, WallSign wall) {
  Rect pill = wallSignBox(wall.count);
  roundRect(cr, pill, pill.h / 2);
  rgb(cr, 0x000000, 0.28);
  cairo_fill(cr);
  double x0 = pill.x + 7 + kWallPipStep / 2;
  for (int k = 1; k <= wall.count; ++k) {
    double x = x0 + (k - 1) * kWallPipStep;
    if (k == wall.current) {
      cairo_arc(cr, x, kWallSignCentre.y, 5.5, 0, 2 * std::numbers::pi);
      rgb(cr, kTapColour);
      cairo_fill(cr);
    } else {
      cairo_arc(cr, x, kWallSignCentre.y, 4, 0, 2 * std::numbers::pi);
      rgb(cr, kCaptionText, 0.6);
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
    }
  }
}

// The badge sits on the item's top right corner, over the slot's frame rather than the picture.
constexpr double kBadgeRadius = 9;
Point badgeCentre(Point item) { return {item.x + 21, item.y - 21}; }
Rect badgeBox(Point item) {
  Point c = badgeCentre(item);
  return {c.x - kBadgeRadius - 1, c.y - kBadgeRadius - 1, 2 * kBadgeRadius + 2,
          2 * kBadgeRadius + 4};
}

// The panel's badges share one gold disc with a soft shadow, so they read as one family.
void badgeDisc(cairo_t* cr, Point c, double r) {
  constexpr double kTau = 2 * std::numbers::pi;
  cairo_arc(cr, c.x, c.y + 1.5, r, 0, kTau);
  rgb(cr, 0x000000, 0.35);
  cairo_fill(cr);
  cairo_arc(cr, c.x, c.y, r, 0, kTau);
  rgb(cr, kTapColour);
  cairo_fill_preserve(cr);
  rgb(cr, 0x6e3f08);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

// A gold disc with a dark lens and handle: "look inside".
void badge(cairo_t* cr, Point item) {
  constexpr double kTau = 2 * std::numbers::pi;
  Point c = badgeCentre(item);
  badgeDisc(cr, c, kBadgeRadius);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 1.8);
  rgb(cr, 0x3a200f);
  cairo_arc(cr, c.x - 1.2, c.y - 1.2, 3.6, 0, kTau);
  cairo_stroke(cr);
  cairo_move_to(cr, c.x + 1.5, c.y + 1.5);
  cairo_line_to(cr, c.x + 4.8, c.y + 4.8);
  cairo_stroke(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// A gold disc as the lens badge's, with a turning arrow: "this goes somewhere again". It swells
// a little while the glint lasts and settles to the lens badge's size.
void againBadge(cairo_t* cr, const AgainBadge& b) {
  Point c = badgeCentre(b.at);
  double r = kBadgeRadius * (1 + 0.35 * b.glint);
  badgeDisc(cr, c, r);
  double k = r / kBadgeRadius;
  // Three quarters of a circle, its open end at the top right, then the arrow's head there.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 1.8 * k);
  rgb(cr, 0x3a200f);
  cairo_arc(cr, c.x, c.y, 4.4 * k, -0.2 * std::numbers::pi, 1.35 * std::numbers::pi);
  cairo_stroke(cr);
  double ax = c.x + 4.4 * k * std::cos(-0.2 * std::numbers::pi);
  double ay = c.y + 4.4 * k * std::sin(-0.2 * std::numbers::pi);
  cairo_move_to(cr, ax - 3.6 * k, ay - 0.6 * k);
  cairo_line_to(cr, ax + 0.4 * k, ay + 0.6 * k);
  cairo_line_to(cr, ax + 1.2 * k, ay - 3.4 * k);
  cairo_stroke(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// The glint as the item comes back: a four-pointed sparkle on the item and a ring leaving it.
constexpr double kGlintReach = 30;
Rect glintBox(Point item) {
  return {item.x - kGlintReach - 2, item.y - kGlintReach - 2, 2 * kGlintReach + 4,
          2 * kGlintReach + 4};
}
void glint(cairo_t* cr, const AgainBadge& b) {
  if (b.glint <= 0) return;
  constexpr double kTau = 2 * std::numbers::pi;
  Point c = b.at;
  double a = b.glint;
  cairo_arc(cr, c.x, c.y, kGlintReach * (1 - 0.6 * a), 0, kTau);
  rgb(cr, kTapColour, 0.8 * a);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  double arm = 10 + 14 * a;
  Point s{c.x - 10, c.y - 10};
  cairo_move_to(cr, s.x, s.y - arm);
  cairo_curve_to(cr, s.x + 2, s.y - 2, s.x + 2, s.y - 2, s.x + arm, s.y);
  cairo_curve_to(cr, s.x + 2, s.y + 2, s.x + 2, s.y + 2, s.x, s.y + arm);
  cairo_curve_to(cr, s.x - 2, s.y + 2, s.x - 2, s.y + 2, s.x - arm, s.y);
  cairo_curve_to(cr, s.x - 2, s.y - 2, s.x - 2, s.y - 2, s.x, s.y - arm);
  cairo_close_path(cr);
  rgb(cr, 0xfffbe8, a);
  cairo_fill(cr);
}

}  // namespace

OverlayLook cuesLook(const RoomCues& cues) {
  LookHash h;
  OverlayLook look;
  h.add(cues.caption);
  if (!cues.caption.empty()) look.area = inked(kCaptionBox);
  if (cues.wall.shown()) {
    h.add(std::uint64_t(cues.wall.count)).add(std::uint64_t(cues.wall.current));
    look.area = look.area.united(inked(wallSignBox(cues.wall.count)));
  }
  for (const Outline& o : cues.outlines) {
    h.add(o.box).add(std::uint64_t(o.kind == Outline::Kind::Drop));
    look.area = look.area.united(inked(outlineBox(o.box)));
  }
  for (Point p : cues.opens) {
    h.add(p.x).add(p.y);
    look.area = look.area.united(inked(badgeBox(p)));
  }
  for (const AgainBadge& b : cues.again) {
    // The glint in steps of a few per cent: enough frames for a smooth fade, no more.
    h.add(b.at.x).add(b.at.y).add(std::uint64_t(b.glint * 40));
    look.area = look.area.united(inked(badgeBox(b.at)));
    if (b.glint > 0) look.area = look.area.united(inked(glintBox(b.at)));
  }
  look.key = h.value();
  return look;
}

void paintCues(cairo_t* cr, const RoomCues& cues) {
  cairo_save(cr);
  if (cues.wall.shown()) wallSign(cr, cues.wall);
  for (Point p : cues.opens) badge(cr, p);
  for (const AgainBadge& b : cues.again) {
    glint(cr, b);
    againBadge(cr, b);
  }
  for (const Outline& o : cues.outlines) outline(cr, o);
  if (!cues.caption.empty()) caption(cr, cues.caption);
  cairo_restore(cr);
}

}  // namespace latchkey
