/*
 * Paints the advert layer over the 800 by 480 stage with Cairo, reading its state from a
 * HouseAdNetwork and keeping none of its own. The banner goes down first and the full-screen card
 * second, so the card's backdrop lies over the banner. Both take their wording and colours from
 * one table of creatives. houseAdsLook reads the same state without drawing, so whatever changes
 * the painting must also change its key.
 */
#include "render/house_ads/house_ads_painter.h"

#include <pango/pangocairo.h>

#include <array>
#include <string>

#include "render/paint_kit.h"

namespace latchkey {
namespace {

// Colours are 0xRRGGBB. The pair forms the gradient, and from also colours the lettering on the
// white buttons, so it has to be dark enough to read there.
struct Creative {
  const char* headline;
  const char* line;
  std::uint32_t from, to;
};

constexpr std::array<Creative, 3> kCreatives = {{
    {"The Study is waiting", "Brass keys, old books and one locked door.", 0x7a4a24, 0xd9a441},
    {"Open the Workshop", "Tools, gears and a very stubborn drawer.", 0x0f5c63, 0xf08a3c},
    {"Climb to the Attic Lab", "Glassware, moonlight and a secret formula.", 0x4b2a72, 0x4fb06d},
}};

void paintBanner(cairo_t* cr, int creative) {
  // The remainder keeps the index inside the table: with three creatives, 4 picks entry 1. Casting
  // to unsigned first means a negative number cannot give a negative index.
  const Creative& c = kCreatives[static_cast<std::size_t>(creative) % kCreatives.size()];
  Rect r = HouseAdNetwork::kBannerRect;
  cairo_pattern_t* g = cairo_pattern_create_linear(r.x, 0, r.right(), 0);
  cairo_pattern_add_color_stop_rgb(g, 0, ((c.from >> 16) & 255) / 255.0,
                                   ((c.from >> 8) & 255) / 255.0, (c.from & 255) / 255.0);
  cairo_pattern_add_color_stop_rgb(g, 1, ((c.to >> 16) & 255) / 255.0, ((c.to >> 8) & 255) / 255.0,
                                   (c.to & 255) / 255.0);
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // The text box ends 70 units short of the right edge, 2 clear of the button, which starts at 68.
  text(cr, c.headline, {r.x + 10, r.y + 4, r.w - 80, 22}, 15, true, 0xffffff, PANGO_ALIGN_LEFT);
  text(cr, "Latchkey  ★★★★★", {r.x + 10, r.y + 26, r.w - 80, 18}, 12, false, 0xfff3d6,
       PANGO_ALIGN_LEFT);
  roundRect(cr, {r.right() - 68, r.y + 11, 58, 28}, 14);
  rgb(cr, 0xffffff);
  cairo_fill(cr);
  text(cr, "PLAY", {r.right() - 68, r.y + 11, 58, 28}, 14, true, c.from);
  text(cr, "Ad", {r.x + 2, r.y + 1, 20, 12}, 9, true, 0xffffff, PANGO_ALIGN_LEFT);
}

void paintFullScreen(cairo_t* cr, const HouseAdNetwork& ads) {
  const HouseAdScreen& s = ads.screen();
  const Creative& c = kCreatives[static_cast<std::size_t>(s.creative) % kCreatives.size()];
  // At 0.92 opacity, 8 percent of the stage and banner still shows through.
  rgb(cr, 0x0d1321, 0.92);
  cairo_rectangle(cr, 0, 0, 800, 480);
  cairo_fill(cr);
  Rect card{150, 70, 500, 330};
  // Unlike the banner's, this gradient runs downwards and starts with to, leaving from at the
  // bottom.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, card.y, 0, card.bottom());
  cairo_pattern_add_color_stop_rgb(g, 0, ((c.to >> 16) & 255) / 255.0, ((c.to >> 8) & 255) / 255.0,
                                   (c.to & 255) / 255.0);
  cairo_pattern_add_color_stop_rgb(g, 1, ((c.from >> 16) & 255) / 255.0,
                                   ((c.from >> 8) & 255) / 255.0, (c.from & 255) / 255.0);
  roundRect(cr, card, 24);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  bool rewarded = ads.rewardedShown();
  text(cr, rewarded ? "Sponsored video" : "Advertisement", {card.x, card.y + 20, card.w, 20}, 14,
       false, 0xfff3d6);
  text(cr, c.headline, {card.x + 20, card.y + 70, card.w - 40, 44}, 32, true, 0xffffff);
  text(cr, c.line, {card.x + 30, card.y + 130, card.w - 60, 30}, 18, false, 0xffffff);
  if (rewarded) {
    int left = ads.rewardSecondsLeft();
    std::string line = left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned!";
    text(cr, line, {card.x, card.y + 200, card.w, 30}, 22, true, 0xffe08a);
    // The countdown is in whole seconds, so the bar moves in steps: with 5 of 20 left, done is
    // 0.75 and fills 285 of 380 units. The max avoids dividing by a length of zero.
    double done = 1.0 - double(left) / std::max(1, s.rewardSeconds);
    roundRect(cr, {card.x + 60, card.y + 250, card.w - 120, 12}, 6);
    rgb(cr, 0xffffff, 0.3);
    cairo_fill(cr);
    roundRect(cr, {card.x + 60, card.y + 250, (card.w - 120) * done, 12}, 6);
    rgb(cr, 0xffe08a);
    cairo_fill(cr);
  } else {
    roundRect(cr, {card.x + 160, card.y + 230, card.w - 320, 52}, 26);
    rgb(cr, 0xffffff);
    cairo_fill(cr);
    text(cr, "Play now", {card.x + 160, card.y + 230, card.w - 320, 52}, 20, true, c.from);
  }
  Rect x = HouseAdNetwork::kCloseRect;
  cairo_arc(cr, x.centre().x, x.centre().y, x.w / 2, 0, 2 * M_PI);
  rgb(cr, 0xffffff, 0.9);
  cairo_fill(cr);
  rgb(cr, 0x0d1321);
  cairo_set_line_width(cr, 3.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  double d = 9;
  cairo_move_to(cr, x.centre().x - d, x.centre().y - d);
  cairo_line_to(cr, x.centre().x + d, x.centre().y + d);
  cairo_move_to(cr, x.centre().x + d, x.centre().y - d);
  cairo_line_to(cr, x.centre().x - d, x.centre().y + d);
  cairo_stroke(cr);
}

}  // namespace

void paintHouseAds(cairo_t* cr, const HouseAdNetwork& ads) {
  // The painters change the source, line width and line cap; the restore hands the caller's
  // settings back.
  cairo_save(cr);
  if (ads.bannerShown()) paintBanner(cr, static_cast<int>(ads.screen().banners.size()));
  if (ads.screen().fullScreen != HouseAdScreen::FullScreen::None) paintFullScreen(cr, ads);
  cairo_restore(cr);
}

OverlayLook houseAdsLook(const HouseAdNetwork& ads) {
  const HouseAdScreen& s = ads.screen();
  OverlayLook look;
  bool full = s.fullScreen != HouseAdScreen::FullScreen::None;
  // Without a rewarded video, -1 wraps to the largest 64-bit value, so that state hashes a
  // different number from a countdown that has reached 0.
  look.key = LookHash()
                 .add(s.revision)
                 .add(std::uint64_t(ads.rewardedShown() ? ads.rewardSecondsLeft() : -1))
                 .value();
  // The full-screen area wins because it takes in the whole stage; with nothing shown, the area
  // keeps its default.
  if (full)
    look.area = {0, 0, 800, 480};
  else if (ads.bannerShown())
    look.area = HouseAdNetwork::kBannerRect;
  return look;
}

}  // namespace latchkey
