#include "render/picture_library.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "render/cairo_ptr.h"
#include "render/glow.h"

namespace latchkey {

namespace {

// A drop shadow the renderer draws under a layer: offset and blur (a standard deviation) in the
// picture's units, the shadow's colour and opacity.
struct Shadow {
  double dx = 0, dy = 0, blur = 0;
  std::uint32_t colour = 0;
  double opacity = 1;
};

// A top-level group of a picture laid out in layers (tools/svg_shadows.py).
struct Layer {
  std::string element;  // "#id"
  std::optional<Shadow> shadow;
  std::optional<double> blur;  // the layer itself blurred: a standard deviation
  bool smooth = false;         // a backdrop without edges: drawn at a fraction of its pixels
};

}  // namespace

struct PictureLibrary::File {
  GObjectPtr<RsvgHandle> handle;
  std::string error;          // why the handle is null
  std::vector<Layer> layers;  // none: the document is drawn in one go
};

struct PictureLibrary::Picture {
  File* file = nullptr;
  std::string element;     // "#id", or empty for the whole file
  RsvgRectangle extent{};  // what fills the box: the document's size, or the element's ink
  bool ok = false;
};

namespace {

// A stretched picture larger than this is drawn straight, drift and all, rather than held twice.
constexpr double kMaxStretchedPixels = 4096.0 * 4096.0;

// "dir/sheet.svg#id" -> ("dir/sheet.svg", "#id"); a '#' inside a folder name is not a fragment.
std::pair<std::string, std::string> splitFragment(const std::string& picture) {
  auto hash = picture.rfind('#');
  auto slash = picture.rfind('/');
  if (hash == std::string::npos || (slash != std::string::npos && hash < slash))
    return {picture, {}};
  return {picture.substr(0, hash), picture.substr(hash)};
}

// A library's message on one line: parse errors come with line breaks.
std::string messageOf(GError* error, const char* fallback) {
  ErrorPtr owned(error);
  std::string text = owned && owned->message ? owned->message : fallback;
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The value of attribute `name` in the tag text `tag`, or nothing.
std::optional<std::string> attribute(std::string_view tag, std::string_view name) {
  for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    char before = at == 0 ? ' ' : tag[at - 1];
    if (before != ' ' && before != '\t' && before != '\n' && before != '\r') continue;
    std::size_t p = at + name.size();
    while (p < tag.size() && tag[p] == ' ') ++p;
    if (p >= tag.size() || tag[p] != '=') continue;
    ++p;
    while (p < tag.size() && tag[p] == ' ') ++p;
    if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) continue;
    std::size_t end = tag.find(tag[p], p + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(tag.substr(p + 1, end - p - 1));
  }
  return std::nullopt;
}

std::optional<Shadow> parseShadow(const std::string& text) {
  std::istringstream in(text);
  Shadow s;
  std::string colour;
  if (!(in >> s.dx >> s.dy >> s.blur >> colour >> s.opacity)) return std::nullopt;
  if (colour.size() != 7 || colour[0] != '#') return std::nullopt;
  char* end = nullptr;
  unsigned long rgb = std::strtoul(colour.c_str() + 1, &end, 16);
  if (end != colour.c_str() + 7) return std::nullopt;
  s.colour = std::uint32_t(rgb);
  if (!std::isfinite(s.dx) || !std::isfinite(s.dy) || !std::isfinite(s.blur) || s.blur < 0 ||
      !std::isfinite(s.opacity))
    return std::nullopt;
  s.opacity = std::clamp(s.opacity, 0.0, 1.0);
  return s;
}

// The layers of a picture, in document order: every tag that carries data-latchkey-layer, with
// its id and its shadow. A layer without an id, or with a shadow that does not read, makes the
// whole picture draw in one go, as librsvg sees it.
std::vector<Layer> layersOf(const std::string& svg) {
  std::vector<Layer> layers;
  constexpr std::string_view kMark = "data-latchkey-layer";
  for (std::size_t at = svg.find(kMark); at != std::string::npos;
       at = svg.find(kMark, at + kMark.size())) {
    std::size_t open = svg.rfind('<', at), close = svg.find('>', at);
    if (open == std::string::npos || close == std::string::npos) return {};
    std::string_view tag(svg.data() + open, close - open);
    auto id = attribute(tag, "id");
    if (!id || id->empty()) return {};
    Layer layer{"#" + *id, std::nullopt, std::nullopt,
                attribute(tag, "data-latchkey-smooth").has_value()};
    if (auto shadow = attribute(tag, "data-latchkey-shadow")) {
      layer.shadow = parseShadow(*shadow);
      if (!layer.shadow) return {};
    }
    if (auto blur = attribute(tag, "data-latchkey-blur")) {
      char* end = nullptr;
      double deviation = std::strtod(blur->c_str(), &end);
      if (end == blur->c_str() || !std::isfinite(deviation) || deviation < 0) return {};
      layer.blur = deviation;
    }
    layers.push_back(std::move(layer));
  }
  return layers;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

// A blurred plane, and the matrix from the target's device pixels to the plane's.
// The device-pixel box that a rectangle of user space covers under the current transform.
struct DeviceBox {
  double left, top, right, bottom;
};

DeviceBox deviceBox(cairo_t* cr, double x0, double y0, double x1, double y1) {
  double xs[] = {x0, x1, x0, x1}, ys[] = {y0, y0, y1, y1};
  DeviceBox box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int k = 0; k < 4; ++k) {
    cairo_user_to_device(cr, &xs[k], &ys[k]);
    box.left = std::min(box.left, xs[k]);
    box.right = std::max(box.right, xs[k]);
    box.top = std::min(box.top, ys[k]);
    box.bottom = std::max(box.bottom, ys[k]);
  }
  return box;
}

struct Blurred {
  PatternPtr pattern;
  cairo_matrix_t fromDevice{1, 0, 0, 1, 0, 0};
};

// A blur wider than this many device pixels (standard deviation) is made at a fraction of the
// size and stretched back: it leaves no detail that the smaller plane would lack, and both the
// layer's rendering and the blur then cost that fraction squared.
constexpr double kPixelsPerShrink = 4;
constexpr int kMaxShrink = 8;

// One layer rendered alone into a plane around its ink, with room for a blur of `deviation` (in
// the picture's units; three boxes of radius r reach 3r + 1), then blurred as SVG blurs: three
// box blurs of the width the SVG rules give for a Gaussian of that deviation. A plane of the
// whole picture per layer would cost far more to fill and blur than the effect is worth. No
// pattern when the layer cannot be drawn (`drawn` false) or there is no image plane to blur.
Blurred blurredLayer(cairo_t* cr, RsvgHandle* handle, const Layer& layer,
                     const RsvgRectangle& viewport, double deviation, cairo_content_t content,
                     bool& drawn, GError** error) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  double sx = std::hypot(m.xx, m.yx), sy = std::hypot(m.xy, m.yy);
  int shrink = std::clamp(int(deviation * std::min(sx, sy) / kPixelsPerShrink), 1, kMaxShrink);
  cairo_format_t format = content == CAIRO_CONTENT_ALPHA ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32;
  RsvgRectangle ink{}, logical{};
  bool measured = rsvg_handle_get_geometry_for_layer(handle, layer.element.c_str(), &viewport, &ink,
                                                     &logical, nullptr) &&
                  ink.width > 0 && ink.height > 0;
  double reach = 3 * deviation + 2 * shrink / std::min(sx, sy);
  Blurred out;
  cairo_surface_t* plane = nullptr;
  if (shrink > 1 && measured) {
    // The plane's extent in device pixels, then a plane `shrink` times smaller each way.
    double x0 = ink.x - reach, y0 = ink.y - reach, x1 = ink.x + ink.width + reach,
           y1 = ink.y + ink.height + reach;
    auto [left, top, right, bottom] = deviceBox(cr, x0, y0, x1, y1);
    left = std::floor(left);
    top = std::floor(top);
    int w = int(std::ceil((right - left) / shrink)) + 1,
        h = int(std::ceil((bottom - top) / shrink)) + 1;
    SurfacePtr small(cairo_image_surface_create(format, w, h));
    if (cairo_surface_status(small.get()) != CAIRO_STATUS_SUCCESS) return out;
    {
      CairoPtr sc(cairo_create(small.get()));
      cairo_scale(sc.get(), 1.0 / shrink, 1.0 / shrink);
      cairo_translate(sc.get(), -left, -top);
      cairo_transform(sc.get(), &m);
      drawn = rsvg_handle_render_layer(handle, sc.get(), layer.element.c_str(), &viewport, error);
    }
    if (!drawn) return out;
    out.pattern.reset(cairo_pattern_create_for_surface(small.get()));
    cairo_pattern_set_filter(out.pattern.get(), CAIRO_FILTER_BILINEAR);
    cairo_matrix_init(&out.fromDevice, 1.0 / shrink, 0, 0, 1.0 / shrink, -left / shrink,
                      -top / shrink);
    plane = small.get();
  } else {
    CairoSave clipped(cr);
    if (measured) {
      cairo_rectangle(cr, ink.x - reach, ink.y - reach, ink.width + 2 * reach,
                      ink.height + 2 * reach);
      cairo_clip(cr);
    }
    cairo_push_group_with_content(cr, content);
    drawn = rsvg_handle_render_layer(handle, cr, layer.element.c_str(), &viewport, error);
    out.pattern.reset(cairo_pop_group(cr));
    if (!drawn || cairo_pattern_get_surface(out.pattern.get(), &plane) != CAIRO_STATUS_SUCCESS)
      return {};
  }
  if (cairo_surface_get_type(plane) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(plane) != format)
    return {};
  auto radius = [&](double scale) {
    double d = std::floor(deviation * scale / shrink * 3 * std::sqrt(2 * M_PI) / 4 + 0.5);
    return int(std::clamp(std::lround((d - 1) / 2), 0L, 255L));
  };
  cairo_surface_flush(plane);
  auto* data = cairo_image_surface_get_data(plane);
  int w = cairo_image_surface_get_width(plane), h = cairo_image_surface_get_height(plane);
  int stride = cairo_image_surface_get_stride(plane);
  if (format == CAIRO_FORMAT_A8)
    boxBlur(data, w, h, stride, radius(sx), radius(sy), 3);
  else
    boxBlurArgb(data, w, h, stride, radius(sx), radius(sy), 3);
  cairo_surface_mark_dirty(plane);
  return out;
}

// Paints the shadow of one layer: the layer's alpha, blurred, offset and tinted, in cr's user
// space.
bool paintShadow(cairo_t* cr, RsvgHandle* handle, const Layer& layer, const RsvgRectangle& viewport,
                 GError** error) {
  const Shadow& s = *layer.shadow;
  bool drawn = false;
  Blurred alpha =
      blurredLayer(cr, handle, layer, viewport, s.blur, CAIRO_CONTENT_ALPHA, drawn, error);
  if (!alpha.pattern) return drawn;  // no plane to blur: the layer is drawn without its shadow
  double dx = s.dx, dy = s.dy;
  cairo_user_to_device_distance(cr, &dx, &dy);
  // The shadow falls beside the plane it was blurred in, in device pixels.
  CairoSave saved(cr);
  cairo_identity_matrix(cr);
  cairo_matrix_t shift, shifted;
  cairo_matrix_init_translate(&shift, -dx, -dy);
  cairo_matrix_multiply(&shifted, &shift, &alpha.fromDevice);
  cairo_pattern_set_matrix(alpha.pattern.get(), &shifted);
  cairo_set_source_rgba(cr, ((s.colour >> 16) & 0xFF) / 255.0, ((s.colour >> 8) & 0xFF) / 255.0,
                        (s.colour & 0xFF) / 255.0, s.opacity);
  cairo_mask(cr, alpha.pattern.get());
  return true;
}

// Paints a layer blurred: its own colours, spread by the blur.
bool paintBlurred(cairo_t* cr, RsvgHandle* handle, const Layer& layer,
                  const RsvgRectangle& viewport, GError** error) {
  bool drawn = false;
  Blurred look = blurredLayer(cr, handle, layer, viewport, *layer.blur, CAIRO_CONTENT_COLOR_ALPHA,
                              drawn, error);
  if (!look.pattern)
    return drawn && rsvg_handle_render_layer(handle, cr, layer.element.c_str(), &viewport, error);
  CairoSave saved(cr);
  cairo_identity_matrix(cr);
  cairo_pattern_set_matrix(look.pattern.get(), &look.fromDevice);
  cairo_set_source(cr, look.pattern.get());
  cairo_paint(cr);
  return true;
}

// How many times fewer pixels a smooth backdrop is drawn with, each way.
constexpr int kSmoothShrink = 4;

// Paints a layer that has no edge inside the picture (a gradient over all of it) from a plane
// kSmoothShrink times smaller each way, stretched smoothly: a gradient costs per pixel.
bool paintSmooth(cairo_t* cr, RsvgHandle* handle, const Layer& layer, const RsvgRectangle& viewport,
                 GError** error) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  auto [left, top, right, bottom] = deviceBox(
      cr, viewport.x, viewport.y, viewport.x + viewport.width, viewport.y + viewport.height);
  // The plane fits the picture exactly, so that its edge pixels are whole, not half covered.
  int w = int(std::ceil((right - left) / kSmoothShrink)),
      h = int(std::ceil((bottom - top) / kSmoothShrink));
  bool turned = std::abs(m.xy) > 1e-9 || std::abs(m.yx) > 1e-9;
  SurfacePtr small(
      turned || w < 8 || h < 8 ? nullptr : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  if (!small || cairo_surface_status(small.get()) != CAIRO_STATUS_SUCCESS)
    return rsvg_handle_render_layer(handle, cr, layer.element.c_str(), &viewport, error);
  double fx = w / (right - left), fy = h / (bottom - top);
  {
    CairoPtr sc(cairo_create(small.get()));
    cairo_scale(sc.get(), fx, fy);
    cairo_translate(sc.get(), -left, -top);
    cairo_transform(sc.get(), &m);
    if (!rsvg_handle_render_layer(handle, sc.get(), layer.element.c_str(), &viewport, error))
      return false;
  }
  PatternPtr look(cairo_pattern_create_for_surface(small.get()));
  cairo_pattern_set_filter(look.get(), CAIRO_FILTER_BILINEAR);
  // The plane's edge pixels carry on to the picture's edge instead of fading out.
  cairo_pattern_set_extend(look.get(), CAIRO_EXTEND_PAD);
  cairo_matrix_t fromDevice;
  cairo_matrix_init(&fromDevice, fx, 0, 0, fy, -left * fx, -top * fy);
  cairo_pattern_set_matrix(look.get(), &fromDevice);
  CairoSave saved(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, left, top, right - left, bottom - top);
  cairo_set_source(cr, look.get());
  cairo_fill(cr);
  return true;
}

// A whole document when `element` is empty (layer by layer, with their shadows, when it is laid
// out in layers), else that element, into `viewport`.
bool render(cairo_t* cr, RsvgHandle* handle, const std::vector<Layer>& layers,
            const std::string& element, const RsvgRectangle& viewport, GError** error) {
  if (!element.empty())
    return rsvg_handle_render_element(handle, cr, element.c_str(), &viewport, error);
  if (layers.empty()) return rsvg_handle_render_document(handle, cr, &viewport, error);
  for (const Layer& layer : layers) {
    if (layer.shadow && !paintShadow(cr, handle, layer, viewport, error)) return false;
    if (layer.blur) {
      if (!paintBlurred(cr, handle, layer, viewport, error)) return false;
      continue;
    }
    if (layer.smooth) {
      if (!paintSmooth(cr, handle, layer, viewport, error)) return false;
      continue;
    }
    if (!rsvg_handle_render_layer(handle, cr, layer.element.c_str(), &viewport, error))
      return false;
  }
  return true;
}

bool renderStretched(cairo_t* cr, RsvgHandle* handle, const std::vector<Layer>& layers,
                     const std::string& element, const RsvgRectangle& viewport, GError** error) {
  // Text in a picture is laid out by pango under the target's matrix, and pango places glyphs
  // wrongly when the two axes scale differently (a window of other proportions than the stage):
  // a line drifts along and runs into what is drawn beside it. Such a picture is rendered at one
  // scale for both axes, the larger, and that raster is stretched like every other shape.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  double sx = std::hypot(m.xx, m.yx), sy = std::hypot(m.xy, m.yy);
  double s = std::max(sx, sy);
  double w = std::ceil(viewport.width * s), h = std::ceil(viewport.height * s);
  bool uniform = std::abs(sx - sy) <= 1e-3 * s;
  if (uniform || !std::isfinite(s) || w < 1 || h < 1 || w * h > kMaxStretchedPixels)
    return render(cr, handle, layers, element, viewport, error);
  SurfacePtr raster(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h)));
  if (cairo_surface_status(raster.get()) != CAIRO_STATUS_SUCCESS)
    return render(cr, handle, layers, element, viewport, error);
  {
    CairoPtr rc(cairo_create(raster.get()));
    cairo_scale(rc.get(), w / viewport.width, h / viewport.height);
    if (!render(rc.get(), handle, layers, element, viewport, error)) return false;
  }
  cairo_surface_flush(raster.get());
  cairo_scale(cr, viewport.width / w, viewport.height / h);
  cairo_set_source_surface(cr, raster.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  return true;
}

}  // namespace

PictureLibrary::PictureLibrary(DebugLog& log) : log_(log) {}
PictureLibrary::~PictureLibrary() = default;

PictureLibrary::File& PictureLibrary::file(const std::string& path) {
  auto& slot = files_[path];
  if (slot) return *slot;
  slot = std::make_unique<File>();
  GError* error = nullptr;
  slot->handle.reset(rsvg_handle_new_from_file(path.c_str(), &error));
  if (!slot->handle) {
    slot->error = messageOf(error, "cannot be read");
    return *slot;
  }
  slot->layers = layersOf(fileText(path));
  return *slot;
}

void PictureLibrary::fail(Picture& p, const std::string& picture, std::string_view symbol,
                          const std::string& why) {
  p.ok = false;
  std::string line = "render: picture \"" + picture + "\"";
  if (!symbol.empty()) line += " of symbol \"" + std::string(symbol) + "\"";
  line += ": " + why + "; drawn as a placeholder";
  log_.warn(line);
}

PictureLibrary::Picture& PictureLibrary::resolve(const std::string& picture,
                                                 std::string_view symbol) {
  auto& slot = pictures_[picture];
  if (slot) return *slot;
  slot = std::make_unique<Picture>();
  Picture& p = *slot;
  auto [path, element] = splitFragment(picture);
  p.element = element;
  if (path.empty()) {
    fail(p, picture, symbol, "no file given");
    return p;
  }
  p.file = &file(path);
  if (!p.file->handle) {
    fail(p, picture, symbol, p.file->error);
    return p;
  }
  if (element.empty()) {
    // A document without a size of its own is fitted straight into the box.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(p.file->handle.get(), &p.extent.width,
                                                  &p.extent.height))
      p.extent = {};
    p.ok = true;
    return p;
  }
  if (element.size() < 2 || !rsvg_handle_has_sub(p.file->handle.get(), element.c_str())) {
    fail(p, picture, symbol, "no element \"" + element.substr(1) + "\" in " + path);
    return p;
  }
  GError* error = nullptr;
  if (!rsvg_handle_get_geometry_for_element(p.file->handle.get(), element.c_str(), &p.extent,
                                            nullptr, &error)) {
    fail(p, picture, symbol, messageOf(error, "element cannot be measured"));
    return p;
  }
  p.ok = true;
  return p;
}

void PictureLibrary::draw(cairo_t* cr, const std::string& picture, const Rect& box,
                          std::string_view symbol) {
  if (box.empty()) return;
  Picture& p = resolve(picture, symbol);
  if (!p.ok) {
    drawPlaceholder(cr, box);
    return;
  }
  bool sized = p.extent.width > 0 && p.extent.height > 0;
  if (!sized && !p.element.empty()) return;  // an element that paints nothing
  GError* error = nullptr;
  bool drawn = true;
  {
    CairoSave saved(cr);
    // The picture fills the box, stretched if the box has other proportions: rsvg renders it at
    // its own size and proportions, and the matrix maps that onto the box.
    RsvgRectangle viewport{box.x, box.y, box.w, box.h};
    if (sized) {
      cairo_translate(cr, box.x, box.y);
      cairo_scale(cr, box.w / p.extent.width, box.h / p.extent.height);
      viewport = {0, 0, p.extent.width, p.extent.height};
      drawn =
          renderStretched(cr, p.file->handle.get(), p.file->layers, p.element, viewport, &error);
    } else {
      drawn = render(cr, p.file->handle.get(), p.file->layers, p.element, viewport, &error);
    }
  }
  if (!drawn) {
    fail(p, picture, symbol, messageOf(error, "cannot be drawn"));
    drawPlaceholder(cr, box);
  }
}

void drawPlaceholder(cairo_t* cr, const Rect& box) {
  if (box.empty()) return;
  CairoSave saved(cr);
  cairo_rectangle(cr, box.x, box.y, box.w, box.h);
  cairo_clip_preserve(cr);
  cairo_set_source_rgba(cr, 1, 0, 1, 0.35);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 1, 0, 1);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // Hatching every 10 units, at 45 degrees.
  double step = 10;
  for (double d = -box.h; d < box.w; d += step) {
    cairo_move_to(cr, box.x + d, box.bottom());
    cairo_line_to(cr, box.x + d + box.h, box.y);
  }
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

}  // namespace latchkey
