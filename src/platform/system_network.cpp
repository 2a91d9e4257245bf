#include "platform/system_network.h"

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace latchkey {

std::vector<NetworkService::Interface> listSystemInterfaces() {
  std::vector<NetworkService::Interface> out;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return out;
  // One entry per address: an interface appears several times, with the same flags.
  for (const ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name || (a->ifa_flags & IFF_LOOPBACK)) continue;
    std::string_view name = a->ifa_name;
    if (std::any_of(out.begin(), out.end(), [&](const auto& i) { return i.name == name; }))
      continue;
    bool active = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
    out.push_back({std::string(name), active});
  }
  ::freeifaddrs(list);
  return out;
}

UniqueFd openRouteWatch(std::string& error) {
  UniqueFd fd(::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE));
  sockaddr_nl addr{};
  addr.nl_family = AF_NETLINK;
  addr.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
  if (!fd || ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    error = std::system_category().message(errno);
    return {};
  }
  return fd;
}

SystemNetwork::SystemNetwork(DebugLog& log) : lister_(listSystemInterfaces) {
  std::string error;
  changes_ = openRouteWatch(error);
  if (!changes_)
    log.warn("network: cannot watch for changes (" + error +
             "); the interface list is read only when asked");
  seen_ = lister_();
}

SystemNetwork::SystemNetwork(Lister lister, UniqueFd changes)
    : lister_(std::move(lister)), changes_(std::move(changes)), seen_(lister_()) {}

bool SystemNetwork::drain() {
  bool any = false;
  char buf[8192];
  for (;;) {
    ssize_t n = ::recv(changes_.get(), buf, sizeof buf, 0);
    if (n > 0) {
      any = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // ENOBUFS: the kernel dropped messages for us, so something changed that we did not see.
    if (n < 0 && errno == ENOBUFS) {
      any = true;
      continue;
    }
    return any;
  }
}

void SystemNetwork::poll() {
  if (!changes_ || !drain()) return;
  // The socket reports every address and link message; only a change of what the game can see
  // is worth a notification.
  std::vector<Interface> now = lister_();
  if (now == seen_) return;
  seen_ = std::move(now);
  notifyChange();
}

}  // namespace latchkey
