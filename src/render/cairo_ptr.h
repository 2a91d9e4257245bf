/*
 * Ties C handles and saved drawing state to C++ scopes, so that leaving a scope by any return
 * releases or restores them.
 */
#pragma once

#include <cairo.h>
#include <glib-object.h>
#include <pango/pango.h>

#include <memory>

namespace latchkey {

// Owning pointers for the C objects of cairo, pango and GObject.
template <auto Release>
struct ReleaseWith {
  // The release function is part of the pointer's type, so none has to be passed when a pointer is
  // made.
  template <class T>
  void operator()(T* p) const {
    if (p) Release(p);
  }
};

using CairoPtr = std::unique_ptr<cairo_t, ReleaseWith<cairo_destroy>>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, ReleaseWith<cairo_surface_destroy>>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, ReleaseWith<cairo_pattern_destroy>>;
using FontOptionsPtr =
    std::unique_ptr<cairo_font_options_t, ReleaseWith<cairo_font_options_destroy>>;
using FontDescriptionPtr =
    std::unique_ptr<PangoFontDescription, ReleaseWith<pango_font_description_free>>;
using ErrorPtr = std::unique_ptr<GError, ReleaseWith<g_error_free>>;
// Gives up one reference when destroyed, so it must be handed a reference the caller owns.
template <class T>
using GObjectPtr = std::unique_ptr<T, ReleaseWith<g_object_unref>>;

// Restores the cairo state on scope exit.
class CairoSave {
 public:
  explicit CairoSave(cairo_t* cr) : cr_(cr) { cairo_save(cr_); }
  ~CairoSave() { cairo_restore(cr_); }
  // A copy would restore twice for one save.
  CairoSave(const CairoSave&) = delete;
  CairoSave& operator=(const CairoSave&) = delete;

 private:
  // Borrowed, not owned: the context must outlive this guard.
  cairo_t* cr_;
};

}  // namespace latchkey
