#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/damage.h"
#include "render/raster_lanes.h"
#include "runtime/debug_log.h"
#include "runtime/geometry.h"
#include "runtime/symbol.h"

namespace latchkey {

class Stage;
class PictureLibrary;
class RasterCache;
class TextPainter;

// Drawn above the stage (the adverts). cr's user space is stage units, already stretched to the
// target; scaleX and scaleY are target pixels per stage unit, for snapping to pixels.
using OverlayFn = std::function<void(cairo_t* cr, double scaleX, double scaleY)>;
// What the overlay shows right now: a key that changes whenever its look does, and the stage
// area it covers (empty when it shows nothing).
struct OverlayLook {
  std::uint64_t key = 0;
  Rect area;
};
using OverlayLookFn = std::function<OverlayLook()>;

// A look one tap may bring on screen next: a clip of `symbol` at `label` (at `frame` when the
// label is empty) placed by `world` (its stage transform).
struct AheadView {
  SymbolPtr symbol;
  std::string label;
  int frame = 1;
  Affine world;
};

// Draws a stage with cairo, pango and librsvg onto a target of any pixel size. The 800 by 480
// stage is stretched to the target in each direction independently, from the top left.
//
// A clip draws its own graphics under its children, children bottom first; hidden clips are
// skipped with everything below them; alpha multiplies down the tree. Pictures are rasterised
// once per target pixel size and blitted from then on (rotated or skewed ones are drawn as
// vectors), so a frame at an unchanged window size costs little, and an unchanged stage at an
// unchanged size need not be drawn at all (needsRedraw). The rasters a frame is about to need
// are made first, on every core the process may use (RasterLanes), then the frame is painted.
//
// A target that keeps its pixels between frames (the window's) is brought up to date with
// drawChanges: the tree is walked into a list of what each frame paints, the list is compared
// with the last frame's, and only the pixels of what appeared, vanished or changed are painted
// again. A change nobody can see (off stage, hidden, a frame that looks the same) paints
// nothing.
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
  // Brings a target that still holds the last frame drawn by draw() or drawChanges() up to date,
  // repainting only what changed; returns the device rectangles painted (the whole target after
  // a change of size, stage or setting; none when nothing visible changed).
  std::vector<PixelRect> drawChanges(const Stage& stage, cairo_t* cr, int width, int height);
  // Writes a frame at that size as a PNG file; a failure logs one line and returns false.
  bool writePng(const Stage& stage, int width, int height, const std::string& path);

  // Without a look function the overlay is taken to cover the whole target and to change only
  // when markOverlayDirty says so.
  void setOverlay(OverlayFn overlay, OverlayLookFn look = {});
  // The overlay's look changed: the next frame must repaint it.
  void markOverlayDirty() { ++overlayGeneration_; }
  // Debug: outline tap areas (cyan) and drop areas (orange), which are otherwise invisible.
  void setOutlineAreas(bool on);
  bool outlineAreas() const { return outlineAreas_; }
  // What shows where the art draws nothing, 0xRRGGBB; white by default.
  void setBackground(std::uint32_t rgb);

  // Rasters beyond the budget are dropped, least recently used first. By default the budget
  // follows the target's size (kCacheScreens frames of it, at least kMinCacheBytes), so a
  // larger window keeps as many scenes' rasters as a small one; setCacheBudget fixes it.
  static constexpr std::size_t kCacheScreens = 16;
  static constexpr std::size_t kMinCacheBytes = std::size_t{32} << 20;
  static std::size_t cacheBudgetFor(int width, int height);
  // Frames drawn for the window should come at once: rasters made after `ms` of a frame are made
  // soft (small, stretched) and sharpened later by sharpen(). 0 (the default, and what
  // screenshots always get) makes every raster sharp at once.
  void setFrameBudget(int ms) { frameBudgetMs_ = ms; }
  // Whether soft rasters wait to be sharpened.
  bool blurry() const;
  // Sharpens soft rasters for up to `ms`; when it did, the next frame repaints the target whole
  // (from rasters, so it costs little). True when it sharpened any.
  bool sharpen(int ms);
  // Rasterises ahead, for about `ms`, the pictures of `views` at a target of that size, so
  // that a tap showing one of them finds its pictures made; at most half the cache budget of
  // them. True while some are left to make; the same views again, once made, cost nothing.
  bool drawAhead(const std::vector<AheadView>& views, int width, int height, int ms);
  void setCacheBudget(std::size_t bytes);
  std::size_t cacheBudget() const;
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
    std::uint64_t overlay;  // the overlay's look key and generation, mixed
    int width, height;
    std::optional<std::vector<DrawnItem>> items;  // what that frame painted, bottom first
  };
  class Painter;

  // Paints without touching the redraw bookkeeping; with a region, only inside it (device
  // pixels), leaving the rest of the target as it is.
  void paintFrame(const Stage& stage, cairo_t* cr, int width, int height,
                  const PixelRect* region = nullptr);
  // What a frame of that size would paint, bottom first, in cr's device pixels; nothing when
  // the tree cannot be walked. With `wanted`, the picture rasters that frame would make are
  // listed there too.
  std::optional<std::vector<DrawnItem>> survey(const Stage& stage, const cairo_matrix_t& user,
                                               int width, int height,
                                               std::vector<RasterLanes::Job>* wanted = nullptr);
  // Makes the wanted rasters that show inside `only` (everywhere when null), on every lane.
  void makeAhead(std::vector<RasterLanes::Job> wanted,
                 const std::vector<PixelRect>* only = nullptr);
  std::uint64_t overlayKey() const;
  // Starts or ends a frame's deadline for the raster cache.
  void startFrame();
  void endFrame();
  void remember(const Stage& stage, int width, int height,
                std::optional<std::vector<DrawnItem>> items);

  DebugLog& log_;
  std::unique_ptr<PictureLibrary> pictures_;
  std::unique_ptr<RasterCache> rasters_;
  std::unique_ptr<RasterLanes> lanes_;
  std::uint64_t aheadKey_ = 0;           // the views and size drawAhead last worked on
  std::vector<RasterLanes::Job> ahead_;  // what is left of them to make
  std::unique_ptr<TextPainter> text_;
  OverlayFn overlay_;
  OverlayLookFn overlayLook_;
  bool fixedBudget_ = false;
  int frameBudgetMs_ = 0;
  std::uint64_t overlayGeneration_ = 0;
  std::optional<Last> last_;
  bool dirty_ = true;
  bool outlineAreas_ = false;
  std::uint32_t background_ = 0xFFFFFF;
};

// A frame of the stage as a PNG file, with a renderer of its own (nothing is logged; use
// Renderer::writePng to keep the pictures parsed and to have failures logged).
bool writePng(const Stage& stage, int width, int height, const std::string& path);

}  // namespace latchkey
