/*
 * Wraps Cairo and Pango calls into helpers for colour, rounded rectangles and text. Drawing and
 * measuring build their layouts through the same function, so a measured width matches the drawn
 * one as long as the text does not wrap.
 */
#include "render/paint_kit.h"

namespace latchkey {

void rgb(cairo_t* cr, std::uint32_t c, double a) {
  cairo_set_source_rgba(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0,
                        a);
}

void roundRect(cairo_t* cr, Rect r, double radius) {
  // Without a new sub-path, Cairo would join the first arc by a line to the current point, such as
  // the one text leaves behind.
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.right() - radius, r.y + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, r.right() - radius, r.bottom() - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, r.x + radius, r.bottom() - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, r.x + radius, r.y + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

namespace {

// The caller owns the returned layout and must unref it.
PangoLayout* layoutFor(cairo_t* cr, const std::string& s, double size, bool bold) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, "DejaVu Sans");
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, s.c_str(), -1);
  return layout;
}

}  // namespace

void text(cairo_t* cr, const std::string& s, Rect box, double size, bool bold, std::uint32_t colour,
          PangoAlignment align) {
  PangoLayout* layout = layoutFor(cr, s, size, bold);
  // The width goes in before measuring, because wrapping changes the height.
  pango_layout_set_width(layout, static_cast<int>(box.w * PANGO_SCALE));
  pango_layout_set_alignment(layout, align);
  int w, h;
  pango_layout_get_size(layout, &w, &h);
  rgb(cr, colour);
  // A layout 18 units high in a box of 22 starts 2 below its top; a taller one spills equally over
  // both edges.
  cairo_move_to(cr, box.x, box.y + (box.h - double(h) / PANGO_SCALE) / 2);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

double textWidth(cairo_t* cr, const std::string& s, double size, bool bold) {
  PangoLayout* layout = layoutFor(cr, s, size, bold);
  int w, h;
  pango_layout_get_size(layout, &w, &h);
  g_object_unref(layout);
  return double(w) / PANGO_SCALE;
}

}  // namespace latchkey
