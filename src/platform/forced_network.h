#pragma once

#include "platform/network_service.h"

namespace latchkey {

// A network whose state the command line (`--net on|off`) or a script (`network on|off`) sets:
// one interface, active or not.
class ForcedNetwork : public NetworkService {
 public:
  explicit ForcedNetwork(bool on) : on_(on) {}
  std::vector<Interface> interfaces() const override { return {{"forced", on_}}; }
  // Every call notifies, as a device reports each change it sees even when the outcome is the
  // same.
  void set(bool on) {
    on_ = on;
    notifyChange();
  }
  bool on() const { return on_; }

 private:
  bool on_;
};

}  // namespace latchkey
