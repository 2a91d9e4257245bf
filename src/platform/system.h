#pragma once

namespace latchkey {

// The application's own switches: keeping the screen awake and quitting.
class System {
 public:
  virtual ~System() = default;
  virtual void keepAwake(bool on) = 0;
  // Asks the app to end; the window loop or script runner stops after the current step.
  virtual void quit() = 0;
  virtual bool quitRequested() const = 0;
};

}  // namespace latchkey
