#pragma once

#include <cairo.h>

#include "platform/house_ads/house_ad_network.h"

namespace latchkey {

// Draws what the house adverts show above the stage: the banner strip at the bottom centre and
// the full-screen interstitial or rewarded video with its close button. cr's user space is stage
// units.
void paintHouseAds(cairo_t* cr, const HouseAdNetwork& ads);

}  // namespace latchkey
