#pragma once

#include <optional>
#include <string>

#include "art/json_doc.h"
#include "art/symbol_context.h"
#include "runtime/symbol.h"

namespace latchkey {

// A layer read from its file, its symbol not yet looked up.
struct LayerDraft {
  LayerDef def;        // everything but `symbol`
  std::string symbol;  // the name it refers to
  std::string label;   // its name, or "#3" for an unnamed one
  std::string where;   // ` in layer "knob"` or ` in layer #3`, for faults found later
};

// One entry of a symbol's "layers"; `index` counts from 1. Nothing when it cannot be used.
std::optional<LayerDraft> parseLayer(const Json& entry, int index, const SymbolContext& ctx);

}  // namespace latchkey
