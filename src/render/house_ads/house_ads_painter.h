#pragma once

#include <cairo.h>

#include "platform/house_ads/house_ad_network.h"
#include "render/renderer.h"

namespace latchkey {

// Draws what the house adverts show above the stage: the banner strip at the bottom centre and
// the full-screen interstitial or rewarded video with its close button. cr's user space is stage
// units.
void paintHouseAds(cairo_t* cr, const HouseAdNetwork& ads);
// What paintHouseAds would paint now: a key that moves when its look does (the rewarded video's
// countdown included) and the stage area it covers.
OverlayLook houseAdsLook(const HouseAdNetwork& ads);

}  // namespace latchkey
