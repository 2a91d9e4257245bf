#pragma once

#include <cairo.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "render/cairo_ptr.h"
#include "render/damage.h"
#include "runtime/geometry.h"

namespace latchkey {

// Rasterised artwork kept per target pixel size, so that a frame at a given window size blits
// surfaces instead of re-rasterising vector art. Only content whose transform to the target keeps
// axes axis-aligned can be blitted this way; anything rotated or skewed is drawn as vectors.
class RasterCache {
 public:
  // Draws the content in user units of `area` (the region it covers). Kept for sharpening
  // later, so it must own what it draws.
  using PaintFn = std::function<void(cairo_t*)>;
  using Clock = std::chrono::steady_clock;

  explicit RasterCache(std::size_t budgetBytes = std::size_t{128} << 20) : budget_(budgetBytes) {}

  // Paints content covering `area` (user units) under `toDevice` (user units to target pixels)
  // onto cr with `alpha`. `key` names the content (it must change when the content does);
  // `clip` is the target's pixel extent, outside which nothing is rasterised.
  void paint(cairo_t* cr, const cairo_matrix_t& toDevice, const Rect& area, const std::string& key,
             double alpha, const PaintFn& content, const Rect& clip);

  // Ends a frame: drops the least recently used rasters beyond the budget, never those used in
  // the frame just drawn.
  void endFrame();
  void clear();
  // With a deadline (until the next endFrame), a raster missing at this size is stood in for by
  // the same content kept at another size (after a resize), and rasters made after the deadline
  // are made at a quarter of their size; both are stretched, so that a frame that meets much
  // new art still comes at once, and sharpen() makes them properly. No deadline: every raster
  // is made sharp.
  void setDeadline(std::optional<Clock::time_point> deadline) { deadline_ = deadline; }
  std::optional<Clock::time_point> deadline() const { return deadline_; }
  bool hasSoft() const { return soft_ > 0; }
  // Makes soft rasters sharp until `until`; true when it sharpened any.
  bool sharpen(Clock::time_point until);
  void setBudget(std::size_t bytes) { budget_ = bytes; }
  std::size_t budget() const { return budget_; }
  std::size_t bytes() const { return bytes_; }
  std::size_t size() const { return entries_.size(); }
  // How many rasters were made since construction; a frame that only blits adds none.
  std::uint64_t rasterisations() const { return made_; }

  // A raster that paint() would make now, so that it can be made beforehand (on another
  // thread, with make()) and handed over with keep().
  struct Wanted {
    std::string key;  // the kept raster's own key
    Rect area;
    long w = 0, h = 0;
    bool flipX = false, flipY = false;
    PixelRect device;  // where it shows, in the target's pixels
  };
  // What paint() with these arguments would rasterise; nothing when the raster is kept already,
  // would be stood in for by another size, or would not be kept at all.
  std::optional<Wanted> wants(const cairo_matrix_t& toDevice, const Rect& area,
                              const std::string& key, const Rect& clip) const;
  void keep(const Wanted& wanted, SurfacePtr surface);
  bool holds(const Wanted& wanted) const { return entries_.count(wanted.key) > 0; }
  // A raster of `content` covering `area` at w x h pixels, mirrored as asked; null when cairo
  // cannot make one. Touches no cache: any thread may call it.
  static SurfacePtr make(const Rect& area, long w, long h, bool flipX, bool flipY,
                         const PaintFn& content);

 private:
  struct Entry {
    SurfacePtr surface;
    std::size_t bytes = 0;
    std::uint64_t used = 0;
    // A soft raster: what it must become.
    PaintFn content;
    Rect area;
    long w = 0, h = 0;
    bool flipX = false, flipY = false;
  };
  // Where and at what size content covering an area shows under a matrix; nothing when it
  // shows nowhere inside `clip`.
  struct Placement {
    long x0 = 0, y0 = 0, w = 0, h = 0;
    bool flipX = false, flipY = false;
    bool turned = false;  // rastered upright, painted through the turn
    bool vector = false;  // too large or too small to keep: drawn as vectors
    PixelRect device;
  };
  static std::optional<Placement> placement(const cairo_matrix_t& m, const Rect& area,
                                            const Rect& clip);
  static std::string baseKey(const std::string& key, const Rect& area, bool flipX, bool flipY);
  // A sharp raster of the same content and area at some other size, or null.
  cairo_surface_t* atAnotherSize(const std::string& base) const;
  std::unordered_map<std::string, Entry>::iterator insert(std::string full, Entry e, long height);

  // The kept raster of `key` for `area` at w x h pixels, made on first use; null when cairo
  // cannot make one.
  cairo_surface_t* raster(const std::string& key, const Rect& area, long w, long h, bool flipX,
                          bool flipY, const PaintFn& content);
  static void paintTurned(cairo_t* cr, const cairo_matrix_t& m, const Rect& area,
                          cairo_surface_t* surface, double alpha);
  static void paintVector(cairo_t* cr, const cairo_matrix_t& toDevice, double alpha,
                          const PaintFn& content);

  std::unordered_map<std::string, Entry> entries_;
  std::size_t budget_;
  std::size_t bytes_ = 0;
  std::uint64_t frame_ = 1;
  std::uint64_t made_ = 0;
  std::optional<Clock::time_point> deadline_;
  std::size_t soft_ = 0;
};

}  // namespace latchkey
