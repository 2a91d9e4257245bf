#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace latchkey {

// Opens a link in the external browser.
class LinkService {
 public:
  virtual ~LinkService() = default;
  // False when the link was refused or the browser could not be started.
  virtual bool open(std::string_view url) = 0;
};

// What may leave the game: web links over https:// (any letter case, something after the scheme,
// no control characters), and file:// links to one of the game's own pages, an existing .html
// file inside `pages` (the folder the game ships its walkthroughs and privacy page in).
bool isOpenableUrl(std::string_view url, const std::filesystem::path& pages = {});

// The file:// link of `page` in `pages`, its path made absolute and percent-encoded.
std::string pageUrl(const std::filesystem::path& pages, std::string_view page);

// The file a file:// link names (no host or "localhost", percent-decoded); nullopt when the link
// is not one, or its escapes are broken or decode to a control character.
std::optional<std::filesystem::path> fileOfUrl(std::string_view url);

}  // namespace latchkey
