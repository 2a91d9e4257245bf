#include "render/raster_cache.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace latchkey {

namespace {

// Rasters larger than this many pixels are drawn as vectors instead of kept.
constexpr double kMaxPixels = 4096.0 * 4096.0;
constexpr double kAxisEpsilon = 1e-9;
// Rasters not drawn for this many frames are dropped even within the budget (a scene left long
// ago, a countdown's old texts); checked every kSweepEvery frames.
constexpr std::uint64_t kMaxIdleFrames = 600;
constexpr std::uint64_t kSweepEvery = 64;
// A raster made late in a frame is made this many times smaller each way, and only when it is
// large enough for that to save time.
constexpr long kSoftScale = 4;
constexpr long kSoftMinPixels = 64 * 64;

bool drawable(const cairo_matrix_t& m) {
  double det = m.xx * m.yy - m.xy * m.yx;
  return std::isfinite(det) && std::isfinite(m.x0) && std::isfinite(m.y0) && std::abs(det) > 1e-12;
}

}  // namespace

void RasterCache::paintVector(cairo_t* cr, const cairo_matrix_t& toDevice, double alpha,
                              const PaintFn& content) {
  CairoSave saved(cr);
  cairo_identity_matrix(cr);
  cairo_transform(cr, &toDevice);
  if (alpha >= 1) {
    content(cr);
    return;
  }
  cairo_push_group(cr);
  content(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, alpha);
}

SurfacePtr RasterCache::make(const Rect& area, long w, long h, bool flipX, bool flipY,
                             const PaintFn& content) {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h)));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  {
    CairoPtr rc(cairo_create(surface.get()));
    // area -> [0, w] x [0, h], mirrored where the target mirrors it.
    cairo_translate(rc.get(), flipX ? double(w) : 0, flipY ? double(h) : 0);
    cairo_scale(rc.get(), (flipX ? -1 : 1) * double(w) / area.w,
                (flipY ? -1 : 1) * double(h) / area.h);
    cairo_translate(rc.get(), -area.x, -area.y);
    content(rc.get());
  }
  cairo_surface_flush(surface.get());
  return surface;
}

std::string RasterCache::baseKey(const std::string& key, const Rect& area, bool flipX, bool flipY) {
  std::string base = key;
  base += '|';
  base += std::to_string(area.w) + 'x' + std::to_string(area.h) + (flipX ? "-" : "+") +
          (flipY ? "-" : "+") + '@';
  return base;
}

cairo_surface_t* RasterCache::raster(const std::string& key, const Rect& area, long w, long h,
                                     bool flipX, bool flipY, const PaintFn& content) {
  std::string base = baseKey(key, area, flipX, flipY);
  std::string full = base + std::to_string(w) + 'x' + std::to_string(h);
  auto it = entries_.find(full);
  if (it == entries_.end()) {
    Entry e;
    // The same content kept at another size (the window was resized) stands in at once.
    cairo_surface_t* other = deadline_ ? atAnotherSize(base) : nullptr;
    bool late = other || (deadline_ && Clock::now() > *deadline_ && w * h >= kSoftMinPixels);
    long sw = late ? std::max(1L, w / kSoftScale) : w, sh = late ? std::max(1L, h / kSoftScale) : h;
    if (other) {
      e.surface.reset(cairo_surface_reference(other));
      sh = cairo_image_surface_get_height(other);
    } else {
      e.surface = make(area, sw, sh, flipX, flipY, content);
    }
    if (!e.surface) return nullptr;
    if (late) {
      e.content = content;
      e.area = area;
      e.w = w;
      e.h = h;
      e.flipX = flipX;
      e.flipY = flipY;
      ++soft_;
    }
    it = insert(std::move(full), std::move(e), sh);
  }
  it->second.used = frame_;
  return it->second.surface.get();
}

std::unordered_map<std::string, RasterCache::Entry>::iterator RasterCache::insert(std::string full,
                                                                                  Entry e,
                                                                                  long height) {
  e.bytes = std::size_t(cairo_image_surface_get_stride(e.surface.get())) * std::size_t(height);
  bytes_ += e.bytes;
  ++made_;
  return entries_.emplace(std::move(full), std::move(e)).first;
}

std::optional<RasterCache::Wanted> RasterCache::wants(const cairo_matrix_t& m, const Rect& area,
                                                      const std::string& key,
                                                      const Rect& clip) const {
  std::optional<Placement> at = placement(m, area, clip);
  if (!at) return std::nullopt;
  std::string base = baseKey(key, area, at->flipX, at->flipY);
  std::string full = base + std::to_string(at->w) + 'x' + std::to_string(at->h);
  // Kept, or stood in for by another size in a window frame: nothing to make now.
  if (entries_.count(full) || (deadline_ && atAnotherSize(base))) return std::nullopt;
  return Wanted{std::move(full), area, at->w, at->h, at->flipX, at->flipY, at->device};
}

void RasterCache::keep(const Wanted& wanted, SurfacePtr surface) {
  if (!surface || entries_.count(wanted.key)) return;
  Entry e;
  e.surface = std::move(surface);
  long h = cairo_image_surface_get_height(e.surface.get());
  insert(wanted.key, std::move(e), h)->second.used = frame_;
}

cairo_surface_t* RasterCache::atAnotherSize(const std::string& base) const {
  for (const auto& [k, e] : entries_)
    if (!e.content && k.size() > base.size() && k.compare(0, base.size(), base) == 0)
      return e.surface.get();
  return nullptr;
}

bool RasterCache::sharpen(Clock::time_point until) {
  bool any = false;
  for (auto& [key, e] : entries_) {
    if (!e.content) continue;
    if (Clock::now() > until) break;
    if (SurfacePtr sharp = make(e.area, e.w, e.h, e.flipX, e.flipY, e.content)) {
      bytes_ -= e.bytes;
      e.bytes = std::size_t(cairo_image_surface_get_stride(sharp.get())) * std::size_t(e.h);
      bytes_ += e.bytes;
      e.surface = std::move(sharp);
    }
    e.content = nullptr;
    --soft_;
    any = true;
  }
  return any;
}

std::optional<RasterCache::Placement> RasterCache::placement(const cairo_matrix_t& m,
                                                             const Rect& area, const Rect& clip) {
  // A clip scaled to nothing shows nothing; cairo must not see its matrix, which would leave the
  // whole frame's context in an error state.
  if (area.empty() || !drawable(m)) return std::nullopt;
  Affine toDevice{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
  Rect device = toDevice.map(area);
  if (!device.intersects(clip)) return std::nullopt;
  Placement at;
  at.device = outward(device);
  at.turned = std::abs(m.xy) >= kAxisEpsilon || std::abs(m.yx) >= kAxisEpsilon;
  if (at.turned) {
    // A turned picture is rastered upright at the size it has on screen.
    at.w = std::lround(std::ceil(area.w * std::hypot(m.xx, m.yx)));
    at.h = std::lround(std::ceil(area.h * std::hypot(m.xy, m.yy)));
  } else {
    // Snapped to whole pixels so that a blit copies pixels one to one.
    at.x0 = std::lround(device.x);
    at.y0 = std::lround(device.y);
    at.w = std::lround(device.right()) - at.x0;
    at.h = std::lround(device.bottom()) - at.y0;
    at.flipX = m.xx < 0;
    at.flipY = m.yy < 0;
  }
  if (at.w <= 0 || at.h <= 0 || double(at.w) * double(at.h) > kMaxPixels) at.vector = true;
  return at;
}

void RasterCache::paint(cairo_t* cr, const cairo_matrix_t& m, const Rect& area,
                        const std::string& key, double alpha, const PaintFn& content,
                        const Rect& clip) {
  if (alpha <= 0) return;
  std::optional<Placement> at = placement(m, area, clip);
  if (!at) return;
  cairo_surface_t* surface =
      at->vector ? nullptr : raster(key, area, at->w, at->h, at->flipX, at->flipY, content);
  if (!surface) {
    paintVector(cr, m, alpha, content);
    return;
  }
  if (at->turned) {
    paintTurned(cr, m, area, surface, alpha);
    return;
  }
  long x0 = at->x0, y0 = at->y0, w = at->w, h = at->h;
  CairoSave saved(cr);
  cairo_identity_matrix(cr);
  int sw = cairo_image_surface_get_width(surface), sh = cairo_image_surface_get_height(surface);
  cairo_rectangle(cr, double(x0), double(y0), double(w), double(h));
  cairo_translate(cr, double(x0), double(y0));
  if (sw != w || sh != h) {
    cairo_scale(cr, double(w) / sw, double(h) / sh);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  } else {
    cairo_set_source_surface(cr, surface, 0, 0);
  }
  if (alpha >= 1) {
    cairo_fill(cr);
  } else {
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha);
  }
}

// A turned picture is painted from its upright raster through the turn: SVG renderers do not
// all cope with a rotated target, and the raster is kept besides.
void RasterCache::paintTurned(cairo_t* cr, const cairo_matrix_t& m, const Rect& area,
                              cairo_surface_t* surface, double alpha) {
  CairoSave saved(cr);
  cairo_identity_matrix(cr);
  cairo_transform(cr, &m);
  cairo_translate(cr, area.x, area.y);
  int sw = cairo_image_surface_get_width(surface), sh = cairo_image_surface_get_height(surface);
  cairo_scale(cr, area.w / double(sw), area.h / double(sh));
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_rectangle(cr, 0, 0, double(sw), double(sh));
  if (alpha >= 1) {
    cairo_fill(cr);
  } else {
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha);
  }
}

void RasterCache::endFrame() {
  if (frame_ % kSweepEvery == 0 && frame_ > kMaxIdleFrames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->second.used + kMaxIdleFrames < frame_) {
        bytes_ -= it->second.bytes;
        if (it->second.content) --soft_;
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (bytes_ > budget_) {
    std::vector<std::pair<std::uint64_t, const std::string*>> byAge;
    byAge.reserve(entries_.size());
    for (const auto& [k, e] : entries_)
      if (e.used < frame_) byAge.emplace_back(e.used, &k);
    std::sort(byAge.begin(), byAge.end());
    std::vector<std::string> drop;
    std::size_t bytes = bytes_;
    for (const auto& [used, k] : byAge) {
      if (bytes <= budget_) break;
      bytes -= entries_.at(*k).bytes;
      drop.push_back(*k);
    }
    for (const auto& k : drop) {
      bytes_ -= entries_.at(k).bytes;
      if (entries_.at(k).content) --soft_;
      entries_.erase(k);
    }
  }
  ++frame_;
}

void RasterCache::clear() {
  entries_.clear();
  bytes_ = 0;
  soft_ = 0;
}

}  // namespace latchkey
