#include "render/glow.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace latchkey {

namespace {

// Divides running sums by a box's window, rounding to nearest, by a multiply: exact for every
// sum a box of 8-bit samples can reach.
struct Divider {
  explicit Divider(int window)
      : half(std::uint64_t(window / 2)),
        scale((std::uint64_t{1} << 40) / std::uint64_t(window) + 1) {}
  std::uint8_t operator()(int sum) const {
    return std::uint8_t(((std::uint64_t(sum) + half) * scale) >> 40);
  }
  std::uint64_t half, scale;
};

// One pass of a running-sum box blur along a line of n samples, `step` bytes apart.
void blurLine(std::uint8_t* line, int n, std::ptrdiff_t step, int r, std::vector<int>& scratch) {
  scratch.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) scratch[std::size_t(i)] = line[i * step];
  Divider divide(2 * r + 1);
  int sum = 0;
  for (int i = 0; i <= std::min(r, n - 1); ++i) sum += scratch[std::size_t(i)];
  for (int i = 0; i < n; ++i) {
    line[i * step] = divide(sum);
    int in = i + r + 1, out = i - r;
    if (in < n) sum += scratch[std::size_t(in)];
    if (out >= 0) sum -= scratch[std::size_t(out)];
  }
}

// One vertical pass over `height` rows of `bytes` samples, each byte a column of its own, row
// by row: going down a column at a time would read the plane a cache line per sample.
void blurColumns(std::uint8_t* data, int bytes, int height, int stride, int r,
                 std::vector<std::uint8_t>& copy, std::vector<int>& sums) {
  copy.assign(data, data + std::ptrdiff_t(height - 1) * stride + bytes);
  sums.assign(std::size_t(bytes), 0);
  auto row = [&](int y) { return copy.data() + std::ptrdiff_t(y) * stride; };
  for (int y = 0; y <= std::min(r, height - 1); ++y)
    for (int x = 0; x < bytes; ++x) sums[std::size_t(x)] += row(y)[x];
  Divider divide(2 * r + 1);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = data + std::ptrdiff_t(y) * stride;
    for (int x = 0; x < bytes; ++x) out[x] = divide(sums[std::size_t(x)]);
    if (int in = y + r + 1; in < height)
      for (int x = 0; x < bytes; ++x) sums[std::size_t(x)] += row(in)[x];
    if (int gone = y - r; gone >= 0)
      for (int x = 0; x < bytes; ++x) sums[std::size_t(x)] -= row(gone)[x];
  }
}

// Glow passes as the effect's quality asks: 1 (low) to 3 (high).
int passesFor(const Glow& g) { return std::clamp(g.quality, 1, 3); }

}  // namespace

void boxBlur(std::uint8_t* data, int width, int height, int stride, int radiusX, int radiusY,
             int passes) {
  if (width <= 0 || height <= 0) return;
  std::vector<int> scratch;
  for (int p = 0; p < passes && radiusX > 0; ++p)
    for (int y = 0; y < height; ++y)
      blurLine(data + std::ptrdiff_t(y) * stride, width, 1, radiusX, scratch);
  std::vector<std::uint8_t> copy;
  for (int p = 0; p < passes && radiusY > 0; ++p)
    blurColumns(data, width, height, stride, radiusY, copy, scratch);
}

void boxBlurArgb(std::uint8_t* data, int width, int height, int stride, int radiusX, int radiusY,
                 int passes) {
  if (width <= 0 || height <= 0) return;
  std::vector<int> scratch;
  for (int channel = 0; channel < 4; ++channel)
    for (int p = 0; p < passes && radiusX > 0; ++p)
      for (int y = 0; y < height; ++y)
        blurLine(data + std::ptrdiff_t(y) * stride + channel, width, 4, radiusX, scratch);
  // Vertically the four channels of a row are simply four times as many columns.
  std::vector<std::uint8_t> copy;
  for (int p = 0; p < passes && radiusY > 0; ++p)
    blurColumns(data, width * 4, height, stride, radiusY, copy, scratch);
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
