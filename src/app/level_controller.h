#pragma once

#include "runtime/lifetime.h"

namespace latchkey {

// What the shell calls on the live level controller. The shell holds it in Obj1, Obj2 or Obj3;
// when the shell drops it, its lifetime ends at once, so none of its timers, callbacks or
// listeners runs again, even if it is being called at that moment.
class LevelController {
 public:
  virtual ~LevelController() = default;
  LevelController() = default;
  LevelController(const LevelController&) = delete;
  LevelController& operator=(const LevelController&) = delete;

  virtual void SAVE_FUN() = 0;
  virtual void REMOVE_LIST() = 0;
  virtual void FINAL_PAGE_FUN() = 0;

  OwnerToken token() const { return life_.token(); }
  void end() { life_.end(); }

 private:
  Lifetime life_;
};

}  // namespace latchkey
