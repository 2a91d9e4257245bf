#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "runtime/debug_log.h"
#include "runtime/geometry.h"

namespace latchkey {

// The SVG pictures of the art: each file is parsed once, each "file.svg#id" element is looked up
// once. A picture that cannot be drawn (file missing or broken, element absent) writes one log
// line the first time it is asked for and is drawn as a placeholder from then on, so a fault in
// the art shows on screen instead of stopping the game.
class PictureLibrary {
 public:
  explicit PictureLibrary(DebugLog& log);
  ~PictureLibrary();
  PictureLibrary(const PictureLibrary&) = delete;
  PictureLibrary& operator=(const PictureLibrary&) = delete;

  // Draws `picture` filling `box` in cr's user space: a whole file by its own size (its view
  // box), an element of a sheet by its painted extent, stretched when the box has other
  // proportions. `symbol` names the symbol asking, for the log line.
  void draw(cairo_t* cr, const std::string& picture, const Rect& box, std::string_view symbol);

 private:
  struct File;
  struct Picture;

  Picture& resolve(const std::string& picture, std::string_view symbol);
  File& file(const std::string& path);
  void fail(Picture& p, const std::string& picture, std::string_view symbol,
            const std::string& why);

  DebugLog& log_;
  std::unordered_map<std::string, std::unique_ptr<File>> files_;
  std::unordered_map<std::string, std::unique_ptr<Picture>> pictures_;
};

// The look of a picture that cannot be drawn: a magenta hatched box.
void drawPlaceholder(cairo_t* cr, const Rect& box);

}  // namespace latchkey
