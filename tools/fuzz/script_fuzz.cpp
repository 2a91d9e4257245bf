// Fuzz target: a script as the headless runner reads it. A script either parses into commands or
// is refused with the line that is wrong; it never crashes the runner.
#include <cstdint>
#include <string>

#include "main/script/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace latchkey::script;
  std::string text(reinterpret_cast<const char*>(data), size);
  ParseResult r = parse(text);
  if (r.error) {
    if (r.error->empty()) __builtin_trap();
    return 0;
  }
  for (const Command& c : r.commands)
    if (c.line < 1 || c.text.empty()) __builtin_trap();  // an error must be able to name it
  return 0;
}
