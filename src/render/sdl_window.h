#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/geometry.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace latchkey {

class Renderer;
class Stage;

struct WindowOptions {
  int width = 800;  // window units; the stage is stretched to whatever the window is
  int height = 480;
  bool fullscreen = false;
  bool vsync = true;
};

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The game's resizable window "Latchkey". A frame is drawn with cairo straight into a streaming
// texture of the window's pixel size, and only when the stage, the size or the overlay changed;
// otherwise present() shows nothing new (or the last frame again after the window was exposed).
class Window {
 public:
  // Opens the window (starting SDL's video subsystem for as long as it lives). On failure
  // returns null and, when `error` is given, a one-line reason.
  static std::unique_ptr<Window> open(const WindowOptions& options = {},
                                      std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void toggleFullscreen();
  void setFullscreen(bool on);
  bool fullscreen() const;

  // Feeds the window's own events (exposure, size changes); others are ignored.
  void handleEvent(const SDL_Event& event);
  // Draws the stage if needed and shows it; true when a frame was put on screen.
  bool present(Renderer& renderer, const Stage& stage);

  // The size of the drawing area in pixels (larger than the window on high-density screens).
  PixelSize size() const;
  // A pointer position in window coordinates, as SDL's mouse events give it, in stage units.
  Point toStage(int x, int y) const;
  std::uint32_t id() const;
  SDL_Window* native() const { return window_; }

 private:
  Window() = default;
  bool ensureTexture(PixelSize size);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  PixelSize textureSize_;
  bool videoStarted_ = false;
  bool exposed_ = true;  // the screen lost what was shown: show it again
};

}  // namespace latchkey
