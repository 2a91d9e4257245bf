#pragma once

#include <cairo.h>

#include <string>

#include "render/cairo_ptr.h"
#include "runtime/symbol.h"

namespace latchkey {

// Lays out and draws the text fields of the art with pango: DejaVu Sans (bold when the style
// says), the size in stage units, wrapped to the box's width, aligned as the style says and
// centred vertically in the box. Lines are laid out in stage units without hinted metrics, so a
// field breaks its lines the same way at every window size and stretches with the stage.
class TextPainter {
 public:
  TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  // Draws in cr's user space (stage units of the clip), opaque in the style's colour.
  void draw(cairo_t* cr, const Rect& box, const TextStyle& style, const std::string& text);

 private:
  GObjectPtr<PangoFontMap> fonts_;
  GObjectPtr<PangoContext> context_;
  FontDescriptionPtr regular_;
  FontDescriptionPtr bold_;
};

}  // namespace latchkey
