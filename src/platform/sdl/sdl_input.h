#pragma once

#include <SDL_events.h>

#include <variant>

#include "platform/app_events.h"

namespace latchkey {

// What an SDL event means to the game beyond pointer input.
enum class WindowAction {
  ToggleFullscreen,
  Screenshot,  // F12: what the window shows, into the data folder
  Activate,
  Deactivate,
  // The window is being closed: the loop deactivates first (progress is saved as on a phone sent
  // to the background), then quits.
  Close,
};

// Nothing (monostate), a hardware key press, or a window action.
using InputMeaning = std::variant<std::monostate, HardwareKey, WindowAction>;

// Escape or Backspace = back, F1 = menu, F3 = search (auto-repeat ignored), F11 = full screen;
// focus lost or minimised = deactivate, focus gained or restored = activate; quit or window close
// = close.
InputMeaning translateEvent(const SDL_Event& event);

}  // namespace latchkey
