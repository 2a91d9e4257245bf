#pragma once

#include <functional>
#include <vector>

#include "platform/network_service.h"
#include "platform/unique_fd.h"
#include "runtime/debug_log.h"

namespace latchkey {

// The system's interfaces (getifaddrs), one entry per interface in the system's order, loopback
// left out, active meaning up and running.
std::vector<NetworkService::Interface> listSystemInterfaces();

// A non-blocking routing socket that receives the kernel's link and address messages; on failure
// an empty descriptor and `error` says why.
UniqueFd openRouteWatch(std::string& error);

// The desktop's network: the system's interface list, watched through a non-blocking routing
// socket for link and address changes. poll(), called by the window loop each iteration, drains
// the socket and notifies when the interface list differs from the one seen before.
class SystemNetwork : public NetworkService {
 public:
  using Lister = std::function<std::vector<Interface>()>;

  // The system's list, watched through the routing socket; without one (logged) the list is
  // still read whenever asked, but no change is announced.
  explicit SystemNetwork(DebugLog& log);
  // Any list, and any non-blocking datagram socket whose every message means "something may
  // have changed" (tests use a socket pair).
  SystemNetwork(Lister lister, UniqueFd changes);

  std::vector<Interface> interfaces() const override { return lister_(); }
  void poll();
  // Whether changes are announced here.
  bool watching() const { return static_cast<bool>(changes_); }

 private:
  bool drain();

  Lister lister_;
  UniqueFd changes_;
  std::vector<Interface> seen_;
};

}  // namespace latchkey
