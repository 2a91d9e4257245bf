#include "platform/xdg_link_service.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/plain_name.h"

extern char** environ;

namespace latchkey {
namespace {

// posix_spawn's attribute and file-action objects need a destroy call on every path.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawnattr_init(&attr_);
    posix_spawn_file_actions_init(&actions_);
    // The launcher must not inherit the game's blocked or ignored signals, its descriptors or
    // its terminal session.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr_, &none);
    posix_spawnattr_setsigdefault(&attr_, &all);
    posix_spawnattr_setflags(&attr_,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  const posix_spawnattr_t* attr() const { return &attr_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawnattr_t attr_;
  posix_spawn_file_actions_t actions_;
};

}  // namespace

XdgLinkService::XdgLinkService(DebugLog& log, std::string program, std::filesystem::path pages)
    : log_(log), program_(std::move(program)), pages_(std::move(pages)) {}

XdgLinkService::~XdgLinkService() {
  // Launchers still running at exit are left to init; waiting here would stall shutdown.
  poll();
}

bool XdgLinkService::open(std::string_view url) {
  poll();
  if (!isOpenableUrl(url, pages_)) {
    log_.warn("link: refused " + quotedForLog(url) +
              " (only https:// links and the game's own pages open)");
    return false;
  }
  std::string target(url);
  char* argv[] = {program_.data(), target.data(), nullptr};
  SpawnSetup setup;
  pid_t pid = 0;
  int err = posix_spawnp(&pid, program_.c_str(), setup.actions(), setup.attr(), argv, environ);
  if (err != 0) {
    log_.warn("link: cannot start " + program_ + " for " + target + ": " +
              std::system_category().message(err));
    return false;
  }
  children_.push_back(pid);
  return true;
}

void XdgLinkService::poll() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    // ECHILD: someone else reaped it; either way it is no longer ours to wait for.
    return r == pid || (r < 0 && errno != EINTR);
  });
}

}  // namespace latchkey
