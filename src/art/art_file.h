#pragma once

#include <optional>
#include <vector>

#include "art/art_fault.h"
#include "art/art_source.h"
#include "art/picture_index.h"
#include "art/symbol_parser.h"

namespace latchkey {

// What one art file declares, in file order.
struct ArtFileContent {
  std::optional<double> fps;
  std::vector<SymbolDraft> symbols;
};

// Parses one file; every problem goes to `faults`, and whatever is usable comes back.
ArtFileContent readArtFile(const ArtSource& source, std::vector<ArtFault>& faults,
                           PictureIndex& pictures);

}  // namespace latchkey
