#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/link_service.h"
#include "runtime/debug_log.h"

namespace latchkey {

// The desktop's links: starts `xdg-open URL` directly (no shell, so nothing in the URL is
// interpreted) in a session of its own. Finished launchers are reaped by poll(), which the window
// loop calls each iteration, and on every open().
class XdgLinkService : public LinkService {
 public:
  // `pages`: the folder of the game's own pages, which file:// links may open.
  explicit XdgLinkService(DebugLog& log, std::string program = "xdg-open",
                          std::filesystem::path pages = {});
  ~XdgLinkService() override;
  XdgLinkService(const XdgLinkService&) = delete;
  XdgLinkService& operator=(const XdgLinkService&) = delete;

  bool open(std::string_view url) override;
  void poll();
  // Launchers started and not yet reaped.
  std::size_t running() const { return children_.size(); }

 private:
  DebugLog& log_;
  std::string program_;
  std::filesystem::path pages_;
  std::vector<pid_t> children_;
};

}  // namespace latchkey
