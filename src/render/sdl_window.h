#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/damage.h"
#include "runtime/geometry.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Cursor;
union SDL_Event;

namespace latchkey {

class Renderer;
class Stage;

struct WindowOptions {
  int width = 800;  // window units; the stage is stretched to whatever the window is
  int height = 480;
  bool fullscreen = false;
  std::string icon;  // an SVG file drawn as the window's icon; none when empty or unreadable
};

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The game's resizable window "Latchkey". Frames are drawn with cairo into a picture of the
// window that lives as long as the window's size; only what changed is drawn there again and
// copied to the window's own pixels, and only those rectangles are sent to the screen. When
// nothing visible changed, present() shows nothing new (or the last frame again after the window
// was exposed). The game draws everything itself, so the window needs no GPU renderer, and a
// small change costs a small copy instead of a whole frame through the graphics stack.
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
  // The pixel rectangles of the window that the last present() sent to the screen.
  const std::vector<PixelRect>& lastUpload() const { return lastUpload_; }

  // The size of the drawing area in pixels (larger than the window on high-density screens).
  PixelSize size() const;
  // A pointer position in window coordinates, as SDL's mouse events give it, in stage units.
  Point toStage(int x, int y) const;
  std::uint32_t id() const;
  // The system's hand over what takes a tap, its arrow elsewhere; true when it changed.
  bool showHand(bool hand);
  SDL_Window* native() const { return window_; }

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  SDL_Surface* frame_ = nullptr;    // what the game drew, in cairo's pixel layout
  SDL_Surface* shownOn_ = nullptr;  // the window surface frame_ was last copied to in full
  std::vector<PixelRect> lastUpload_;
  bool videoStarted_ = false;
  bool exposed_ = true;  // the screen lost what was shown: show it again
  SDL_Cursor* hand_ = nullptr;
  SDL_Cursor* arrow_ = nullptr;
  bool handShown_ = false;
};

}  // namespace latchkey
