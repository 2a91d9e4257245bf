#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/listeners.h"
#include "runtime/lifetime.h"

namespace latchkey {

// The phone's hardware keys; on the desktop Escape or Backspace, F1 and F3.
enum class HardwareKey { Back, Menu, Search };

std::string_view keyName(HardwareKey key);

// One key press as handlers see it. A handler that takes the key over calls preventDefault() so
// the system does not handle it as well.
class KeyEvent {
 public:
  explicit KeyEvent(HardwareKey key) : key_(key) {}
  HardwareKey key() const { return key_; }
  void preventDefault() { prevented_ = true; }
  bool defaultPrevented() const { return prevented_; }

 private:
  HardwareKey key_;
  bool prevented_ = false;
};

// Where the application hears about keys and its lifecycle. The shell binds handlers (keyed by
// owner and key text; binding the same pair again adds nothing); the window loop and the script
// runner emit.
class AppEvents {
 public:
  using KeyHandler = std::function<void(HardwareKey, KeyEvent&)>;
  using Handler = std::function<void()>;

  void onKey(OwnerToken owner, KeyHandler fn) { onKey(std::move(owner), {}, std::move(fn)); }
  void onKey(OwnerToken owner, std::string key, KeyHandler fn) {
    keys_.add(std::move(owner), std::move(key), std::move(fn));
  }
  void offKey(const OwnerToken& owner, std::string_view key = {}) { keys_.remove(owner, key); }

  void onActivate(OwnerToken owner, Handler fn) { onActivate(std::move(owner), {}, std::move(fn)); }
  void onActivate(OwnerToken owner, std::string key, Handler fn) {
    activate_.add(std::move(owner), std::move(key), std::move(fn));
  }
  void offActivate(const OwnerToken& owner, std::string_view key = {}) {
    activate_.remove(owner, key);
  }

  void onDeactivate(OwnerToken owner, Handler fn) {
    onDeactivate(std::move(owner), {}, std::move(fn));
  }
  void onDeactivate(OwnerToken owner, std::string key, Handler fn) {
    deactivate_.add(std::move(owner), std::move(key), std::move(fn));
  }
  void offDeactivate(const OwnerToken& owner, std::string_view key = {}) {
    deactivate_.remove(owner, key);
  }

  // Delivers a key press; true when a handler prevented the default handling.
  bool emitKey(HardwareKey key);
  // Lifecycle changes. The first of either is always delivered; after that a repeat of the
  // current state is not (a window reports focus loss and minimising separately, a phone sends
  // one deactivation). Returns whether it was delivered.
  bool emitActivate();
  bool emitDeactivate();
  // Empty until the first lifecycle event.
  std::optional<bool> active() const { return active_; }

 private:
  Listeners<HardwareKey, KeyEvent&> keys_;
  Listeners<> activate_;
  Listeners<> deactivate_;
  std::optional<bool> active_;
};

}  // namespace latchkey
