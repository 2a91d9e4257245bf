#pragma once

#include <string>

namespace latchkey {

// One art file's text and the path it came from (which also anchors its picture paths).
struct ArtSource {
  std::string file;
  std::string text;
};

}  // namespace latchkey
