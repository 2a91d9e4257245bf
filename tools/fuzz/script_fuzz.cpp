// Fuzz target: a script as the headless runner reads it. A script either parses into commands or
// is refused with the line that is wrong, and what parses runs for a bounded time.
#include <cmath>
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
  // A run steps through every frame of its waits: a script that parses runs for a bounded time.
  constexpr double kHour = 3'600'000;
  for (const Command& c : r.commands) {
    if (c.line < 1 || c.text.empty()) __builtin_trap();  // an error must be able to name it
    for (double v : c.numbers)
      if (!std::isfinite(v)) __builtin_trap();
    if (c.op == Op::Wait && !(c.numbers.at(0) >= 0 && c.numbers[0] <= kHour)) __builtin_trap();
    if (c.op == Op::Move && c.numbers.size() > 2 && !(c.numbers[2] >= 0 && c.numbers[2] <= kHour))
      __builtin_trap();
  }
  return 0;
}
