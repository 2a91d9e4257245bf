#pragma once

#include <string_view>

namespace latchkey {

// Opens a link in the external browser.
class LinkService {
 public:
  virtual ~LinkService() = default;
  // False when the link was refused or the browser could not be started.
  virtual bool open(std::string_view url) = 0;
};

// Only web links leave the game: http:// or https:// (any letter case), something after the
// scheme, and no control characters.
bool isOpenableUrl(std::string_view url);

}  // namespace latchkey
