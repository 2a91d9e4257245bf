#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "art/art_fault.h"
#include "art/symbol_parser.h"

namespace latchkey {

// Deeper nesting than this is a fault: the stage instantiates children recursively.
inline constexpr int kMaxNesting = 64;

// Points every layer at the symbol it names and fills SymbolDef::layers. A layer naming an
// unknown symbol, closing a cycle or nesting too deep is reported and left out, so what comes
// out is a finite tree the stage can instantiate. `byName` maps names to indexes in `drafts`.
void linkSymbols(std::vector<SymbolDraft>& drafts,
                 const std::map<std::string, std::size_t, std::less<>>& byName,
                 std::vector<ArtFault>& faults);

}  // namespace latchkey
