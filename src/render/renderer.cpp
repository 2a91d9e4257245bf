/*
 * Paints a stage's clip tree onto a cairo target and finds out which pixels changed since the last
 * frame. One tree walk serves two modes: a survey lists each painted thing as a hash of its look
 * and a pixel area, and collects the picture rasters needed; painting then puts those rasters on
 * the target. A frame sets the cache's deadline, surveys, makes rasters ahead, paints, and
 * remembers its list. The next frame compares lists and repaints only the regions that differ, or
 * everything when there is no list to compare with.
 */
#include "render/renderer.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "render/cairo_ptr.h"
#include "render/glow.h"
#include "render/picture_library.h"
#include "render/raster_cache.h"
#include "render/text_painter.h"
#include "runtime/scheduler.h"
#include "runtime/stage.h"

namespace latchkey {

namespace {

// Checked by writePng() and drawAhead(), which are given a size outright.
constexpr int kMaxTargetSide = 16384;

cairo_matrix_t toCairo(const Affine& m) {
  cairo_matrix_t out;
  cairo_matrix_init(&out, m.a, m.b, m.c, m.d, m.tx, m.ty);
  return out;
}

Affine fromCairo(const cairo_matrix_t& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

// first, then second.
cairo_matrix_t then(const cairo_matrix_t& first, const cairo_matrix_t& second) {
  cairo_matrix_t out;
  cairo_matrix_multiply(&out, &first, &second);
  return out;
}

Rect expanded(const Rect& r, double dx, double dy) {
  return {r.x - dx, r.y - dy, r.w + 2 * dx, r.h + 2 * dy};
}

Rect intersected(const Rect& a, const Rect& b) {
  // Boxes that do not meet give a width or height of 0, not a negative one, so callers can test
  // for empty().
  double l = std::max(a.x, b.x), t = std::max(a.y, b.y);
  double r = std::min(a.right(), b.right()), bt = std::min(a.bottom(), b.bottom());
  return {l, t, std::max(0.0, r - l), std::max(0.0, bt - t)};
}

// An opacity in [0, 1]; anything else (NaN included) as the nearest sensible value.
double unit(double v) { return v > 0 ? std::min(v, 1.0) : 0.0; }

bool finite(const Rect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

void setSourceRgb(cairo_t* cr, std::uint32_t c) {
  // The colour is 0xRRGGBB: 0xFF8000 gives 1, 128/255 and 0.
  cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                       (c & 0xFF) / 255.0);
}

std::string textKey(const GraphicDef& g, const std::string& text) {
  // Whatever changes the text's pixels must be part of the key, or a stale raster would be shown.
  // The box's position is left out because a raster is made relative to its area's corner, so
  // equal texts in different places can share one. The text comes last, after the style fields.
  const TextStyle& s = g.style;
  return "T" + std::to_string(s.size) + (s.bold ? "b" : "r") + std::to_string(int(s.align)) + ':' +
         std::to_string(s.colour) + ':' + std::to_string(g.box.w) + 'x' + std::to_string(g.box.h) +
         '\n' + text;
}

LookHash& addMatrix(LookHash& h, const cairo_matrix_t& m) {
  return h.add(m.xx).add(m.yx).add(m.xy).add(m.yy).add(m.x0).add(m.y0);
}

// Antialiased edges and the rounding of blits to whole pixels reach this far beyond a box.
constexpr int kEdgePixels = 2;

}  // namespace

// One frame's walk over the tree onto one target (the window, or the raster of a glowing clip).
// Surveying, it paints nothing and lists instead what it would paint, with the same decisions,
// so that the list tells exactly which pixels a change can touch.
class Renderer::Painter {
 public:
  Painter(Renderer& r, cairo_t* cr, const cairo_matrix_t& stageToDevice, const Rect& pixels)
      : r_(r), cr_(cr), stage_(stageToDevice), pixels_(pixels), clipArea_(outward(pixels)) {}
  Painter(Renderer& r, std::vector<DrawnItem>& survey, const cairo_matrix_t& stageToDevice,
          const Rect& pixels)
      : Painter(r, nullptr, stageToDevice, pixels) {
    // A surveying painter made here has a null cr_, so every path must branch on survey_ before it
    // touches cairo.
    survey_ = &survey;
  }

  // Surveying: also list the picture rasters the frame would make.
  void wantRasters(std::vector<RasterLanes::Job>* wanted) { wanted_ = wanted; }

  void clip(const ClipRef& c, double inherited) {
    if (!c.visible()) return;
    // Opacity multiplies on the way down: a clip at 0.5 whose only content is a child at 0.5 is
    // not grouped, passes 0.5 on, and the child paints at 0.25.
    double alpha = unit(c.alpha()) * inherited;
    if (alpha <= 0) return;
    if (auto glow = c.glow()) {
      glowing(c, *glow, alpha);
    } else if (alpha < 1 && drawnItems(c) > 1) {
      // Overlapping parts of a translucent clip must not show through each other.
      grouped(c, alpha);
    } else {
      content(c, alpha);
    }
  }

 private:
  cairo_matrix_t deviceOf(const ClipRef& c) const {
    return then(toCairo(c.worldTransform()), stage_);
  }
  // The bounds go through the stage matrix alone, as they are taken to be in stage units already;
  // deviceOf() has to add the clip's world transform.
  Rect deviceBounds(const ClipRef& c) const { return fromCairo(stage_).map(c.bounds()); }

  // Up to 2: how many things the clip itself would paint.
  int drawnItems(const ClipRef& c) const {
    const SymbolDef* sym = c.symbol();
    int n = 0, frame = c.currentFrame();
    for (const GraphicDef& g : sym->graphics) {
      // Tap and drop areas count only while they are outlined, since otherwise they paint nothing
      // that could overlap.
      bool paints =
          g.kind == GraphicKind::Picture || g.kind == GraphicKind::Text || r_.outlineAreas_;
      if (g.shownOn(frame) && paints && ++n > 1) return n;
    }
    for (const ClipRef& child : c.children())
      if (child.visible() && child.alpha() > 0 && ++n > 1) return n;
    return n;
  }

  void content(const ClipRef& c, double alpha) {
    const SymbolDef* sym = c.symbol();
    if (!sym) return;
    cairo_matrix_t m = deviceOf(c);
    int frame = c.currentFrame();
    bool firstText = true;
    // Graphics are painted before children, so children lie on top.
    for (const GraphicDef& g : sym->graphics) {
      bool takesText = g.kind == GraphicKind::Text && firstText;
      // The flag is cleared before the frame test, so the clip's own text belongs to the first
      // text graphic in the definition even while that one is hidden. A later text graphic keeps
      // its own wording.
      if (g.kind == GraphicKind::Text) firstText = false;
      if (!g.shownOn(frame)) continue;
      graphic(*sym, g, takesText ? c.text() : g.text, m, alpha * unit(g.alpha));
    }
    for (const ClipRef& child : c.children()) {
      const std::optional<Rect>* mask = maskOf(*sym, child);
      if (!mask) {
        clip(child, alpha);
        continue;
      }
      if (survey_) {
        PixelRect area = clipArea_;
        std::uint64_t look = clipLook_;
        // The mask narrows the area in which children can be listed. It is also hashed with its
        // matrix into clipLook_, so that moving a mask changes the look of everything under it
        // even when the children stay as they were. Both values are put back afterwards for the
        // next sibling.
        clipArea_ = clipArea_.intersected(outward(fromCairo(m).map(**mask), kEdgePixels));
        LookHash h;
        h.add(clipLook_).add(**mask);
        clipLook_ = addMatrix(h, m).value();
        clip(child, alpha);
        clipArea_ = area;
        clipLook_ = look;
        continue;
      }
      cairo_save(cr_);
      cairo_set_matrix(cr_, &m);
      // Cairo transforms the corners as they are added to the path, so a turned mask stays turned
      // although the matrix is reset before the clip is set.
      cairo_rectangle(cr_, (*mask)->x, (*mask)->y, (*mask)->w, (*mask)->h);
      cairo_identity_matrix(cr_);
      cairo_clip(cr_);
      clip(child, alpha);
      cairo_restore(cr_);
    }
  }

  // Lists one painted thing; what lies outside the target or the masks paints nothing.
  void record(LookHash& look, const PixelRect& area) {
    PixelRect a = area.intersected(clipArea_);
    if (a.empty()) return;
    survey_->push_back({look.add(clipLook_).value(), a});
  }

  // Surveys the clip's content into a list of its own, for a clip painted as one piece.
  std::vector<DrawnItem> surveyed(const ClipRef& c, Painter& inner) {
    std::vector<DrawnItem> items;
    inner.survey_ = &items;
    inner.wanted_ = wanted_;
    inner.originX_ = originX_;
    inner.originY_ = originY_;
    // The masks in force limit the inner list too, but clipLook_ is not handed on: the caller's
    // record() mixes it into the one item that stands for the whole clip.
    inner.clipArea_ = clipArea_;
    inner.content(c, 1);
    return items;
  }

  // The mask of the layer that made `child`, or null.
  static const std::optional<Rect>* maskOf(const SymbolDef& parent, const ClipRef& child) {
    int layer = child.layerIndex();
    if (layer < 0 || layer >= static_cast<int>(parent.layers.size())) return nullptr;
    const auto& mask = parent.layers[static_cast<std::size_t>(layer)].mask;
    return mask ? &mask : nullptr;
  }

  void graphic(const SymbolDef& sym, const GraphicDef& g, const std::string& text,
               const cairo_matrix_t& m, double alpha) {
    if (alpha <= 0) return;
    if (survey_) {
      // Only pictures are listed as wanted rasters. Text rasters are made during painting, on the
      // calling thread.
      surveyGraphic(g, text, m, alpha);
      if (wanted_ && g.kind == GraphicKind::Picture) want(sym, g, m);
      return;
    }
    switch (g.kind) {
      case GraphicKind::Picture:
        // The function copies the picture's name, its box and the symbol's name because the cache
        // may keep it for a soft raster and call it in a later sharpen(), when these references
        // may be gone. The prefix P keeps picture keys apart from text keys, which start with T.
        r_.rasters_->paint(
            cr_, m, g.box, "P" + g.picture, alpha,
            [pictures = r_.pictures_.get(), picture = g.picture, box = g.box,
             symbol = sym.name](cairo_t* cr) { pictures->draw(cr, picture, box, symbol); },
            pixels_);
        break;
      case GraphicKind::Text: {
        if (text.empty()) break;
        // Room around the box for glyphs that overhang it.
        double pad = g.style.size;
        // With size 12, a box of 100 x 20 is rastered as 124 x 44.
        r_.rasters_->paint(
            cr_, m, expanded(g.box, pad, pad), textKey(g, text), alpha,
            [painter = r_.text_.get(), box = g.box, style = g.style, text](cairo_t* cr) {
              painter->draw(cr, box, style, text);
            },
            pixels_);
        break;
      }
      case GraphicKind::TapArea:
      case GraphicKind::DropArea:
        if (r_.outlineAreas_) outline(g, m);
        break;
    }
  }

  // Lists the raster painting the picture would make (where paint() would ask the cache).
  void want(const SymbolDef& sym, const GraphicDef& g, const cairo_matrix_t& m) {
    // Key, box and matrix must match those graphic() gives to paint(), or the raster made ahead
    // would not be found and would be made a second time.
    auto wanted = r_.rasters_->wants(m, g.box, "P" + g.picture, pixels_);
    if (!wanted) return;
    // Inside a glow the position is in the glow raster's pixels. Adding the origin turns it into
    // frame pixels, which makeAhead() compares with the damage.
    wanted->device.x += originX_;
    wanted->device.y += originY_;
    wanted_->push_back({std::move(*wanted), g.picture, g.box, sym.name});
  }

  void surveyGraphic(const GraphicDef& g, const std::string& text, const cairo_matrix_t& m,
                     double alpha) {
    LookHash h;
    // Everything that can change the graphic's pixels has to enter this hash; a property left out
    // would leave old pixels on screen after it changed.
    h.add(std::uint64_t(g.kind)).add(alpha).add(g.box);
    addMatrix(h, m);
    Rect area = g.box;
    switch (g.kind) {
      case GraphicKind::Picture:
        h.add(g.picture);
        break;
      case GraphicKind::Text:
        if (text.empty()) return;
        h.add(g.style.size).add(std::uint64_t(g.style.bold) << 8 | std::uint64_t(g.style.align));
        h.add(std::uint64_t(g.style.colour)).add(text);
        // The same margin as graphic() uses for painting, so that overhanging glyphs are inside
        // the damaged area.
        area = expanded(g.box, g.style.size, g.style.size);
        break;
      case GraphicKind::TapArea:
      case GraphicKind::DropArea:
        if (!r_.outlineAreas_) return;
        break;
    }
    record(h, outward(fromCairo(m).map(area), kEdgePixels));
  }

  void outline(const GraphicDef& g, const cairo_matrix_t& m) {
    // A one-pixel line on pixel centres around the area's box on screen.
    Rect r = fromCairo(m).map(g.box);
    CairoSave saved(cr_);
    cairo_identity_matrix(cr_);
    // A box from x = 10 with width 20 gives a line from 10.5 to 29.5, which covers pixels 10 to 29
    // and stays inside the box.
    cairo_rectangle(cr_, std::round(r.x) + 0.5, std::round(r.y) + 0.5,
                    std::max(0.0, std::round(r.w) - 1), std::max(0.0, std::round(r.h) - 1));
    cairo_set_line_width(cr_, 1);
    if (g.kind == GraphicKind::TapArea) {
      cairo_set_source_rgb(cr_, 0, 0.8, 1);
    } else {
      cairo_set_source_rgb(cr_, 1, 0.55, 0);
      double dash[] = {4, 3};
      cairo_set_dash(cr_, dash, 2, 0);
    }
    cairo_stroke(cr_);
  }

  void grouped(const ClipRef& c, double alpha) {
    // The group only needs the clip's extent, with room for text overhanging its boxes.
    Rect area = intersected(expanded(deviceBounds(c), 16, 16), pixels_);
    if (area.empty() || !finite(area)) return;
    // The group is listed as a single item whose look combines its opacity with every inner look
    // and area. A change to one part therefore damages the whole group's painted extent.
    if (survey_) {
      Painter inner(r_, cr_, stage_, pixels_);
      LookHash h;
      h.add(std::uint64_t('G')).add(alpha);
      PixelRect all;
      for (const DrawnItem& item : surveyed(c, inner)) {
        h.add(item.look).add(item.area);
        all = all.united(item.area);
      }
      record(h, all.intersected(outward(area, 1)));
      return;
    }
    CairoSave saved(cr_);
    cairo_identity_matrix(cr_);
    // The extra pixel makes up for flooring the corner: from 10.9 with width 5.2 the area ends at
    // 16.1, while 10 + 6 would stop at 16 and cut it off.
    cairo_rectangle(cr_, std::floor(area.x), std::floor(area.y), std::ceil(area.w) + 1,
                    std::ceil(area.h) + 1);
    cairo_clip(cr_);
    cairo_push_group(cr_);
    // Parts are painted at full opacity into the group, and alpha is applied once to the result.
    content(c, 1);
    cairo_pop_group_to_source(cr_);
    cairo_paint_with_alpha(cr_, alpha);
  }

  void glowing(const ClipRef& c, const Glow& g, double alpha) {
    // The blur is measured in stage units and stretches with the stage; beyond 255 units a glow
    // would only cost time.
    auto limit = [](double v) { return std::min(255.0, std::max(0.0, v)); };
    // The length of each stage axis in pixels scales the blur, so a stage stretched unevenly blurs
    // unevenly. A blur that is not a number becomes 0 through limit().
    double blurX = limit(g.blurX) * std::hypot(stage_.xx, stage_.yx);
    double blurY = limit(g.blurY) * std::hypot(stage_.xy, stage_.yy);
    int passes = std::clamp(g.quality, 1, 3);
    // Each pass spreads the picture by half the blur: 20 pixels in 2 passes need 10 * 2 + 2 = 22
    // pixels of room on each side.
    double padX = std::ceil(blurX / 2) * passes + 2, padY = std::ceil(blurY / 2) * passes + 2;
    // The target is widened as well, because content just outside it can still glow into it.
    Rect area = intersected(expanded(deviceBounds(c), padX, padY), expanded(pixels_, padX, padY));
    if (!finite(area)) return;
    long x0 = std::lround(std::floor(area.x)), y0 = std::lround(std::floor(area.y));
    long x1 = std::lround(std::ceil(area.right())), y1 = std::lround(std::ceil(area.bottom()));
    if (x1 <= x0 || y1 <= y0) return;
    if (survey_) {
      // The glow's raster is the clip's content, blurred in place: painted at the same place,
      // the same content makes the same pixels.
      cairo_matrix_t shift;
      cairo_matrix_init_translate(&shift, -double(x0), -double(y0));
      // The inner painter works in the pixels of the glow's raster, whose pixel (0, 0) is (x0, y0)
      // on this target.
      Painter inner(r_, cr_, then(stage_, shift), {0, 0, double(x1 - x0), double(y1 - y0)});
      LookHash h;
      // The inner looks are relative to the raster, so its position is hashed along with the
      // glow's settings.
      h.add(std::uint64_t('W')).add(alpha).add(std::uint64_t(g.colour)).add(g.alpha).add(blurX);
      h.add(blurY).add(g.strength).add(std::uint64_t(passes));
      h.add(std::uint64_t(g.inner) << 1 | std::uint64_t(g.knockout))
          .add(double(x0))
          .add(double(y0));
      std::vector<DrawnItem> items;
      inner.survey_ = &items;
      inner.wanted_ = wanted_;
      // Origins add up through nested glows: a raster at pixel 5 of a glow that starts at 100 lies
      // at 105 in the frame.
      inner.originX_ = originX_ + int(x0);
      inner.originY_ = originY_ + int(y0);
      inner.content(c, 1);
      for (const DrawnItem& item : items) h.add(item.look).add(item.area);
      record(h, PixelRect{int(x0), int(y0), int(x1 - x0), int(y1 - y0)});
      return;
    }
    SurfacePtr raster(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(x1 - x0), int(y1 - y0)));
    if (cairo_surface_status(raster.get()) != CAIRO_STATUS_SUCCESS) {
      // Without a raster to blur, the clip is painted plainly, with no glow.
      content(c, alpha);
      return;
    }
    {
      CairoPtr rc(cairo_create(raster.get()));
      cairo_matrix_t shift;
      cairo_matrix_init_translate(&shift, -double(x0), -double(y0));
      Painter inner(r_, rc.get(), then(stage_, shift), {0, 0, double(x1 - x0), double(y1 - y0)});
      // Opacity 1 here, since the clip's alpha is applied to the finished glow below.
      inner.content(c, 1);
    }
    SurfacePtr look = composeGlow(raster.get(), g, blurX, blurY);
    CairoSave saved(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_source_surface(cr_, look.get(), double(x0), double(y0));
    cairo_paint_with_alpha(cr_, alpha);
  }

  Renderer& r_;
  cairo_t* cr_;
  cairo_matrix_t stage_;  // stage units to target pixels
  Rect pixels_;           // the target's extent in its pixels (painting: the region repainted)
  std::vector<DrawnItem>* survey_ = nullptr;         // surveying: the list it fills
  std::vector<RasterLanes::Job>* wanted_ = nullptr;  // surveying: the rasters it would make
  int originX_ = 0, originY_ = 0;  // the target's pixel (0, 0) in the frame's pixels
  PixelRect clipArea_;             // surveying: where the masks let paint through
  std::uint64_t clipLook_ = 0;     // surveying: which masks apply
};

Renderer::Renderer(DebugLog& log)
    : log_(log),
      pictures_(std::make_unique<PictureLibrary>(log)),
      rasters_(std::make_unique<RasterCache>()),
      lanes_(std::make_unique<RasterLanes>(*pictures_, log)),
      text_(std::make_unique<TextPainter>()) {}

Renderer::~Renderer() = default;

bool Renderer::needsRedraw(const Stage& stage, int width, int height) const {
  // Decides without walking the tree, so it relies on the stage raising its revision when
  // something visible changes.
  return dirty_ || !last_ || last_->stage != &stage || last_->revision != stage.revision() ||
         last_->width != width || last_->height != height || last_->overlay != overlayKey();
}

std::uint64_t Renderer::overlayKey() const {
  LookHash h;
  // An overlay without a look function keeps the same key until overlayGeneration_ changes.
  h.add(overlayGeneration_).add(std::uint64_t(bool(overlay_)));
  if (overlay_ && overlayLook_) {
    OverlayLook look = overlayLook_();
    h.add(look.key).add(look.area);
  }
  return h.value();
}

void Renderer::remember(const Stage& stage, int width, int height,
                        std::optional<std::vector<DrawnItem>> items) {
  // An empty items value is remembered as well; it makes the next drawChanges() repaint the whole
  // target.
  last_ = Last{&stage, stage.revision(), overlayKey(), width, height, std::move(items)};
  dirty_ = false;
}

void Renderer::draw(const Stage& stage, cairo_t* cr, int width, int height) {
  if (!fixedBudget_) rasters_->setBudget(cacheBudgetFor(width, height));
  startFrame();
  cairo_matrix_t user;
  if (cr) cairo_get_matrix(cr, &user);
  std::optional<std::vector<DrawnItem>> items;
  std::vector<RasterLanes::Job> wanted;
  // The survey runs even though everything will be painted: it lets the lanes make the pictures
  // beforehand and gives the next frame a list to compare with. The matrix is read only when there
  // is a context.
  if (cr && width > 0 && height > 0) items = survey(stage, user, width, height, &wanted);
  makeAhead(std::move(wanted));
  paintFrame(stage, cr, width, height);
  endFrame();
  remember(stage, width, height, std::move(items));
}

void Renderer::startFrame() {
  // A budget of 0 or less means no deadline, and then every raster is made sharp at once.
  if (frameBudgetMs_ > 0)
    rasters_->setDeadline(RasterCache::Clock::now() + std::chrono::milliseconds(frameBudgetMs_));
  else
    rasters_->setDeadline(std::nullopt);
}

void Renderer::endFrame() {
  rasters_->endFrame();
  // Cleared so that work between frames, such as a screenshot, is not held to a deadline that has
  // passed.
  rasters_->setDeadline(std::nullopt);
}

bool Renderer::blurry() const { return rasters_->hasSoft(); }

bool Renderer::sharpen(int ms) {
  if (!rasters_->sharpen(RasterCache::Clock::now() + std::chrono::milliseconds(ms))) return false;
  // A sharpened raster changes neither the stage's revision nor the looks in the survey, so only
  // this flag gets it onto the screen.
  dirty_ = true;
  return true;
}

bool Renderer::drawIfNeeded(const Stage& stage, cairo_t* cr, int width, int height) {
  return !drawChanges(stage, cr, width, height).empty();
}

std::vector<PixelRect> Renderer::drawChanges(const Stage& stage, cairo_t* cr, int width,
                                             int height) {
  if (!cr || width <= 0 || height <= 0 || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return {};
  if (!needsRedraw(stage, width, height)) return {};
  if (!fixedBudget_) rasters_->setBudget(cacheBudgetFor(width, height));
  startFrame();
  cairo_matrix_t user;
  cairo_get_matrix(cr, &user);
  PixelRect target = outward(fromCairo(user).map({0, 0, double(width), double(height)}));
  // The old list describes the pixels on the target only if stage and size are the same and
  // nothing has marked them stale.
  bool whole = dirty_ || !last_ || !last_->items || last_->stage != &stage ||
               last_->width != width || last_->height != height;
  std::optional<std::vector<DrawnItem>> items;
  std::vector<RasterLanes::Job> wanted;
  if (!whole) items = survey(stage, user, width, height, &wanted);
  // Reached for a whole repaint and also when the survey failed. draw() starts the frame afresh,
  // with a new deadline, and does its own survey.
  if (!items) {
    draw(stage, cr, width, height);
    return {target};
  }
  std::vector<PixelRect> damage = damageBetween(*last_->items, *items, target);
  makeAhead(std::move(wanted), &damage);
  // Each region is a full walk of the tree, clipped to that region.
  for (const PixelRect& r : damage) paintFrame(stage, cr, width, height, &r);
  // With no damage nothing was blitted. Ending the cache's frame would then make the rasters on
  // screen look unused, and those over the budget could be dropped.
  if (damage.empty())
    rasters_->setDeadline(std::nullopt);
  else
    endFrame();
  remember(stage, width, height, std::move(items));
  return damage;
}

std::optional<std::vector<DrawnItem>> Renderer::survey(const Stage& stage,
                                                       const cairo_matrix_t& user, int width,
                                                       int height,
                                                       std::vector<RasterLanes::Job>* wanted) {
  std::vector<DrawnItem> items;
  try {
    cairo_matrix_t scale;
    double sx = width / Stage::kWidth, sy = height / Stage::kHeight;
    cairo_matrix_init_scale(&scale, sx, sy);
    cairo_matrix_t stageToDevice = then(scale, user);
    // The target in device pixels, which need not start at (0, 0) when the caller's matrix moves
    // it.
    Rect pixels = fromCairo(user).map({0, 0, double(width), double(height)});
    if (ClipRef root = stage.root()) {
      Painter painter(*this, items, stageToDevice, pixels);
      painter.wantRasters(wanted);
      painter.clip(root, 1);
    }
    if (overlay_) {
      // Without a look of its own the overlay may paint anywhere.
      Rect area = overlayLook_ ? fromCairo(stageToDevice).map(overlayLook_().area) : pixels;
      PixelRect where = outward(area, kEdgePixels).intersected(outward(pixels));
      // Listed like any other painted thing, so a changed overlay key damages the overlay's area
      // through the same comparison.
      if (!where.empty()) items.push_back({overlayKey(), where});
    }
  } catch (...) {
    // A tree that cannot be walked is drawn whole every time, and logs its fault there.
    if (wanted) wanted->clear();
    return std::nullopt;
  }
  return items;
}

bool Renderer::drawAhead(const std::vector<AheadView>& views, int width, int height, int ms) {
  if (width <= 0 || height <= 0 || width > kMaxTargetSide || height > kMaxTargetSide) return false;
  LookHash key;
  key.add(double(width)).add(double(height));
  for (const AheadView& v : views) {
    key.add(std::uint64_t(reinterpret_cast<std::uintptr_t>(v.symbol.get()))).add(v.label);
    key.add(std::uint64_t(v.frame));
    key.add(v.world.a).add(v.world.b).add(v.world.c).add(v.world.d).add(v.world.tx).add(v.world.ty);
  }
  // The views are built and surveyed only when they or the size differ from the last call. Further
  // calls with the same arguments go on with the jobs left in ahead_, which lets a caller spread
  // the work over many short turns.
  if (key.value() != aheadKey_) {
    aheadKey_ = key.value();
    ahead_.clear();
    if (!fixedBudget_) rasters_->setBudget(cacheBudgetFor(width, height));
    cairo_matrix_t scale;
    cairo_matrix_init_scale(&scale, width / Stage::kWidth, height / Stage::kHeight);
    Rect pixels{0, 0, double(width), double(height)};
    for (const AheadView& v : views) {
      if (!v.symbol) continue;
      // The view built on a stage of its own, where nothing runs: its look, not its play.
      Scheduler clock;
      DebugLog quiet;
      Stage stage(clock, quiet);
      try {
        ClipRef clip = stage.create(v.symbol, "ahead");
        stage.setRoot(clip);
        if (v.label.empty())
          clip.gotoAndStop(v.frame);
        else
          clip.gotoAndStop(v.label);
        std::vector<DrawnItem> items;
        // The view's world matrix takes the place of its parents' transforms, so the rasters get
        // the size they will have on the real stage.
        Painter painter(*this, items, then(toCairo(v.world), scale), pixels);
        painter.wantRasters(&ahead_);
        painter.clip(clip, 1);
      } catch (...) {
        continue;  // a look that cannot be built is simply not made ahead
      }
    }
    // Within half the budget, the smallest first; the least recently used rasters make room
    // as usual, and what is on screen was used last.
    std::stable_sort(ahead_.begin(), ahead_.end(), [](const auto& a, const auto& b) {
      return a.raster.w * a.raster.h < b.raster.w * b.raster.h;
    });
    // Counted at 4 bytes a pixel. With a budget of 128 MiB the room is 64 MiB, enough for eight
    // pictures of 1920 x 1080 at 8,294,400 bytes each. As sizes ascend, the first job that does
    // not fit rules out all after it.
    std::size_t room = rasters_->budget() / 2, bytes = 0;
    std::erase_if(ahead_, [&](const RasterLanes::Job& job) {
      bytes += std::size_t(job.raster.w) * std::size_t(job.raster.h) * 4;
      return bytes > room;
    });
  }
  // Frames drawn since the last call may have made some of these already.
  std::erase_if(ahead_, [&](const RasterLanes::Job& job) { return rasters_->holds(job.raster); });
  if (ahead_.empty()) return false;
  // The list is passed as a copy, because jobs the deadline leaves over must stay in ahead_ for
  // the next call.
  lanes_->make(ahead_, *rasters_, RasterCache::Clock::now() + std::chrono::milliseconds(ms));
  std::erase_if(ahead_, [&](const RasterLanes::Job& job) { return rasters_->holds(job.raster); });
  return !ahead_.empty();
}

void Renderer::makeAhead(std::vector<RasterLanes::Job> wanted, const std::vector<PixelRect>* only) {
  if (only) {
    // A picture that touches no repainted region will not be painted in this frame, so its raster
    // would use up the deadline for nothing.
    std::erase_if(wanted, [&](const RasterLanes::Job& job) {
      return std::none_of(only->begin(), only->end(), [&](const PixelRect& r) {
        return !r.intersected(job.raster.device).empty();
      });
    });
  }
  lanes_->make(std::move(wanted), *rasters_, rasters_->deadline());
}

void Renderer::paintFrame(const Stage& stage, cairo_t* cr, int width, int height,
                          const PixelRect* region) {
  if (!cr || width <= 0 || height <= 0 || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return;
  try {
    CairoSave saved(cr);
    cairo_matrix_t user, scale;
    cairo_get_matrix(cr, &user);
    double sx = width / Stage::kWidth, sy = height / Stage::kHeight;
    cairo_matrix_init_scale(&scale, sx, sy);
    cairo_matrix_t stageToDevice = then(scale, user);
    Rect pixels = fromCairo(user).map({0, 0, double(width), double(height)});
    if (region) {
      // Narrowing pixels as well as clipping lets the cache skip artwork outside the region
      // instead of rasterising it.
      pixels = intersected(
          pixels, {double(region->x), double(region->y), double(region->w), double(region->h)});
      if (pixels.empty()) return;
      // The region is in device pixels, so the clip is set under the identity matrix and the
      // caller's matrix is put back after it.
      cairo_identity_matrix(cr);
      cairo_rectangle(cr, pixels.x, pixels.y, pixels.w, pixels.h);
      cairo_clip(cr);
      cairo_set_matrix(cr, &user);
    }

    // SOURCE replaces what the target held before; OVER must be back before the tree is painted,
    // or transparent parts would erase what lies below them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setSourceRgb(cr, background_);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);

    if (ClipRef root = stage.root()) Painter(*this, cr, stageToDevice, pixels).clip(root, 1);

    if (overlay_) {
      CairoSave overlaySaved(cr);
      cairo_set_matrix(cr, &stageToDevice);
      overlay_(cr, sx, sy);
    }
  } catch (const std::exception& e) {
    // A fault ends this frame only: what was painted before it stays on the target and the program
    // goes on.
    log_.warn(std::string("render: frame not drawn: ") + e.what());
  } catch (...) {
    log_.warn("render: frame not drawn");
  }
}

bool Renderer::writePng(const Stage& stage, int width, int height, const std::string& path) {
  if (width <= 0 || height <= 0 || width > kMaxTargetSide || height > kMaxTargetSide) {
    log_.warn("render: cannot write PNG \"" + path + "\": bad size " + std::to_string(width) + "x" +
              std::to_string(height));
    return false;
  }
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  cairo_status_t status = cairo_surface_status(surface.get());
  if (status == CAIRO_STATUS_SUCCESS) {
    CairoPtr cr(cairo_create(surface.get()));
    // Not draw(): a screenshot must not make the window think its own target is up to date.
    // It shows every picture sharp, whatever the window still waits for.
    rasters_->sharpen(RasterCache::Clock::time_point::max());
    std::vector<RasterLanes::Job> wanted;
    cairo_matrix_t user;
    cairo_get_matrix(cr.get(), &user);
    survey(stage, user, width, height, &wanted);
    // No deadline is set between frames, so the listed pictures are made at full size.
    makeAhead(std::move(wanted));
    paintFrame(stage, cr.get(), width, height);
    // Ends the cache's frame so that rasters made for the screenshot are held to the budget too.
    rasters_->endFrame();
    cairo_surface_flush(surface.get());
    status = cairo_surface_write_to_png(surface.get(), path.c_str());
  }
  if (status != CAIRO_STATUS_SUCCESS) {
    log_.warn("render: cannot write PNG \"" + path + "\": " + cairo_status_to_string(status));
    return false;
  }
  return true;
}

void Renderer::setOverlay(OverlayFn overlay, OverlayLookFn look) {
  overlay_ = std::move(overlay);
  overlayLook_ = std::move(look);
  // Functions cannot be compared, so setting an overlay always causes a whole repaint.
  dirty_ = true;
}

void Renderer::setOutlineAreas(bool on) {
  if (on != outlineAreas_) dirty_ = true;
  outlineAreas_ = on;
}

void Renderer::setBackground(std::uint32_t rgb) {
  if (rgb != background_) dirty_ = true;
  background_ = rgb;
}

void Renderer::setCacheBudget(std::size_t bytes) {
  // From now on frames keep this budget instead of deriving one from the target's size.
  fixedBudget_ = true;
  rasters_->setBudget(bytes);
}

std::size_t Renderer::cacheBudget() const { return rasters_->budget(); }

std::size_t Renderer::cacheBudgetFor(int width, int height) {
  // One frame at 4 bytes a pixel: 1920 x 1080 is 8,294,400 bytes, multiplied below by
  // kCacheScreens. A negative side counts as 0, which leaves kMinCacheBytes.
  std::size_t frame = std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)) * 4;
  return std::max(kMinCacheBytes, kCacheScreens * frame);
}
void Renderer::clearCache() { rasters_->clear(); }
std::size_t Renderer::cachedBytes() const { return rasters_->bytes(); }
std::uint64_t Renderer::rasterisations() const { return rasters_->rasterisations(); }

bool writePng(const Stage& stage, int width, int height, const std::string& path) {
  // The log and renderer live for this call only, so messages are dropped, the result is the sole
  // sign of failure, and each call parses and rasterises its pictures anew.
  DebugLog log;
  Renderer renderer(log);
  return renderer.writePng(stage, width, height, path);
}

}  // namespace latchkey
