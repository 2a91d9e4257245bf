#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/room_state.h"
#include "levels/level1.h"
#include "levels/level3.h"

namespace latchkey {
namespace {

nlohmann::json fixture(const std::string& name) {
  std::ifstream in(std::string(LATCHKEY_FIXTURES) + "/records/dead_ends/" + name);
  return nlohmann::json::parse(in);
}

// Records edited (or fuzzed) into dead ends: each lost an item that the room takes out of the
// panel only in a step that also sets flags the record lacks, so the reader must refuse it
// rather than start a room that can no longer be finished.
TEST(RecordCheck, AnItemGoneBeforeTheStepThatTakesItIsRefused) {
  struct Case {
    const char* file;
    LevelEntry (*make)();
    const char* why;
  } const cases[] = {
      {"level1-owner_lost.json", level1, "item 12"},
      {"level3-owner_lost.json", level3, "item 5"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(readRecord(fixture(c.file), c.make().data, why)) << c.file;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.file << ": " << why;
  }
}

}  // namespace
}  // namespace latchkey
