#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "art/field_reader.h"
#include "art/picture_index.h"

namespace latchkey {

// What the parts of one symbol need while they are read.
struct SymbolContext {
  FieldReader reader;  // names the symbol, with no `where`
  int frames = 1;
  bool framesKnown = true;    // false after a bad "frames": spans are then not judged
  std::filesystem::path dir;  // the art file's folder, absolute
  PictureIndex& pictures;
};

// Judges a span against the symbol's frames (reported through `r`, naming `name`) and returns
// it clipped to them, or nothing when no frame is left.
std::optional<std::pair<int, int>> fitSpan(const SymbolContext& ctx, const FieldReader& r,
                                           std::pair<int, int> span, const std::string& name);

}  // namespace latchkey
