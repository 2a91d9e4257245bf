/*
 * Presents a mounted scene in a real window and checks the pixels that end up on its surface, the
 * rectangles uploaded and the mapping from window to stage coordinates. The value returned by
 * present matters as much as the picture: the tests expect true after a change or an exposure and
 * false when nothing visible changed. Pixels are read back as one packed array, so each index is y
 * times the current window width plus x.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/sdl_window.h"
#include "scene.h"

namespace latchkey::test {
namespace {

// A real window on SDL's offscreen video driver, so the test needs no display.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Override priority beats an SDL_VIDEODRIVER environment variable. It has to be set before the
    // window opens, because SDL picks its driver when video starts.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    std::string error;
    window = Window::open({}, &error);
    // A skip in SetUp also keeps the test body from running, so the tests can use the window
    // without a null check.
    if (!window) GTEST_SKIP() << error;
  }

  // What the window shows, as 0xRRGGBB per pixel.
  std::vector<std::uint32_t> shown() {
    // Fetched anew on each call, since SDL invalidates the window surface when the window is
    // resized.
    SDL_Surface* screen = SDL_GetWindowSurface(window->native());
    std::vector<std::uint32_t> px(std::size_t(screen->w) * std::size_t(screen->h));
    SDL_ConvertPixels(screen->w, screen->h, screen->format->format, screen->pixels, screen->pitch,
                      SDL_PIXELFORMAT_ARGB8888, px.data(), screen->w * 4);
    // Clears the alpha byte so that values compare equal to plain 0xRRGGBB.
    for (auto& p : px) p &= 0xFFFFFF;
    return px;
  }

  Scene scene;
  std::unique_ptr<Window> window;
};

TEST_F(WindowTest, ShowsTheStageWithItsColoursAndStretchesOnResize) {
  scene.mount(Sym().picture("red.svg", {0, 0, 400, 240}).picture("blue.svg", {400, 240, 400, 240}));
  EXPECT_EQ(window->size(), (PixelSize{800, 480}));
  ASSERT_TRUE(window->present(scene.renderer, scene.stage));
  auto px = shown();
  EXPECT_EQ(px[100 * 800 + 100], 0xFF0000u);
  EXPECT_EQ(px[400 * 800 + 700], 0x0000FFu);
  // Neither picture covers (100, 400), so the white background shows.
  EXPECT_EQ(px[400 * 800 + 100], 0xFFFFFFu);
  EXPECT_FALSE(window->present(scene.renderer, scene.stage)) << "nothing changed";

  SDL_SetWindowSize(window->native(), 400, 300);
  ASSERT_EQ(window->size(), (PixelSize{400, 300}));
  ASSERT_TRUE(window->present(scene.renderer, scene.stage));
  px = shown();
  // Widths scale by 400/800 and heights by 300/480, so the corner where red meets blue moves from
  // (400, 240) to (200, 150). The two samples lie 10 pixels to either side of it.
  EXPECT_EQ(px[140 * 400 + 190], 0xFF0000u);  // the red quarter is now 200 by 150
  EXPECT_EQ(px[160 * 400 + 210], 0x0000FFu);
}

TEST_F(WindowTest, UploadsOnlyWhatChangedAndNothingForAnAnimationOffStage) {
  SymbolPtr blink = Sym("blink", 2)
                        .picture("red.svg", {0, 0, 50, 50}, 1, 1)
                        .picture("blue.svg", {0, 0, 50, 50}, 2, 2);
  // The parked child starts at x 1000, beyond the 800-wide stage. It swaps pictures on every
  // frame, yet no visible pixel changes.
  ClipRef root =
      scene.mount(Sym()
                      .picture("blue.svg", {0, 0, 800, 240})
                      .child("a", Sym("a").picture("red.svg", {0, 0, 40, 40}), {.x = 400, .y = 300})
                      .child("parked", blink, {.x = 1000, .y = 100}));
  ASSERT_TRUE(window->present(scene.renderer, scene.stage));
  EXPECT_EQ(window->lastUpload(), (std::vector<PixelRect>{{0, 0, 800, 480}}));
  for (int frame = 0; frame < 3; ++frame) {
    scene.stage.advanceFrame();
    EXPECT_FALSE(window->present(scene.renderer, scene.stage)) << "frame " << frame;
    EXPECT_TRUE(window->lastUpload().empty());
  }
  root.child("a").setX(420);
  ASSERT_TRUE(window->present(scene.renderer, scene.stage));
  ASSERT_FALSE(window->lastUpload().empty());
  // The 40-pixel square moves from x 400 to 420, so old and new places together span 400 to 460
  // across and 300 to 340 down. The bound allows 4 pixels more on each side: 396 to 464 and 296 to
  // 344. One rectangle or several may cover it.
  for (const PixelRect& r : window->lastUpload())
    EXPECT_TRUE((PixelRect{396, 296, 68, 48}).contains(r))
        << r.x << "," << r.y << " " << r.w << "x" << r.h;
  auto px = shown();
  EXPECT_EQ(px[320 * 800 + 450], 0xFF0000u);  // where it is now
  EXPECT_EQ(px[320 * 800 + 410], 0xFFFFFFu);  // where it was
  EXPECT_EQ(px[100 * 800 + 100], 0x0000FFu);  // what did not change is still shown
}

TEST_F(WindowTest, MapsPointerPositionsToStageUnits) {
  EXPECT_EQ(window->toStage(400, 240), (Point{400, 240}));
  SDL_SetWindowSize(window->native(), 1600, 240);
  // Each axis scales on its own: x by 800/1600 and y by 480/240, so (1600, 120) gives (800, 240).
  EXPECT_EQ(window->toStage(1600, 120), (Point{800, 240}));
  EXPECT_EQ(window->toStage(400, 60), (Point{200, 120}));
}

TEST_F(WindowTest, TogglesFullScreen) {
  EXPECT_FALSE(window->fullscreen());
  window->toggleFullscreen();
  EXPECT_TRUE(window->fullscreen());
  window->toggleFullscreen();
  EXPECT_FALSE(window->fullscreen());
}

TEST_F(WindowTest, PresentsAgainAfterExposure) {
  scene.mount(Sym().picture("red.svg", {0, 0, 400, 240}));
  ASSERT_TRUE(window->present(scene.renderer, scene.stage));
  // Shows that nothing is pending, so the last present can return true only because of the
  // exposure event.
  EXPECT_FALSE(window->present(scene.renderer, scene.stage));
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = window->id();
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  window->handleEvent(e);
  EXPECT_TRUE(window->present(scene.renderer, scene.stage));
}

}  // namespace
}  // namespace latchkey::test
