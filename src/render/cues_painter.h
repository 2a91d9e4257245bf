#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "render/renderer.h"
#include "runtime/overlay_cues.h"

namespace latchkey {

// Draws the room's cues above the stage, under the adverts: outlines around live spots (tap
// spots warm, drop areas green), the caption with the name of the item in hand, and which wall
// the view shows. cr's user
// space is stage units.
// The wall sign, when shown, is a quiet row of pips with the current wall's filled; an item that
// opens wears a small lens badge at its top right.
void paintCues(cairo_t* cr, const RoomCues& cues);
// What those cues look like, for the renderer to know when and where to draw again.
OverlayLook cuesLook(const RoomCues& cues);

}  // namespace latchkey
