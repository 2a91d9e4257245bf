/*
 * Loads the art folder of the fixtures from disk and checks what the library made of it: names,
 * links, pictures, timing and styles. The load happens once for the whole suite, and the tests
 * share that library through lib(), sym() and layer(), which hand out const references, so one
 * test doesn't disturb another. The expected values mirror good.json and have to change with it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "art/art_library.h"
#include "art_fixtures.h"

namespace latchkey {
namespace {

namespace fs = std::filesystem;

class FixtureLibrary : public ::testing::Test {
 protected:
  // GoogleTest calls this before the suite's first test and TearDownTestSuite after its last.
  // References from sym() and layer() point into this library and end with it.
  static void SetUpTestSuite() {
    lib_ = new ArtLibrary(ArtLibrary::fromFolder(test::fixtureArtDir()));
  }
  static void TearDownTestSuite() { delete lib_; }
  static const ArtLibrary& lib() { return *lib_; }
  static const SymbolDef& sym(const char* name) {
    SymbolPtr s = lib().symbol(name);
    // Throws because a reference can't be null. GoogleTest reports the exception as a failure of
    // that test, with the missing name in it.
    if (!s) throw std::runtime_error(std::string("no symbol ") + name);
    return *s;
  }
  static const LayerDef& layer(const SymbolDef& s, const char* name) {
    auto it = std::find_if(s.layers.begin(), s.layers.end(),
                           [&](const LayerDef& l) { return l.name == name; });
    if (it == s.layers.end()) throw std::runtime_error(std::string("no layer ") + name);
    return *it;
  }
  // The library is expected to resolve "..", so the path is normalised here as well; otherwise
  // equal paths could differ as text.
  static std::string picturePath(const char* rel) {
    return (test::fixtureArtDir() / rel).lexically_normal().string();
  }

 private:
  static inline ArtLibrary* lib_ = nullptr;
};

TEST_F(FixtureLibrary, LoadsCleanlyWithEverySymbol) {
  EXPECT_TRUE(lib().ok()) << ::testing::PrintToString(lib().faultLines());
  EXPECT_EQ(lib().fps(), 24);
  EXPECT_EQ(lib().files().size(), 1u);
  // The list is alphabetical, so a new symbol in good.json has to be added at its place.
  EXPECT_EQ(lib().symbolNames(),
            (std::vector<std::string>{"fixture_box", "fixture_button", "fixture_drop_area",
                                      "fixture_item", "fixture_lamp", "fixture_lamp_body",
                                      "fixture_lamp_cord", "fixture_lamp_light", "fixture_root",
                                      "fixture_status", "fixture_title"}));
  // An unknown name gives null, which is what sym() tests for.
  EXPECT_EQ(lib().symbol("no_such_symbol"), nullptr);
}

TEST_F(FixtureLibrary, RootHoldsTheSceneInLayerOrder) {
  const SymbolDef& root = sym("fixture_root");
  EXPECT_EQ(root.frames, 1);
  EXPECT_EQ(root.file, (test::fixtureArtDir() / "good.json").string());
  std::vector<std::string> names;
  for (const auto& l : root.layers) names.push_back(l.name);
  EXPECT_EQ(names, (std::vector<std::string>{"lamp", "box", "btn", "item", "title", "status"}));
  ASSERT_EQ(root.graphics.size(), 1u);
  EXPECT_EQ(root.graphics[0].kind, GraphicKind::Picture);
  EXPECT_EQ(root.graphics[0].box, (Rect{0, 0, 800, 480}));
}

TEST_F(FixtureLibrary, LayersShareTheLibrarysSymbols) {
  const SymbolDef& root = sym("fixture_root");
  // Compares pointers, not contents: the layer must hold the very symbol that a lookup by name
  // returns.
  EXPECT_EQ(layer(root, "box").symbol, lib().symbol("fixture_box"));
  EXPECT_EQ(layer(sym("fixture_box"), "hitMc").symbol, lib().symbol("fixture_drop_area"));
}

TEST_F(FixtureLibrary, PicturesAreAbsoluteAndKeepTheirElementId) {
  const GraphicDef& bg = sym("fixture_root").graphics[0];
  EXPECT_TRUE(fs::path(bg.picture).is_absolute());
  EXPECT_EQ(bg.picture, picturePath("pictures/background.svg"));
  const SymbolDef& body = sym("fixture_lamp_body");
  ASSERT_EQ(body.graphics.size(), 2u);
  // The id follows the normalised path, so two graphics can take different elements of one file.
  EXPECT_EQ(body.graphics[0].picture, picturePath("pictures/lamp.svg") + "#stand");
  EXPECT_EQ(body.graphics[1].picture, picturePath("pictures/lamp.svg") + "#shade");
}

TEST_F(FixtureLibrary, LampAnimatesItsLightBetweenItsLabels) {
  const SymbolDef& lamp = sym("fixture_lamp");
  EXPECT_EQ(lamp.frames, 12);
  EXPECT_EQ(lamp.labels, (std::vector<std::pair<std::string, int>>{{"off", 1}, {"on", 12}}));
  const LayerDef& light = layer(lamp, "light");
  // The light enters at frame 2, one after label off at 1, so it is absent while the lamp is off.
  EXPECT_EQ(light.first, 2);
  EXPECT_EQ(light.last, 12);
  ASSERT_EQ(light.keys.size(), 2u);
  // Keyframes take the layer's position, which they leave out.
  EXPECT_EQ(light.keys[0].frame, 2);
  EXPECT_EQ(light.keys[0].y, -215);
  EXPECT_EQ(light.keys[0].alpha, 0);
  EXPECT_EQ(light.keys[0].scaleX, 0.5);
  EXPECT_EQ(light.keys[0].scaleY, 0.5);
  EXPECT_EQ(light.keys[1].frame, 12);
  EXPECT_EQ(light.keys[1].y, -215);
  EXPECT_EQ(light.keys[1].alpha, 1);
  const LayerDef& body = layer(lamp, "body");
  EXPECT_EQ(body.first, 1);
  EXPECT_EQ(body.last, 12);
  ASSERT_EQ(body.keys.size(), 1u);
  EXPECT_EQ(body.keys[0].frame, 1);
}

TEST_F(FixtureLibrary, GraphicsKeepTheirKindsAndStyles) {
  const SymbolDef& button = sym("fixture_button");
  ASSERT_EQ(button.graphics.size(), 3u);
  EXPECT_EQ(button.graphics[0].kind, GraphicKind::Picture);
  EXPECT_EQ(button.graphics[1].kind, GraphicKind::Text);
  EXPECT_EQ(button.graphics[2].kind, GraphicKind::TapArea);
  const GraphicDef& title = sym("fixture_title").graphics.at(0);
  EXPECT_EQ(title.text, "Latchkey fixture room");
  EXPECT_EQ(title.style.size, 22);
  EXPECT_EQ(title.style.colour, 0xFFFFFFu);
  EXPECT_TRUE(title.style.bold);
  EXPECT_EQ(title.style.align, HAlign::Centre);
  EXPECT_EQ(sym("fixture_drop_area").graphics.at(0).kind, GraphicKind::DropArea);
  // Spans default to every frame of the symbol.
  EXPECT_EQ(title.first, 1);
  EXPECT_EQ(title.last, 1);
}

}  // namespace
}  // namespace latchkey
