#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <string>

#include "runtime/geometry.h"

namespace latchkey {

// Small drawing pieces that what is painted above the stage (adverts, cues) shares.

// Sets the source to 0xRRGGBB with alpha a.
void rgb(cairo_t* cr, std::uint32_t c, double a = 1);
// Adds a closed rounded rectangle to the path.
void roundRect(cairo_t* cr, Rect r, double radius);
// One paragraph of DejaVu Sans in box, centred vertically, aligned within the box's width.
void text(cairo_t* cr, const std::string& s, Rect box, double size, bool bold, std::uint32_t colour,
          PangoAlignment align = PANGO_ALIGN_CENTER);
// How wide s is in that size, in stage units.
double textWidth(cairo_t* cr, const std::string& s, double size, bool bold);

}  // namespace latchkey
