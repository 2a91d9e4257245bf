#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "render/renderer.h"
#include "runtime/overlay_cues.h"

namespace latchkey {

// Draws the room's cues above the stage, under the adverts: outlines around live spots (tap
// spots warm, drop areas green) and the caption with the name of the item in hand. cr's user
// space is stage units.
void paintCues(cairo_t* cr, const std::string& caption, const std::vector<Outline>& outlines);
// What those cues look like, for the renderer to know when and where to draw again.
OverlayLook cuesLook(const std::string& caption, const std::vector<Outline>& outlines);

}  // namespace latchkey
