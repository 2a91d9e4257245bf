#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/listeners.h"
#include "runtime/lifetime.h"

namespace latchkey {

// The device's network interfaces and a notification when they change. Notifications run on the
// game thread, from the call that noticed the change.
class NetworkService {
 public:
  struct Interface {
    std::string name;
    bool active = false;
    friend bool operator==(const Interface&, const Interface&) = default;
  };

  virtual ~NetworkService() = default;
  // Loopback is not a network and never listed.
  virtual std::vector<Interface> interfaces() const = 0;

  // Binding the same (owner, key) again adds nothing.
  void onChange(OwnerToken owner, std::function<void()> fn) {
    onChange(std::move(owner), {}, std::move(fn));
  }
  void onChange(OwnerToken owner, std::string key, std::function<void()> fn) {
    listeners_.add(std::move(owner), std::move(key), std::move(fn));
  }
  void offChange(const OwnerToken& owner, std::string_view key = {}) {
    listeners_.remove(owner, key);
  }

 protected:
  void notifyChange() { listeners_.emit(); }

 private:
  Listeners<> listeners_;
};

}  // namespace latchkey
