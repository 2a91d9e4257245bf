#include "render/text_painter.h"

#include <pango/pangocairo.h>

namespace latchkey {

TextPainter::TextPainter()
    : fonts_(pango_cairo_font_map_new()),
      context_(pango_font_map_create_context(fonts_.get())),
      regular_(pango_font_description_from_string("DejaVu Sans")),
      bold_(pango_font_description_from_string("DejaVu Sans Bold")) {
  FontOptionsPtr options(cairo_font_options_create());
  cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context_.get(), options.get());
  pango_context_set_round_glyph_positions(context_.get(), FALSE);
}

void TextPainter::draw(cairo_t* cr, const Rect& box, const TextStyle& style,
                       const std::string& text) {
  if (text.empty() || box.w <= 0 || style.size <= 0) return;
  // The layout is made in stage units, never under the target's matrix: pango measures glyphs
  // wrongly under a non-uniform scale, and cairo stretches the outlines correctly when drawing.
  GObjectPtr<PangoLayout> layout(pango_layout_new(context_.get()));
  PangoFontDescription* font = style.bold ? bold_.get() : regular_.get();
  pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
  pango_layout_set_font_description(layout.get(), font);
  pango_layout_set_width(layout.get(), int(box.w * PANGO_SCALE));
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  pango_layout_set_alignment(layout.get(), style.align == HAlign::Centre  ? PANGO_ALIGN_CENTER
                                           : style.align == HAlign::Right ? PANGO_ALIGN_RIGHT
                                                                          : PANGO_ALIGN_LEFT);
  // Text from a save record or the art may hold broken UTF-8; pango wants it valid.
  std::unique_ptr<gchar, ReleaseWith<g_free>> valid(
      g_utf8_make_valid(text.data(), gssize(text.size())));
  pango_layout_set_text(layout.get(), valid.get(), -1);

  PangoRectangle logical;
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  double height = double(logical.height) / PANGO_SCALE;

  CairoSave saved(cr);
  std::uint32_t c = style.colour;
  cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                       (c & 0xFF) / 255.0);
  cairo_move_to(cr, box.x, box.y + (box.h - height) / 2);
  pango_cairo_show_layout(cr, layout.get());
}

}  // namespace latchkey
