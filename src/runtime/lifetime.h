#pragma once

#include <cstdint>
#include <memory>

namespace latchkey {

// A weak reference to a Lifetime: callbacks, timers, tweens and listeners carry one and run
// only while their owner is alive. The id tells live owners apart when handlers are keyed by
// owner; a dead owner's id may be reused, so compare ids only of live tokens.
class OwnerToken {
 public:
  OwnerToken() = default;
  bool alive() const { return !alive_.expired(); }
  std::uint64_t id() const { return id_; }

 private:
  friend class Lifetime;
  OwnerToken(std::weak_ptr<const int> alive, std::uint64_t id)
      : alive_(std::move(alive)), id_(id) {}
  std::weak_ptr<const int> alive_;
  std::uint64_t id_ = 0;
};

// Owned by whatever binds behaviour (the shell, a level controller, a test). Dropping it, or
// calling end(), means nothing bound with its token ever runs again.
class Lifetime {
 public:
  Lifetime()
      : alive_(std::make_shared<const int>(0)),
        id_(reinterpret_cast<std::uintptr_t>(alive_.get())) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  OwnerToken token() const { return OwnerToken(alive_, id_); }
  void end() { alive_.reset(); }
  bool alive() const { return alive_ != nullptr; }

 private:
  std::shared_ptr<const int> alive_;
  std::uint64_t id_;
};

}  // namespace latchkey
