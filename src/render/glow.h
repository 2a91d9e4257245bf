#pragma once

#include <cairo.h>

#include <cstdint>

#include "render/cairo_ptr.h"
#include "runtime/events.h"

namespace latchkey {

// Box-blurs an 8-bit alpha plane in place: `passes` times horizontally with a window of
// 2 * radiusX + 1 pixels, then as often vertically. Outside the plane counts as transparent.
void boxBlur(std::uint8_t* data, int width, int height, int stride, int radiusX, int radiusY,
             int passes);

// The same for a premultiplied ARGB32 plane, all four channels alike.
void boxBlurArgb(std::uint8_t* data, int width, int height, int stride, int radiusX, int radiusY,
                 int passes);

// A clip's look with its glow: `content` is the clip rasterised (ARGB32, premultiplied) with
// room around it for the glow to spread; blurX/blurY are the glow's blur in pixels of that
// raster. Returns a new ARGB32 surface of the same size: the tinted glow under the content for an
// outer glow, over it for an inner one, without the content when the glow knocks it out.
SurfacePtr composeGlow(cairo_surface_t* content, const Glow& glow, double blurX, double blurY);

}  // namespace latchkey
