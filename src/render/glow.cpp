#include "render/glow.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace latchkey {

namespace {

// One pass of a running-sum box blur along a line of n samples, `step` bytes apart.
void blurLine(std::uint8_t* line, int n, std::ptrdiff_t step, int r, std::vector<int>& scratch) {
  scratch.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) scratch[std::size_t(i)] = line[i * step];
  int window = 2 * r + 1;
  int sum = 0;
  for (int i = 0; i <= std::min(r, n - 1); ++i) sum += scratch[std::size_t(i)];
  for (int i = 0; i < n; ++i) {
    line[i * step] = std::uint8_t((sum + window / 2) / window);
    int in = i + r + 1, out = i - r;
    if (in < n) sum += scratch[std::size_t(in)];
    if (out >= 0) sum -= scratch[std::size_t(out)];
  }
}

// Glow passes as the effect's quality asks: 1 (low) to 3 (high).
int passesFor(const Glow& g) { return std::clamp(g.quality, 1, 3); }

}  // namespace

void boxBlur(std::uint8_t* data, int width, int height, int stride, int radiusX, int radiusY,
             int passes) {
  std::vector<int> scratch;
  for (int p = 0; p < passes && radiusX > 0; ++p)
    for (int y = 0; y < height; ++y)
      blurLine(data + std::ptrdiff_t(y) * stride, width, 1, radiusX, scratch);
  for (int p = 0; p < passes && radiusY > 0; ++p)
    for (int x = 0; x < width; ++x) blurLine(data + x, height, stride, radiusY, scratch);
}

void boxBlurArgb(std::uint8_t* data, int width, int height, int stride, int radiusX, int radiusY,
                 int passes) {
  std::vector<int> scratch;
  for (int channel = 0; channel < 4; ++channel) {
    for (int p = 0; p < passes && radiusX > 0; ++p)
      for (int y = 0; y < height; ++y)
        blurLine(data + std::ptrdiff_t(y) * stride + channel, width, 4, radiusX, scratch);
    for (int p = 0; p < passes && radiusY > 0; ++p)
      for (int x = 0; x < width; ++x)
        blurLine(data + x * 4 + channel, height, stride, radiusY, scratch);
  }
}

SurfacePtr composeGlow(cairo_surface_t* content, const Glow& g, double blurX, double blurY) {
  cairo_surface_flush(content);
  int w = cairo_image_surface_get_width(content), h = cairo_image_surface_get_height(content);
  int cstride = cairo_image_surface_get_stride(content);
  const unsigned char* cdata = cairo_image_surface_get_data(content);

  SurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
  SurfacePtr out(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_status(out.get()) != CAIRO_STATUS_SUCCESS || !cdata)
    return out;
  cairo_surface_flush(mask.get());
  std::uint8_t* m = cairo_image_surface_get_data(mask.get());
  int mstride = cairo_image_surface_get_stride(mask.get());

  auto alphaAt = [&](int x, int y) {
    std::uint32_t px;
    std::copy_n(cdata + std::ptrdiff_t(y) * cstride + x * 4, 4,
                reinterpret_cast<unsigned char*>(&px));
    return std::uint8_t(px >> 24);
  };
  // An inner glow spreads from outside the shape inwards.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t a = alphaAt(x, y);
      m[std::ptrdiff_t(y) * mstride + x] = g.inner ? std::uint8_t(255 - a) : a;
    }
  int rx = int(std::lround(blurX / 2)), ry = int(std::lround(blurY / 2));
  boxBlur(m, w, h, mstride, rx, ry, passesFor(g));
  double strength = std::max(0.0, g.strength);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t& v = m[std::ptrdiff_t(y) * mstride + x];
      double s = std::min(255.0, v * strength);
      // Knocked out or inner, the glow shows only where the shape is not, or only where it is.
      double a = alphaAt(x, y) / 255.0;
      if (g.inner)
        s *= a;
      else if (g.knockout)
        s *= 1 - a;
      v = std::uint8_t(std::lround(s));
    }
  cairo_surface_mark_dirty(mask.get());

  CairoPtr cr(cairo_create(out.get()));
  auto tint = [&] {
    std::uint32_t c = g.colour;
    cairo_set_source_rgba(cr.get(), ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                          (c & 0xFF) / 255.0, g.alpha > 0 ? std::min(g.alpha, 1.0) : 0.0);
    cairo_mask_surface(cr.get(), mask.get(), 0, 0);
  };
  auto shape = [&] {
    cairo_set_source_surface(cr.get(), content, 0, 0);
    cairo_paint(cr.get());
  };
  if (g.inner) {
    if (!g.knockout) shape();
    tint();
  } else {
    tint();
    if (!g.knockout) shape();
  }
  cairo_surface_flush(out.get());
  return out;
}

}  // namespace latchkey
