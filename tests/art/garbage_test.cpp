/*
 * Throws malformed text at ArtLibrary: hand-picked odd documents, extreme nesting, random bytes
 * and damaged copies of good.json. Input goes in through fromSources under one path, and
 * expectSurvives then checks the form of the faults and plays whatever symbols were loaded on a
 * real Stage, so a value that slips past the loader can still fail the test. The random tests use
 * fixed seeds, so a failure comes back on the next run.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "art/art_library.h"
#include "art_fixtures.h"
#include "runtime/stage.h"

namespace latchkey {
namespace {

const std::string kFile = (test::fixtureArtDir() / "g.json").string();

// Loading must not throw or crash, every fault must be one line naming the file, and whatever
// loaded must instantiate and run on a stage.
void expectSurvives(const std::string& text) {
  ArtLibrary lib;
  // lib is declared outside the macro because the rest of the function needs it. A throw ends this
  // function alone, and the caller goes on with its next text.
  ASSERT_NO_THROW(lib = ArtLibrary::fromSources({{kFile, text}}));
  for (const auto& f : lib.faults()) {
    EXPECT_EQ(f.text.find('\n'), std::string::npos) << f.text;
    // rfind with start 0 can match at the beginning and nowhere else, so this is a test for the
    // prefix.
    EXPECT_EQ(f.text.rfind(kFile + ": ", 0), 0u) << f.text;
  }
  // Stage is given both of these, so they are declared before it and destroyed after it.
  Scheduler clock;
  DebugLog log;
  Stage stage(clock, log);
  stage.setFrameRate(lib.fps());
  for (const auto& name : lib.symbolNames()) {
    ClipRef c = stage.create(lib.symbol(name), name);
    stage.setRoot(c);
    for (int i = 0; i < 3; ++i) stage.advanceFrame();
    c.dispose();
  }
}

std::string goodText() {
  std::ifstream in(test::fixtureArtDir() / "good.json", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ArtGarbage, OddDocumentsAreFaultsNotCrashes) {
  // The length given with the three zero bytes keeps them; built from the pointer alone the string
  // would end at the first and be empty. The 100000 frames with a label on the last one sit
  // exactly on the upper limit.
  const std::vector<std::string> texts = {
      "",
      " ",
      "\n\n",
      "null",
      "[]",
      "42",
      "\"text\"",
      "{}",
      "{\"fps\": 24}",
      std::string("\0\0\0", 3),
      "\xEF\xBB\xBF{}",
      "{\"fps\": 24, \"symbols\": {\"a\": {}}} trailing",
      std::string(100000, '[') + std::string(100000, ']'),
      "{\"a\":" + std::string(50000, '{'),
      R"({"fps": 1e400, "symbols": {}})",
      R"({"fps": -0, "symbols": {}})",
      R"({"fps": 24, "symbols": {"s": {"frames": 99999999999999999999999}}})",
      R"({"fps": 24, "symbols": {"s": {"frames": -9223372036854775808}}})",
      R"({"fps": 24, "symbols": {"s": {"frames": 18446744073709551615}}})",
      R"({"fps": 24, "symbols": {"s": {"frames": 100000, "labels": {"x": 100000}}}})",
      R"({"fps": 24, "symbols": {"s": {"frames": 2.5}}})",
      R"({"fps": 24, "symbols": {"s": {"graphics": [{"text": "t", "box": [1e308, 1e308, 1e308, 1e308]}]}}})",
      R"({"fps": 24, "symbols": {"s": {"layers": [{"symbol": "s", "x": 1e300, "scale": -1e300}]}}})",
      R"({"fps": "24", "symbols": []})",
      R"({"fps": 24, "symbols": {"s": []}})",
      R"({"fps": 24, "symbols": {"s": {"frames": null, "labels": [], "graphics": {}, "layers": "x"}}})",
      R"({"fps": 24, "symbols": {"s": {"labels": {"": 1, "a": "1", "b": [1]}}}})",
      R"({"fps": 24, "symbols": {"s": {"graphics": [1, null, [], {}, {"picture": 5, "box": 5},
         {"picture": "#", "box": [0, 0, 1, 1]}, {"picture": "x.svg#", "box": [0, 0, 1, 1]},
         {"text": "t", "box": [0, 0, -1, 1]}, {"area": "nope", "box": [0, 0, 1, 1]},
         {"text": "t", "box": [0, 0, 1, 1], "colour": "#zzzzzz", "align": 3, "bold": "yes"}]}}})",
      R"({"fps": 24, "symbols": {"s": {"layers": [1, null, [], {}, {"symbol": 5},
         {"symbol": ""}, {"symbol": "s", "name": "a/b"}, {"symbol": "s", "span": "all"},
         {"symbol": "s", "keys": 3}, {"symbol": "s", "keys": [1, {}, {"frame": true}]},
         {"symbol": "s", "span": [5, 1]}, {"symbol": "s", "span": [1, 2, 3]}]}}})",
      R"({"fps": 24, "symbols": {"a/b": {}, "": {}, "new\nline": {"frames": "x"}}})",
      R"({"fps": 24, "symbols": {"s": {"graphics": [{"picture": "/dev/zero", "box": [0, 0, 1, 1]},
         {"picture": "../../../../../../../../etc", "box": [0, 0, 1, 1]}]}}})",
      R"({"fps": 24, "symbols": {"\u0000": {"\u0001": 1}}})",
  };
  for (const auto& t : texts) {
    // Cut to 120 characters because the longest text has 200000.
    SCOPED_TRACE(t.substr(0, 120));
    expectSurvives(t);
  }
}

// nestedObjects(2) gives {"a": {"a": 1}}.
std::string nestedObjects(int depth) {
  std::string out;
  for (int i = 0; i < depth; ++i) out += R"({"a": )";
  return out + "1" + std::string(static_cast<std::size_t>(depth), '}');
}

// Code that walks a document recurses once per level; a file nested this deep is refused whole.
TEST(ArtGarbage, DeeplyNestedDocumentsAreRefusedWithOneLine) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  for (const std::string& text :
       {deep, R"({"fps": 24, "symbols": {"s": {"labels": )" + deep + "}}}",
        R"({"fps": 24, "symbols": {"s": {"layers": [)" + nestedObjects(60000) + "]}}}"}) {
    ArtLibrary lib = ArtLibrary::fromSources({{kFile, text}});
    // A single fault shows that the document was refused as a whole, with no follow-up complaints
    // about labels or layers.
    ASSERT_EQ(lib.faults().size(), 1u);
    EXPECT_NE(lib.faults()[0].text.find("nested deeper than"), std::string::npos)
        << lib.faults()[0].text;
  }
}

TEST(ArtGarbage, RandomBytesAreFaultsNotCrashes) {
  std::mt19937 rng(20240611);
  for (int n = 0; n < 200; ++n) {
    std::string bytes(static_cast<std::size_t>(rng() % 400), '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    ArtLibrary lib = ArtLibrary::fromSources({{kFile, bytes}});
    EXPECT_FALSE(lib.ok());
    for (const auto& f : lib.faults()) EXPECT_EQ(f.text.find('\n'), std::string::npos);
  }
}

// Damaged copies of a real file: every cut is a fault, and no flipped byte crashes.
TEST(ArtGarbage, DamagedFixturesAreFaultsNotCrashes) {
  const std::string good = goodText();
  // Trailing blanks are left out: a cut among them would still leave a complete document, and the
  // test expects a fault from every cut.
  const std::size_t end = good.find_last_not_of(" \n") + 1;
  for (std::size_t cut = 0; cut < end; cut += 97) {
    SCOPED_TRACE(cut);
    ArtLibrary lib = ArtLibrary::fromSources({{kFile, good.substr(0, cut)}});
    EXPECT_FALSE(lib.ok());
  }
  std::mt19937 rng(7);
  const std::string swaps = "{}[]\":,0-9ea\\/ ";
  for (int n = 0; n < 150; ++n) {
    std::string damaged = good;
    // Brackets, quotes and other characters common in JSON reach further into the parser than
    // random bytes do. The result may still be valid, since a character can be replaced by itself,
    // so survival is asked for and not a fault.
    for (int k = 0; k < 3; ++k) damaged[rng() % damaged.size()] = swaps[rng() % swaps.size()];
    SCOPED_TRACE(n);
    expectSurvives(damaged);
  }
}

}  // namespace
}  // namespace latchkey
