#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "art/art_fault.h"
#include "art/json_doc.h"
#include "art/layer_parser.h"
#include "art/picture_index.h"
#include "runtime/symbol.h"

namespace latchkey {

// A symbol read from its file: complete but for its layers, which wait for every file to be read
// so that they can name symbols of any file.
struct SymbolDraft {
  std::shared_ptr<SymbolDef> def;
  std::vector<LayerDraft> layers;
};

// Reads one entry of a file's "symbols". Always gives a symbol; what cannot be used is reported
// and left out.
SymbolDraft parseSymbol(const std::string& name, const Json& body, FaultSink& sink,
                        const std::filesystem::path& dir, PictureIndex& pictures);

}  // namespace latchkey
