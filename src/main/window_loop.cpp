#include "main/window_loop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/sdl/sdl_input.h"
#include "render/sdl_window.h"

namespace latchkey {

namespace {
constexpr Millis kIdlePoll = 250;
// How long a frame may spend making new rasters before it makes them soft, and how long a slice
// of sharpening between frames lasts.
constexpr int kFrameBudget = 30;
constexpr int kSharpenSlice = 20;
constexpr int kAheadSlice = 10;
}  // namespace

void pumpEvents(GameSession& session, Window& window) {
  SDL_Event e;
  // Drain the queue completely every time round.
  while (SDL_PollEvent(&e)) {
    window.handleEvent(e);
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT)
          session.pointerDown(window.toStage(e.button.x, e.button.y));
        continue;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
          session.pointerUp(window.toStage(e.button.x, e.button.y));
        continue;
      case SDL_MOUSEMOTION:
        session.pointerMove(window.toStage(e.motion.x, e.motion.y));
        continue;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Space held shows what can be used; its repeats change nothing.
        if (e.key.keysym.sym == SDLK_SPACE) {
          if (!e.key.repeat) session.revealKey(e.type == SDL_KEYDOWN);
          continue;
        }
        break;
      default:
        break;
    }
    InputMeaning m = translateEvent(e);
    if (auto* key = std::get_if<HardwareKey>(&m)) {
      session.events().emitKey(*key);
    } else if (auto* action = std::get_if<WindowAction>(&m)) {
      switch (*action) {
        case WindowAction::ToggleFullscreen:
          window.toggleFullscreen();
          break;
        case WindowAction::Screenshot:
          session.windowScreenshot(window.size().width, window.size().height);
          break;
        case WindowAction::Activate:
          session.events().emitActivate();
          break;
        case WindowAction::Deactivate:
          session.events().emitDeactivate();
          break;
        case WindowAction::Close:
          session.close();
          break;
      }
    }
    session.clock().runDue();
  }
}

int runWindow(GameSession& session, bool fullscreen, std::ostream& err, int frames,
              std::ostream* frameStats) {
  std::string error;
  auto window = Window::open({.fullscreen = fullscreen,
                              .icon = (session.options().assets / "icons/latchkey.svg").string()},
                             &error);
  if (!window) {
    err << "cannot open the window: " << error << "\n";
    return 1;
  }
  session.renderer().setFrameBudget(kFrameBudget);
  using ClockT = std::chrono::steady_clock;
  auto last = ClockT::now();
  double longest = 0;
  long shown = 0, slow = 0;
  while (!session.quit()) {
    auto woke = ClockT::now();
    pumpEvents(session, *window);
    if (session.platform().poll) session.platform().poll();
    auto now = ClockT::now();
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
    if (elapsed > 0) {
      // A long stall (a debugger, a suspended laptop) is not replayed frame by frame.
      session.clock().advance(std::min<long long>(elapsed, 250));
      last += std::chrono::milliseconds(elapsed);
    }
    if (window->showHand(session.wantsHand(session.pointer())))
      session.log().line(std::string("pointer: ") +
                         (session.wantsHand(session.pointer()) ? "hand" : "arrow"));
    bool presented = window->present(session.renderer(), session.stage());
    if (presented) {
      // A frame's cost: the input, the tasks and the drawing since the loop woke up.
      double ms = std::chrono::duration<double, std::milli>(ClockT::now() - woke).count();
      longest = std::max(longest, ms);
      ++shown;
      if (ms > 50) {
        ++slow;
        if (frameStats)
          *frameStats << "slow_frame_ms=" << ms << " at_ms=" << session.clock().now() << "\n";
      }
    }
    if (presented && frames > 0 && --frames == 0) break;
    if (presented && shown == 1 && session.platform().shown) session.platform().shown();
    // Pictures first shown soft are made sharp between frames, a slice at a time, before the
    // loop sleeps.
    if (session.renderer().blurry() && session.renderer().sharpen(kSharpenSlice)) continue;
    // Then what one tap can show next is rasterised, a slice at a time, while no input waits;
    // once made, the same views cost nothing.
    if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) &&
        session.renderer().drawAhead(session.aheadViews(), window->size().width,
                                     window->size().height, kAheadSlice))
      continue;
    // Asleep in the event wait until the next task is due; the cap keeps the platform's polls
    // (finished link launchers, the network's state) going when nothing else is.
    Millis next = session.clock().nextDue();
    Millis wait =
        next < 0 ? kIdlePoll : std::clamp<Millis>(next - session.clock().now(), 1, kIdlePoll);
    SDL_WaitEventTimeout(nullptr, static_cast<int>(wait));
  }
  if (frameStats)
    *frameStats << "frames=" << shown << " longest_ms=" << longest << " over_50ms=" << slow << "\n";
  return 0;
}

}  // namespace latchkey
