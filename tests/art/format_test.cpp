/*
 * Loads small art texts from memory and checks how the loader fills in and orders what they say:
 * defaults, inherited keyframe values, short forms, links between files and picture paths. Apart
 * from the last test, which reads a folder, the input stands beside the expected values. Those
 * tests require ok() first, since a fault would leave parts out and blur the later checks.
 */
#include <gtest/gtest.h>

#include "art/art_library.h"
#include "art_fixtures.h"

namespace latchkey {
namespace {

using test::artFile;
using test::loadSymbols;

// The reference points into a symbol of lib, so lib must outlive it. A layer dropped for a fault
// shows up as an exception here and not as a read past the end.
const LayerDef& onlyLayer(const ArtLibrary& lib, const char* symbol) {
  SymbolPtr s = lib.symbol(symbol);
  if (!s || s->layers.size() != 1) throw std::runtime_error("expected one layer");
  return s->layers[0];
}

TEST(ArtFormat, OmittedFieldsTakeTheirDefaults) {
  ArtLibrary lib =
      loadSymbols(R"({"leaf": {}, "p": {"frames": 5, "layers": [{"symbol": "leaf"}]}})");
  ASSERT_TRUE(lib.ok()) << ::testing::PrintToString(lib.faultLines());
  EXPECT_EQ(lib.symbol("leaf")->frames, 1);
  const LayerDef& l = onlyLayer(lib, "p");
  EXPECT_EQ(l.name, "");
  EXPECT_EQ(l.first, 1);
  EXPECT_EQ(l.last, 5);
  ASSERT_EQ(l.keys.size(), 1u);
  EXPECT_EQ(l.keys[0].frame, 1);
  EXPECT_EQ(l.keys[0].x, 0);
  EXPECT_EQ(l.keys[0].scaleX, 1);
  EXPECT_EQ(l.keys[0].alpha, 1);
  EXPECT_TRUE(l.keys[0].tween);
}

TEST(ArtFormat, KeyframesInheritFromTheOneBeforeInTimelineOrder) {
  ArtLibrary lib = loadSymbols(R"({"leaf": {}, "p": {"frames": 10, "layers": [
    {"symbol": "leaf", "x": 5, "rotation": 30, "keys": [
      {"frame": 9, "y": 7},
      {"frame": 3, "x": 50, "alpha": 0.5, "tween": false},
      {"frame": 6, "scaleX": 2}
    ]}]}})");
  ASSERT_TRUE(lib.ok()) << ::testing::PrintToString(lib.faultLines());
  const auto& keys = onlyLayer(lib, "p").keys;
  // A hold at the span's first frame, then 3, 6, 9.
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0].frame, 1);
  // Nothing comes before frame 3, so the hold copies the x of 50 given there, not the layer's 5.
  // The key at 6 then takes x, alpha and tween from 3, and the one at 9 takes scaleX from 6.
  EXPECT_EQ(keys[0].x, 50);
  EXPECT_EQ(keys[1].frame, 3);
  EXPECT_EQ(keys[1].rotation, 30);
  EXPECT_EQ(keys[2].frame, 6);
  EXPECT_EQ(keys[2].x, 50);
  EXPECT_EQ(keys[2].alpha, 0.5);
  EXPECT_FALSE(keys[2].tween);
  EXPECT_EQ(keys[2].scaleX, 2);
  EXPECT_EQ(keys[3].frame, 9);
  EXPECT_EQ(keys[3].y, 7);
  EXPECT_EQ(keys[3].scaleX, 2);
}

TEST(ArtFormat, LabelsComeOutInTimelineOrder) {
  ArtLibrary lib = loadSymbols(R"({"s": {"frames": 9, "labels": {"z": 1, "b": 9, "a": 4}}})");
  ASSERT_TRUE(lib.ok());
  // Sorted by frame, which here is neither the order of the text nor that of the names.
  EXPECT_EQ(lib.symbol("s")->labels,
            (std::vector<std::pair<std::string, int>>{{"z", 1}, {"a", 4}, {"b", 9}}));
}

TEST(ArtFormat, SpansBoxesAndColoursHaveShortForms) {
  ArtLibrary lib = loadSymbols(R"({"s": {"frames": 4, "graphics": [
    {"text": "t", "box": {"x": 1, "y": 2, "w": 3, "h": 4}, "span": 3, "colour": "#f80"},
    {"area": "tap", "box": [0, 0, 1, 1], "span": [2, 4]}
  ]}})");
  ASSERT_TRUE(lib.ok()) << ::testing::PrintToString(lib.faultLines());
  const auto& g = lib.symbol("s")->graphics;
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0].box, (Rect{1, 2, 3, 4}));
  EXPECT_EQ(g[0].first, 3);
  EXPECT_EQ(g[0].last, 3);
  // A short colour doubles its digits: f80 becomes ff8800.
  EXPECT_EQ(g[0].style.colour, 0xFF8800u);
  EXPECT_EQ(g[1].first, 2);
  EXPECT_EQ(g[1].last, 4);
}

TEST(ArtFormat, SymbolsReferEachOtherAcrossFiles) {
  // room.json comes first and names a symbol that the second file defines, so links can't be
  // settled until both sources have been read.
  ArtLibrary lib = ArtLibrary::fromSources(
      {artFile("room.json", R"({"room": {"layers": [{"name": "btn", "symbol": "shell_button"}]}})"),
       artFile("shell.json", R"({"shell_button": {"frames": 2}})")});
  ASSERT_TRUE(lib.ok()) << ::testing::PrintToString(lib.faultLines());
  EXPECT_EQ(onlyLayer(lib, "room").symbol, lib.symbol("shell_button"));
  EXPECT_EQ(lib.symbol("shell_button")->file, (test::fixtureArtDir() / "shell.json").string());
}

TEST(ArtFormat, PicturePathsAreRelativeToTheirArtFile) {
  auto dir = test::fixtureArtDir();
  ArtLibrary lib = ArtLibrary::fromSources({{(dir / "broken" / "x.json").string(), R"({"fps": 24,
    "symbols": {"s": {"graphics": [{"picture": "../pictures/item.svg", "box": [0, 0, 1, 1]}]}}})"}});
  ASSERT_TRUE(lib.ok()) << ::testing::PrintToString(lib.faultLines());
  EXPECT_EQ(lib.symbol("s")->graphics[0].picture,
            (dir / "pictures" / "item.svg").lexically_normal().string());
}

TEST(ArtFormat, AFolderLoadsItsJsonFilesInNameOrder) {
  // The broken folder is used because it has several files. Its faults don't matter here, since
  // just the list of files is checked.
  ArtLibrary lib = ArtLibrary::fromFolder(test::fixtureArtDir() / "broken");
  ASSERT_GE(lib.files().size(), 2u);
  EXPECT_TRUE(std::is_sorted(lib.files().begin(), lib.files().end()));
  for (const auto& f : lib.files()) EXPECT_EQ(std::filesystem::path(f).extension(), ".json");
}

}  // namespace
}  // namespace latchkey
