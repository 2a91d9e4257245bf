#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/lifetime.h"

namespace latchkey {

// Handlers of one platform notification, keyed by owner and a key text like the stage's
// listeners: binding the same (owner, key) again adds nothing, so callers rebind freely on every
// scene entry. A handler whose owner is gone never runs.
template <typename... Args>
class Listeners {
 public:
  using Fn = std::function<void(Args...)>;

  void add(OwnerToken owner, std::string key, Fn fn) {
    if (!owner.alive() || !fn) return;
    prune();
    for (const auto& e : entries_)
      if (e->owner.id() == owner.id() && e->key == key) return;
    entries_.push_back(
        std::make_shared<Entry>(Entry{std::move(owner), std::move(key), std::move(fn)}));
  }

  void remove(const OwnerToken& owner, std::string_view key) {
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
      bool match = e->owner.id() == owner.id() && e->key == key;
      if (match) e->removed = true;
      return match || !e->owner.alive();
    });
  }

  // Runs the handlers bound when the call starts, in binding order. A handler may bind or unbind
  // others: new ones wait for the next emit, removed ones and those whose owner died meanwhile
  // are skipped.
  void emit(Args... args) {
    auto snapshot = entries_;
    for (const auto& e : snapshot)
      if (!e->removed && e->owner.alive()) e->fn(args...);
    prune();
  }

  std::size_t size() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const auto& e) { return e->owner.alive(); }));
  }

 private:
  struct Entry {
    OwnerToken owner;
    std::string key;
    Fn fn;
    bool removed = false;
  };

  // Drops the handlers of dead owners, so those of level controllers that came and went do not
  // pile up.
  void prune() {
    std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) {
      if (e->owner.alive()) return false;
      e->removed = true;
      return true;
    });
  }

  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace latchkey
