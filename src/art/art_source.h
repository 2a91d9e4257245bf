#pragma once

#include <string>

namespace latchkey {

// One art file's text and the path it came from (which also anchors its picture paths).
struct ArtSource {
  std::string file;
  std::string text;
  // An overlay's symbols replace those of the same name from the files before it.
  bool overlay = false;
};

}  // namespace latchkey
