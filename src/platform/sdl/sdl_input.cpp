/*
 * Sorts SDL events into hardware keys, window actions or nothing, and keeps no state between
 * calls. translateEvent() looks at the event type first, because only the union member belonging
 * to that type may be read, and passes key and window events on to their own helpers.
 */
#include "platform/sdl/sdl_input.h"

namespace latchkey {
namespace {

InputMeaning keyMeaning(const SDL_KeyboardEvent& key) {
  // Holding F11 would otherwise flip full screen again with each repeat.
  if (key.repeat) return {};
  switch (key.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
      return HardwareKey::Back;
    case SDLK_F1:
      return HardwareKey::Menu;
    case SDLK_F3:
    case SDLK_AC_SEARCH:
      return HardwareKey::Search;
    case SDLK_F11:
      return WindowAction::ToggleFullscreen;
    case SDLK_F12:
      return WindowAction::Screenshot;
    default:
      return {};
  }
}

InputMeaning windowMeaning(const SDL_WindowEvent& window) {
  switch (window.event) {
    // Minimising can bring both events, so Deactivate may be returned twice in a row.
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      return WindowAction::Deactivate;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
      return WindowAction::Activate;
    case SDL_WINDOWEVENT_CLOSE:
      return WindowAction::Close;
    default:
      return {};
  }
}

}  // namespace

InputMeaning translateEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      return keyMeaning(event.key);
    case SDL_WINDOWEVENT:
      return windowMeaning(event.window);
    case SDL_APP_WILLENTERBACKGROUND:
      return WindowAction::Deactivate;
    case SDL_APP_DIDENTERFOREGROUND:
      return WindowAction::Activate;
    case SDL_QUIT:
      return WindowAction::Close;
    default:
      return {};
  }
}

}  // namespace latchkey
