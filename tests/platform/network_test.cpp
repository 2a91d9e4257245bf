// The desktop's network: the system list without loopback, and change notifications delivered
// from poll() on the caller's thread, only when what the game sees changed.
#include <gtest/gtest.h>
#include <net/if.h>
#include <sys/socket.h>

#include <memory>
#include <set>

#include "platform/system_network.h"
#include "platform/unique_fd.h"

namespace latchkey {
namespace {

using Interfaces = std::vector<NetworkService::Interface>;

TEST(SystemInterfaces, ListsEachInterfaceOnceAndNeverLoopback) {
  Interfaces list = listSystemInterfaces();
  std::set<std::string> names;
  for (const auto& i : list) {
    EXPECT_TRUE(names.insert(i.name).second) << i.name << " listed twice";
    unsigned index = if_nametoindex(i.name.c_str());
    EXPECT_NE(index, 0u) << i.name;
  }
  EXPECT_FALSE(names.contains("lo"));
}

TEST(SystemNetwork, WatchesTheRoutingSocketWhereThereIsOne) {
  std::string error;
  if (!openRouteWatch(error)) GTEST_SKIP() << "no routing socket here: " << error;
  DebugLog log;
  SystemNetwork net(log);
  EXPECT_TRUE(net.watching());
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(net.interfaces(), listSystemInterfaces());
  net.poll();  // whatever the kernel has said so far, this must not block
}

// The watcher over a socket pair: the test's end stands for the kernel announcing a change.
class SystemNetworkWatch : public testing::Test {
 protected:
  SystemNetworkWatch() {
    int fds[2] = {-1, -1};
    ::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds);
    kernel_.reset(fds[0]);
    net = std::make_unique<SystemNetwork>([this] { return current; }, UniqueFd(fds[1]));
    net->onChange(level.token(), [this] { ++notified; });
  }
  void announce() {
    char message[16] = "RTM_NEWLINK";
    ASSERT_EQ(::send(kernel_.get(), message, sizeof message, 0), ssize_t(sizeof message));
  }

  UniqueFd kernel_;
  Interfaces current{{"eth0", true}, {"wlan0", false}};
  std::unique_ptr<SystemNetwork> net;
  Lifetime level;
  int notified = 0;
};

TEST_F(SystemNetworkWatch, NothingArrivesBetweenPolls) {
  current[0].active = false;
  // No message came, so nothing is noticed, however the list looks.
  net->poll();
  EXPECT_EQ(notified, 0);
}

TEST_F(SystemNetworkWatch, AChangeOfTheListNotifiesOnceFromPoll) {
  current[0].active = false;
  announce();
  announce();
  EXPECT_EQ(notified, 0);  // never from another thread or before poll()
  net->poll();
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(net->interfaces(), current);
  net->poll();
  EXPECT_EQ(notified, 1);
}

TEST_F(SystemNetworkWatch, AMessageThatChangesNothingVisibleIsNotPassedOn) {
  announce();
  net->poll();
  EXPECT_EQ(notified, 0);
  current.push_back({"usb0", true});
  announce();
  net->poll();
  EXPECT_EQ(notified, 1);
}

TEST_F(SystemNetworkWatch, ADeadOwnerIsNotNotified) {
  level.end();
  current.clear();
  announce();
  net->poll();
  EXPECT_EQ(notified, 0);
}

}  // namespace
}  // namespace latchkey
