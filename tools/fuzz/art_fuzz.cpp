// Fuzz target: an art file as the game loads it. Whatever the text, loading ends with the
// symbols it could build and a fault line for each problem, never a crash.
#include <cstdint>
#include <string>

#include "art/art_library.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace latchkey;
  std::string text(reinterpret_cast<const char*>(data), size);
  ArtLibrary art = ArtLibrary::fromSources({ArtSource{"fuzz/art.json", std::move(text), false}});
  for (const std::string& line : art.faultLines())
    if (line.empty()) __builtin_trap();  // every fault says what and where
  for (const std::string& name : art.symbolNames())
    if (!art.symbol(name)) __builtin_trap();  // a listed symbol can be had
  return 0;
}
