// Compares two PNG files of the same size, pixel by pixel:
//   png_diff A.png B.png [MEAN_LIMIT [SHARE_LIMIT]]
// prints "mean M max X share S" (the mean and largest difference of a colour channel, 0 to 255,
// and the share of pixels with a channel off by more than 32) and exits 1 when the sizes differ,
// the mean is above MEAN_LIMIT (default 1.0) or the share above SHARE_LIMIT (default 0.005).
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface load(const char* path) {
  Surface s(cairo_image_surface_create_from_png(path), &cairo_surface_destroy);
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "%s: cannot be read as PNG\n", path);
    std::exit(2);
  }
  cairo_surface_flush(s.get());
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: png_diff A.png B.png [MEAN_LIMIT [SHARE_LIMIT]]\n");
    return 2;
  }
  double meanLimit = argc > 3 ? std::atof(argv[3]) : 1.0;
  double shareLimit = argc > 4 ? std::atof(argv[4]) : 0.005;
  Surface a = load(argv[1]), b = load(argv[2]);
  int w = cairo_image_surface_get_width(a.get()), h = cairo_image_surface_get_height(a.get());
  if (w != cairo_image_surface_get_width(b.get()) || h != cairo_image_surface_get_height(b.get())) {
    std::printf("sizes differ\n");
    return 1;
  }
  double sum = 0;
  int worst = 0;
  long off = 0;
  for (int y = 0; y < h; ++y) {
    auto* ra = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(a.get()) +
                                                      y * cairo_image_surface_get_stride(a.get()));
    auto* rb = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b.get()) +
                                                      y * cairo_image_surface_get_stride(b.get()));
    for (int x = 0; x < w; ++x) {
      int most = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        int d = std::abs(int((ra[x] >> shift) & 0xFF) - int((rb[x] >> shift) & 0xFF));
        sum += d;
        if (d > most) most = d;
      }
      if (most > worst) worst = most;
      if (most > 32) ++off;
    }
  }
  double mean = sum / (3.0 * w * h), share = double(off) / (double(w) * h);
  std::printf("mean %.3f max %d share %.5f\n", mean, worst, share);
  return mean <= meanLimit && share <= shareLimit ? 0 : 1;
}
