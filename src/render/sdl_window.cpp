#include "render/sdl_window.h"

#include <SDL.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstdint>

#include "render/cairo_ptr.h"
#include "render/renderer.h"
#include "runtime/stage.h"

namespace latchkey {

namespace {

// The window's own icon, for the task bar and the window switcher, drawn from the same SVG as
// the installed one. Without it the desktop shows a generic picture for the game's window.
void setIcon(SDL_Window* window, const std::string& svg) {
  if (svg.empty()) return;
  GObjectPtr<RsvgHandle> handle(rsvg_handle_new_from_file(svg.c_str(), nullptr));
  if (!handle) return;
  constexpr int kSize = 64;
  SurfacePtr raster(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize));
  if (cairo_surface_status(raster.get()) != CAIRO_STATUS_SUCCESS) return;
  {
    CairoPtr cr(cairo_create(raster.get()));
    RsvgRectangle viewport{0, 0, kSize, kSize};
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, nullptr)) return;
  }
  cairo_surface_flush(raster.get());
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  // cairo keeps colours premultiplied by their alpha; SDL wants them straight.
  const unsigned char* from = cairo_image_surface_get_data(raster.get());
  int fromStride = cairo_image_surface_get_stride(raster.get());
  for (int y = 0; y < kSize; ++y) {
    auto* in = reinterpret_cast<const std::uint32_t*>(from + y * fromStride);
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(icon->pixels) +
                                                 y * icon->pitch);
    for (int x = 0; x < kSize; ++x) {
      std::uint32_t p = in[x], a = p >> 24;
      auto straight = [&](int shift) {
        std::uint32_t c = (p >> shift) & 0xFF;
        return (a ? std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) : 0) << shift;
      };
      out[x] = (a << 24) | straight(16) | straight(8) | straight(0);
    }
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
    if (error) *error = "window: " + what + ": " + SDL_GetError();
    return nullptr;
  };
  std::unique_ptr<Window> w(new Window());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start video");
  w->videoStarted_ = true;
  // On X11 the window's pixels go straight to the display server (shared memory): frames are
  // drawn by the game itself, and a texture through a (possibly software) GL stack would only
  // add a copy of every frame. Other video drivers (Wayland, KMS) have no such path and keep
  // SDL's texture behind the window surface. Read when the surface is first made, below.
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "x11" || driver == "offscreen") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_ = SDL_CreateWindow("Latchkey", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.width > 0 ? options.width : 800,
                                options.height > 0 ? options.height : 480, flags);
  if (!w->window_) return fail("cannot open window");
  SDL_SetWindowMinimumSize(w->window_, 80, 48);
  if (!SDL_GetWindowSurface(w->window_)) return fail("cannot draw into the window");
  setIcon(w->window_, options.icon);
  return w;
}

Window::~Window() {
  if (hand_) SDL_FreeCursor(hand_);
  if (arrow_) SDL_FreeCursor(arrow_);
  if (frame_) SDL_FreeSurface(frame_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::showHand(bool hand) {
  if (hand == handShown_) return false;
  SDL_Cursor*& cursor = hand ? hand_ : arrow_;
  if (!cursor)
    cursor = SDL_CreateSystemCursor(hand ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
  if (cursor) SDL_SetCursor(cursor);
  handShown_ = hand;
  return true;
}

bool Window::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::setFullscreen(bool on) {
  if (on == fullscreen()) return;
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  exposed_ = true;
}

void Window::toggleFullscreen() { setFullscreen(!fullscreen()); }

void Window::handleEvent(const SDL_Event& event) {
  if (event.type != SDL_WINDOWEVENT || event.window.windowID != id()) return;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      exposed_ = true;
      break;
    default:
      break;
  }
}

PixelSize Window::size() const {
  PixelSize s;
  SDL_GetWindowSizeInPixels(window_, &s.width, &s.height);
  return s;
}

Point Window::toStage(int x, int y) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w <= 0 || h <= 0) return {};
  return {x * Stage::kWidth / w, y * Stage::kHeight / h};
}

std::uint32_t Window::id() const { return SDL_GetWindowID(window_); }

bool Window::present(Renderer& renderer, const Stage& stage) {
  lastUpload_.clear();
  SDL_Surface* screen = SDL_GetWindowSurface(window_);
  if (!screen || screen->w <= 0 || screen->h <= 0) return false;
  bool fresh = !frame_ || frame_->w != screen->w || frame_->h != screen->h;
  if (fresh) {
    if (frame_) SDL_FreeSurface(frame_);
    // cairo's ARGB32 is SDL's ARGB8888: one native-endian 32-bit word per pixel, alpha on top.
    frame_ = SDL_CreateRGBSurfaceWithFormat(0, screen->w, screen->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!frame_) return false;
    SDL_SetSurfaceBlendMode(frame_, SDL_BLENDMODE_NONE);
  }
  SurfacePtr surface(cairo_image_surface_create_for_data(
      static_cast<unsigned char*>(frame_->pixels), CAIRO_FORMAT_ARGB32, frame_->w, frame_->h,
      frame_->pitch));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
  {
    CairoPtr cr(cairo_create(surface.get()));
    // A new picture holds nothing yet, so it is drawn whole.
    if (fresh) {
      renderer.draw(stage, cr.get(), frame_->w, frame_->h);
      lastUpload_.push_back({0, 0, frame_->w, frame_->h});
    } else {
      lastUpload_ = renderer.drawChanges(stage, cr.get(), frame_->w, frame_->h);
    }
  }
  cairo_surface_flush(surface.get());
  // A window surface made anew (after a resize, or by the system) holds nothing of ours.
  if (screen != shownOn_ || exposed_) lastUpload_ = {{0, 0, frame_->w, frame_->h}};
  if (lastUpload_.empty()) return false;
  std::vector<SDL_Rect> rects;
  for (const PixelRect& r : lastUpload_) {
    SDL_Rect rect{r.x, r.y, r.w, r.h};
    SDL_BlitSurface(frame_, &rect, screen, &rect);
    rects.push_back(rect);
  }
  SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
  shownOn_ = screen;
  exposed_ = false;
  return true;
}

}  // namespace latchkey
