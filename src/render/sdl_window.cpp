#include "render/sdl_window.h"

#include <SDL.h>
#include <cairo.h>

#include "render/cairo_ptr.h"
#include "render/renderer.h"
#include "runtime/stage.h"

namespace latchkey {

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
    if (error) *error = "window: " + what + ": " + SDL_GetError();
    return nullptr;
  };
  std::unique_ptr<Window> w(new Window());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start video");
  w->videoStarted_ = true;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_ = SDL_CreateWindow("Latchkey", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.width > 0 ? options.width : 800,
                                options.height > 0 ? options.height : 480, flags);
  if (!w->window_) return fail("cannot open window");
  SDL_SetWindowMinimumSize(w->window_, 80, 48);
  Uint32 rflags = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  w->renderer_ = SDL_CreateRenderer(w->window_, -1, rflags);
  // Without a hardware renderer the software one still shows frames.
  if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->renderer_) return fail("cannot create renderer");
  return w;
}

Window::~Window() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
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
  if (SDL_GetRendererOutputSize(renderer_, &s.width, &s.height) != 0)
    SDL_GetWindowSize(window_, &s.width, &s.height);
  return s;
}

Point Window::toStage(int x, int y) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w <= 0 || h <= 0) return {};
  return {x * Stage::kWidth / w, y * Stage::kHeight / h};
}

std::uint32_t Window::id() const { return SDL_GetWindowID(window_); }

bool Window::ensureTexture(PixelSize size) {
  if (texture_ && size == textureSize_) return false;
  if (texture_) SDL_DestroyTexture(texture_);
  // cairo's ARGB32 and SDL's ARGB8888 are both one native-endian 32-bit word per pixel, alpha
  // in the top byte: the same memory layout. Frames are opaque, so no blending is needed.
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               size.width, size.height);
  textureSize_ = texture_ ? size : PixelSize{};
  if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  return texture_ != nullptr;
}

bool Window::present(Renderer& renderer, const Stage& stage) {
  PixelSize s = size();
  if (s.width <= 0 || s.height <= 0) return false;
  bool fresh = ensureTexture(s);
  if (!texture_) return false;
  // A locked streaming texture holds no defined pixels, so a new texture is always drawn whole.
  bool draw = fresh || renderer.needsRedraw(stage, s.width, s.height);
  if (draw) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
    SurfacePtr surface(cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, s.width, s.height, pitch));
    if (cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS) {
      CairoPtr cr(cairo_create(surface.get()));
      renderer.draw(stage, cr.get(), s.width, s.height);
      cr.reset();
      cairo_surface_flush(surface.get());
    }
    surface.reset();
    SDL_UnlockTexture(texture_);
  }
  if (!draw && !exposed_) return false;
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  exposed_ = false;
  return true;
}

}  // namespace latchkey
