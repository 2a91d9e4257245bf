/*
 * Passes key presses and lifecycle changes to the bound listeners, and tells the emitter whether a
 * handler claimed the key or whether the change was news.
 */
#include "platform/app_events.h"

namespace latchkey {

std::string_view keyName(HardwareKey key) {
  switch (key) {
    case HardwareKey::Back:
      return "back";
    case HardwareKey::Menu:
      return "menu";
    case HardwareKey::Search:
      return "search";
  }
  return "unknown";
}

bool AppEvents::emitKey(HardwareKey key) {
  KeyEvent event(key);
  keys_.emit(key, event);
  return event.defaultPrevented();
}

bool AppEvents::emitActivate() {
  // An empty optional equals neither true nor false, so the first event passes.
  if (active_ == true) return false;
  active_ = true;
  activate_.emit();
  return true;
}

bool AppEvents::emitDeactivate() {
  if (active_ == false) return false;
  active_ = false;
  deactivate_.emit();
  return true;
}

}  // namespace latchkey
