/*
 * Builds small symbols in code, mounts one as the root of a stage and draws that stage into a
 * memory image whose pixels a test can read. The builder calls append to one shared definition and
 * return the builder, so they chain, and the finished chain converts to the pointer that mounting
 * or nesting takes. Rendering makes a new image on each call, while the stage and renderer live on
 * between calls.
 */
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "render/cairo_ptr.h"
#include "render/renderer.h"
#include "runtime/debug_log.h"
#include "runtime/scheduler.h"
#include "runtime/stage.h"
#include "runtime/symbol.h"

namespace latchkey::test {

inline std::string fixture(const std::string& name) {
  return std::string(LATCHKEY_RENDER_FIXTURES) + "/" + name;
}

// Builds symbols in code: pictures, texts, areas and placed children.
class Sym {
 public:
  explicit Sym(std::string name = "s", int frames = 1) : def_(std::make_shared<SymbolDef>()) {
    def_->name = std::move(name);
    def_->frames = frames;
  }
  Sym& picture(const std::string& file, Rect box, int first = 1, int last = 1 << 30) {
    GraphicDef g;
    g.kind = GraphicKind::Picture;
    // An empty or absolute path is kept as given; other names are looked up among the fixtures.
    g.picture = file.empty() || file[0] == '/' ? file : fixture(file);
    g.box = box;
    g.first = first;
    g.last = last;
    def_->graphics.push_back(g);
    return *this;
  }
  Sym& text(Rect box, std::string text, TextStyle style = {}) {
    GraphicDef g;
    g.kind = GraphicKind::Text;
    g.box = box;
    g.text = std::move(text);
    g.style = style;
    def_->graphics.push_back(g);
    return *this;
  }
  Sym& area(Rect box, GraphicKind kind) {
    GraphicDef g;
    g.kind = kind;
    g.box = box;
    def_->graphics.push_back(g);
    return *this;
  }
  Sym& child(std::string name, SymbolPtr s, Keyframe at = {}) {
    LayerDef l;
    l.name = std::move(name);
    l.symbol = std::move(s);
    l.first = 1;
    l.last = def_->frames;
    // The keyframe is moved to frame 1, where the layer starts, whatever frame the caller set.
    at.frame = 1;
    l.keys.push_back(at);
    def_->layers.push_back(std::move(l));
    return *this;
  }
  // Hands out the builder's own definition, not a copy, so later calls on the same builder change
  // it too.
  operator SymbolPtr() const { return def_; }

 private:
  std::shared_ptr<SymbolDef> def_;
};

struct Rgb {
  int r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A rendered frame with pixel access.
class Image {
 public:
  Image(int w, int h) : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {}
  cairo_surface_t* surface() const { return surface_.get(); }
  int width() const { return cairo_image_surface_get_width(surface_.get()); }
  int height() const { return cairo_image_surface_get_height(surface_.get()); }
  Rgb at(int x, int y) const {
    // Cairo may still hold pending drawing, so flush before reading memory directly. Rows are
    // stride bytes apart, and x and y must lie inside the image.
    cairo_surface_flush(surface_.get());
    auto* row = cairo_image_surface_get_data(surface_.get()) +
                std::ptrdiff_t(y) * cairo_image_surface_get_stride(surface_.get());
    std::uint32_t px = reinterpret_cast<const std::uint32_t*>(row)[x];
    // Alpha is dropped and the colours stay premultiplied: half-transparent red reads as about
    // 128, 0, 0.
    return {int((px >> 16) & 0xFF), int((px >> 8) & 0xFF), int(px & 0xFF)};
  }
  void save(const std::string& path) const {
    cairo_surface_write_to_png(surface_.get(), path.c_str());
  }

 private:
  SurfacePtr surface_;
};

// A stage with a renderer; the root is mounted from a symbol.
struct Scene {
  // The stage and renderer are constructed from the clock and log, so those must be declared
  // first.
  Scheduler clock;
  DebugLog log;
  Stage stage{clock, log};
  Renderer renderer{log};

  ClipRef mount(SymbolPtr root) {
    ClipRef r = stage.create(std::move(root), "root");
    stage.setRoot(r);
    return r;
  }
  Image render(int w = 800, int h = 480) {
    Image img(w, h);
    CairoPtr cr(cairo_create(img.surface()));
    renderer.draw(stage, cr.get(), w, h);
    return img;
  }
};

}  // namespace latchkey::test
