#pragma once

#include <optional>

#include "art/json_doc.h"
#include "art/symbol_context.h"
#include "runtime/symbol.h"

namespace latchkey {

// One entry of a symbol's "graphics": a picture, a text field or an invisible area. `index`
// counts from 1 and names the entry in faults. Nothing when the entry cannot be used.
std::optional<GraphicDef> parseGraphic(const Json& entry, int index, const SymbolContext& ctx);

}  // namespace latchkey
