#pragma once

#include <filesystem>
#include <string>

#include "art/art_library.h"

namespace latchkey::test {

inline std::filesystem::path fixtureArtDir() {
  return std::filesystem::path(LATCHKEY_FIXTURES) / "art";
}

// An art file in memory with the given "symbols" object, anchored in the fixture folder so that
// "pictures/..." resolves to the fixture pictures.
inline ArtSource artFile(const std::string& name, const std::string& symbols, int fps = 24) {
  return {(fixtureArtDir() / name).string(),
          "{\"fps\": " + std::to_string(fps) + ", \"symbols\": " + symbols + "}"};
}

inline ArtLibrary loadSymbols(const std::string& symbols) {
  return ArtLibrary::fromSources({artFile("t.json", symbols)});
}

}  // namespace latchkey::test
