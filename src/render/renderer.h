#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/debug_log.h"

namespace latchkey {

class Stage;
class PictureLibrary;
class RasterCache;
class TextPainter;

// Drawn above the stage (the adverts). cr's user space is stage units, already stretched to the
// target; scaleX and scaleY are target pixels per stage unit, for snapping to pixels.
using OverlayFn = std::function<void(cairo_t* cr, double scaleX, double scaleY)>;

// Draws a stage with cairo, pango and librsvg onto a target of any pixel size. The 800 by 480
// stage is stretched to the target in each direction independently, from the top left.
//
// A clip draws its own graphics under its children, children bottom first; hidden clips are
// skipped with everything below them; alpha multiplies down the tree. Pictures are rasterised
// once per target pixel size and blitted from then on (rotated or skewed ones are drawn as
// vectors), so a frame at an unchanged window size costs little, and an unchanged stage at an
// unchanged size need not be drawn at all (needsRedraw).
class Renderer {
 public:
  explicit Renderer(DebugLog& log);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Whether a frame of that stage at that size would differ from the last one drawn: the stage
  // changed (its revision moved), the size or the stage is another, the overlay was marked dirty
  // or a setting changed.
  bool needsRedraw(const Stage& stage, int width, int height) const;
  // Draws a whole frame onto cr, whose current matrix maps to a target of width by height
  // pixels. Every pixel of the target is painted.
  void draw(const Stage& stage, cairo_t* cr, int width, int height);
  // Draws only when needsRedraw says so; true when it drew.
  bool drawIfNeeded(const Stage& stage, cairo_t* cr, int width, int height);
  // Writes a frame at that size as a PNG file; a failure logs one line and returns false.
  bool writePng(const Stage& stage, int width, int height, const std::string& path);

  void setOverlay(OverlayFn overlay);
  // The overlay's look changed: the next frame must be drawn.
  void markOverlayDirty() { dirty_ = true; }
  // Debug: outline tap areas (cyan) and drop areas (orange), which are otherwise invisible.
  void setOutlineAreas(bool on);
  bool outlineAreas() const { return outlineAreas_; }
  // What shows where the art draws nothing, 0xRRGGBB; white by default.
  void setBackground(std::uint32_t rgb);

  // Rasters beyond this many bytes are dropped, least recently used first (128 MiB by default).
  void setCacheBudget(std::size_t bytes);
  // Drops every raster (parsed pictures stay); the next frame rasterises afresh.
  void clearCache();
  std::size_t cachedBytes() const;
  // How many pictures and texts were rasterised so far; drawing a frame that is already cached
  // adds none.
  std::uint64_t rasterisations() const;

 private:
  struct Last {
    const Stage* stage;
    std::uint64_t revision;
    int width, height;
  };
  class Painter;

  // Paints without touching the redraw bookkeeping.
  void paintFrame(const Stage& stage, cairo_t* cr, int width, int height);

  DebugLog& log_;
  std::unique_ptr<PictureLibrary> pictures_;
  std::unique_ptr<RasterCache> rasters_;
  std::unique_ptr<TextPainter> text_;
  OverlayFn overlay_;
  std::optional<Last> last_;
  bool dirty_ = true;
  bool outlineAreas_ = false;
  std::uint32_t background_ = 0xFFFFFF;
};

// A frame of the stage as a PNG file, with a renderer of its own (nothing is logged; use
// Renderer::writePng to keep the pictures parsed and to have failures logged).
bool writePng(const Stage& stage, int width, int height, const std::string& path);

}  // namespace latchkey
