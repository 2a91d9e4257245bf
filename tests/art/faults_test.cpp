/*
 * Loads deliberately broken art and compares the faults that come back with the expected ones,
 * down to their wording. A table of FaultCase rows drives EachFault: a row's sources go through
 * ArtLibrary::fromSources, and the one fault found is compared field by field. Separate tests
 * cover texts that hold absolute paths, places that can't be read, what is kept of a faulty
 * symbol, the printed report of runArtCheck, overlays and the two depths of picture checking.
 * Expected strings are exact, so rewording a message in the loader means changing them here.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>

#include "art/art_check.h"
#include "art/art_library.h"
#include "art_fixtures.h"

namespace latchkey {
namespace {

using test::artFile;

// Builds a path the same way artFile does, without normalising it, because the tests compare a
// fault's file as plain text. The file needn't exist: artFile supplies the content from memory,
// and the path names the source and anchors its pictures.
std::string fileOf(const char* name) { return (test::fixtureArtDir() / name).string(); }

// A chain of n symbols, each holding the next.
std::string chain(int n) {
  // chain(2) gives {"c0": {"layers": [{"name": "n", "symbol": "c1"}]},"c1": {}}, so c0 is the
  // outermost symbol and the highest number the innermost.
  std::string s = "{";
  for (int i = 0; i < n; ++i) {
    if (i) s += ",";
    s += "\"c" + std::to_string(i) + "\": {";
    // The last symbol stays empty. A layer there would name a symbol that isn't defined and add an
    // unknown-symbol fault to the one being tested.
    if (i + 1 < n)
      s += "\"layers\": [{\"name\": \"n\", \"symbol\": \"c" + std::to_string(i + 1) + "\"}]";
    s += "}";
  }
  return s + "}";
}

struct FaultCase {
  // Also becomes the test's name, so it must stay unique after the characters that aren't letters
  // or digits have turned into underscores.
  const char* title;
  // Loaded together in this order, which decides who is blamed when two files clash: the rows with
  // a.json and b.json expect the fault in b.json.
  std::vector<ArtSource> sources;
  FaultKind kind;
  const char* file;    // the file the fault names
  const char* symbol;  // "" for a fault of a whole file
  // What the fault is about, which depends on the mistake: the field for a BadField, the layer or
  // label for a bad span, and "#1" for the graphic in the backwards span, as graphics are counted
  // from 1.
  std::string name;
  const char* what;  // the fault's text after `file: symbol "s": `; "" when checked elsewhere
};

// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of
// FaultCase. Without it a failing row would be printed as raw bytes instead of its title.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.title; }

class EachFault : public ::testing::TestWithParam<FaultCase> {};

// Exactly one fault is demanded, so a row also fails when its mistake sets off follow-up faults,
// for example when a cycle is reported once for each symbol on the loop.
TEST_P(EachFault, IsReportedOnceWithFileSymbolAndName) {
  const FaultCase& c = GetParam();
  ArtLibrary lib = ArtLibrary::fromSources(c.sources);
  ASSERT_EQ(lib.faults().size(), 1u) << ::testing::PrintToString(lib.faultLines());
  const ArtFault& f = lib.faults()[0];
  EXPECT_EQ(f.kind, c.kind) << f.text;
  EXPECT_EQ(f.file, fileOf(c.file));
  EXPECT_EQ(f.symbol, c.symbol);
  EXPECT_EQ(f.name, c.name);
  // The text starts with the full path, which differs between checkouts, so it is rebuilt here and
  // the rows hold just the part after it. For room1.json and m8 the prefix ends in room1.json:
  // symbol "m8": and a space.
  std::string prefix = fileOf(c.file) + ": ";
  if (*c.symbol) prefix += "symbol \"" + std::string(c.symbol) + "\": ";
  if (*c.what) {
    EXPECT_EQ(f.text, prefix + c.what);
  }
}

// A member without its enclosing braces, to be spliced in front of other symbols. It gives layers
// something real to point at, so the row's own mistake is the one reported.
const std::string kLeaf = R"("leaf": {"frames": 12})";

// Positions count from 1. In the first row the second line is two spaces, "symbols" in columns 3
// to 11, then the rest up to the stray ] in column 21. In the depth row chain(70) makes c0 to c69:
// c6 to c69 are 64 symbols, which is allowed, so c5 is the first from the inside to go over. The
// expected single fault means that dropping its layer leaves c0 to c4 shallow enough.
INSTANTIATE_TEST_SUITE_P(
    ArtFaults, EachFault,
    ::testing::Values(
        FaultCase{"invalid JSON names line and column",
                  {{fileOf("a.json"), "{\"fps\": 24,\n  \"symbols\": {\"s\": {]}}"}},
                  FaultKind::InvalidJson,
                  "a.json",
                  "",
                  fileOf("a.json"),
                  "invalid JSON at line 2, column 21: syntax error while parsing object key - "
                  "unexpected ']'; expected string literal"},
        FaultCase{"missing fps",
                  {{fileOf("a.json"), R"({"symbols": {}})"}},
                  FaultKind::BadField,
                  "a.json",
                  "",
                  "fps",
                  R"(missing field "fps")"},
        FaultCase{"wrong-typed frames",
                  {artFile("a.json", R"({"m1": {"frames": "twelve"}})")},
                  FaultKind::BadField,
                  "a.json",
                  "m1",
                  "frames",
                  R"(bad field "frames": expected an integer from 1 to 100000)"},
        FaultCase{"misspelt field",
                  {artFile("a.json", R"({"m1": {"lables": {}}})")},
                  FaultKind::BadField,
                  "a.json",
                  "m1",
                  "lables",
                  R"(unknown field "lables")"},
        FaultCase{"layer without a symbol",
                  {artFile("a.json", R"({"m1": {"layers": [{"name": "knob"}]}})")},
                  FaultKind::BadField,
                  "a.json",
                  "m1",
                  "symbol",
                  R"(missing field "symbol" in layer "knob")"},
        FaultCase{"graphic without a box",
                  {artFile("a.json", R"({"m1": {"graphics": [{"area": "tap"}]}})")},
                  FaultKind::BadField,
                  "a.json",
                  "m1",
                  "box",
                  R"(missing field "box" in graphic #1)"},
        FaultCase{
            "keyframe with a wrong-typed field",
            {artFile("a.json", "{" + kLeaf + R"(, "m1": {"layers": [{"name": "k",
                    "symbol": "leaf", "keys": [{"frame": 1, "alpha": "half"}]}]}})")},
            FaultKind::BadField,
            "a.json",
            "m1",
            "alpha",
            R"(bad field "alpha" in keyframe #1 of layer "k": expected a number from 0 to 1)"},
        FaultCase{"unknown symbol",
                  {artFile("room1.json",
                           R"({"m8": {"layers": [{"name": "knob", "symbol": "door_knob"}]}})")},
                  FaultKind::UnknownSymbol,
                  "room1.json",
                  "m8",
                  "door_knob",
                  R"(unknown symbol "door_knob" in layer "knob")"},
        FaultCase{"layer span past the last frame",
                  {artFile("a.json", "{" + kLeaf + R"(, "m1": {"frames": 4,
                    "layers": [{"name": "lid", "symbol": "leaf", "span": [2, 6]}]}})")},
                  FaultKind::SpanOutOfRange,
                  "a.json",
                  "m1",
                  "lid",
                  R"(span 2..6 out of range 1..4 in layer "lid")"},
        FaultCase{"span running backwards",
                  {artFile("a.json", R"({"m1": {"frames": 4, "graphics": [
                    {"area": "tap", "box": [0, 0, 1, 1], "span": [3, 2]}]}})")},
                  FaultKind::SpanOutOfRange,
                  "a.json",
                  "m1",
                  "#1",
                  R"(span 3..2 runs backwards in graphic #1)"},
        FaultCase{"keyframe outside its span",
                  {artFile("a.json", "{" + kLeaf + R"(, "m1": {"frames": 9, "layers": [{"name":
                    "lid", "symbol": "leaf", "span": [2, 5], "keys": [{"frame": 7}]}]}})")},
                  FaultKind::SpanOutOfRange,
                  "a.json",
                  "m1",
                  "lid",
                  R"(keyframe 7 outside span 2..5 in layer "lid")"},
        FaultCase{"label past the last frame",
                  {artFile("a.json", R"({"m1": {"frames": 12, "labels": {"off": 1, "on": 14}}})")},
                  FaultKind::SpanOutOfRange,
                  "a.json",
                  "m1",
                  "on",
                  R"(label "on" at frame 14 out of range 1..12)"},
        FaultCase{"picture file missing",
                  {artFile("a.json", R"({"m1": {"graphics": [
                    {"picture": "pictures/nothing.svg", "box": [0, 0, 1, 1]}]}})")},
                  FaultKind::PictureNotFound,
                  "a.json",
                  "m1",
                  "pictures/nothing.svg",
                  ""},  // the text ends with the absolute path; checked below
        FaultCase{
            "sheet lacks the element",
            {artFile("a.json", R"({"m1": {"graphics": [
                    {"picture": "pictures/lamp.svg#bulb", "box": [0, 0, 1, 1]}]}})")},
            FaultKind::PictureNotFound,
            "a.json",
            "m1",
            "pictures/lamp.svg#bulb",
            R"(picture not found "pictures/lamp.svg#bulb" in graphic #1: no element with id "bulb" in lamp.svg)"},
        FaultCase{
            "symbol containing itself",
            {artFile("a.json", R"({"mirror": {"layers": [{"name": "me", "symbol": "mirror"}]}})")},
            FaultKind::Cycle,
            "a.json",
            "mirror",
            "me",
            R"(cycle "mirror -> mirror" in layer "me")"},
        FaultCase{"symbols containing each other through a third",
                  {artFile("a.json", R"({"a": {"layers": [{"name": "b", "symbol": "b"}]},
                    "b": {"layers": [{"symbol": "c"}]},
                    "c": {"layers": [{"name": "back", "symbol": "a"}]}})")},
                  FaultKind::Cycle,
                  "a.json",
                  "c",
                  "back",
                  R"(cycle "a -> b -> c -> a" in layer "back")"},
        FaultCase{"nesting too deep",
                  {artFile("a.json", chain(70))},
                  FaultKind::TooDeep,
                  "a.json",
                  "c5",
                  "n",
                  R"(nesting deeper than 64 symbols in layer "n")"},
        FaultCase{"symbol defined twice in one file",
                  {artFile("a.json", R"({"m1": {}, "m1": {"frames": 2}})")},
                  FaultKind::DuplicateSymbol,
                  "a.json",
                  "m1",
                  "m1",
                  R"(duplicate symbol "m1": defined twice in this file)"},
        FaultCase{"symbol defined in two files",
                  {artFile("a.json", R"({"m1": {}})"), artFile("b.json", R"({"m1": {}})")},
                  FaultKind::DuplicateSymbol,
                  "b.json",
                  "m1",
                  "m1",
                  ""},  // names the first file; checked below
        FaultCase{"label twice",
                  {artFile("a.json", R"({"m1": {"frames": 3, "labels": {"a": 1, "a": 2}}})")},
                  FaultKind::DuplicateName,
                  "a.json",
                  "m1",
                  "a",
                  R"(duplicate key "a" in labels)"},
        FaultCase{"two labels on one frame",
                  {artFile("a.json", R"({"m1": {"frames": 3, "labels": {"a": 2, "b": 2}}})")},
                  FaultKind::DuplicateName,
                  "a.json",
                  "m1",
                  "b",
                  R"(labels "a" and "b" both on frame 2)"},
        FaultCase{"two live children of one name",
                  {artFile("a.json", "{" + kLeaf + R"(, "m1": {"frames": 6, "layers": [
                    {"name": "k", "symbol": "leaf", "span": [1, 3]},
                    {"name": "k", "symbol": "leaf", "span": [3, 6]}]}})")},
                  FaultKind::DuplicateName,
                  "a.json",
                  "m1",
                  "k",
                  R"(two layers named "k" on frame 3)"},
        FaultCase{"fps disagreement",
                  {artFile("a.json", "{}", 24), artFile("b.json", "{}", 30)},
                  FaultKind::FpsDisagreement,
                  "b.json",
                  "",
                  "fps",
                  ""}),  // names the other file; checked below
    [](const auto& info) {
      // GoogleTest accepts letters, digits and underscores in the name of a parameterised test, so
      // "missing fps" becomes missing_fps.
      std::string n;
      for (const char* p = info.param.title; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n;
    });

// Cases whose text holds a path that depends on where the tree is checked out.
TEST(ArtFaults, TextsNameTheOtherPlaceInvolved) {
  auto dir = test::fixtureArtDir();
  ArtLibrary missing = test::loadSymbols(
      R"({"m1": {"graphics": [{"picture": "pictures/nothing.svg", "box": [0, 0, 1, 1]}]}})");
  ASSERT_EQ(missing.faults().size(), 1u);
  EXPECT_EQ(missing.faults()[0].text,
            fileOf("t.json") + R"(: symbol "m1": picture not found "pictures/nothing.svg" in )" +
                "graphic #1: no such file " + (dir / "pictures" / "nothing.svg").string());

  ArtLibrary twice = ArtLibrary::fromSources(
      {artFile("a.json", R"({"m1": {}})"), artFile("b.json", R"({"m1": {}})")});
  ASSERT_EQ(twice.faults().size(), 1u);
  EXPECT_EQ(twice.faults()[0].text, fileOf("b.json") + R"(: symbol "m1": duplicate symbol "m1": )" +
                                        "first defined in " + fileOf("a.json"));

  ArtLibrary rates =
      ArtLibrary::fromSources({artFile("a.json", "{}", 24), artFile("b.json", "{}", 30)});
  ASSERT_EQ(rates.faults().size(), 1u);
  EXPECT_EQ(rates.faults()[0].text,
            fileOf("b.json") + ": fps 30 disagrees with fps 24 of " + fileOf("a.json"));
  // The first file sets the rate. b.json is reported for its 30, but it doesn't change the 24
  // taken from a.json.
  EXPECT_EQ(rates.fps(), 24);
}

TEST(ArtFaults, UnreadablePlacesAreFaults) {
  auto dir = test::fixtureArtDir();
  ArtLibrary noFile = ArtLibrary::fromFiles({dir / "no_such.json"});
  ASSERT_EQ(noFile.faults().size(), 1u);
  EXPECT_EQ(noFile.faults()[0].kind, FaultKind::Unreadable);
  EXPECT_EQ(noFile.faults()[0].file, (dir / "no_such.json").string());

  ArtLibrary noFolder = ArtLibrary::fromFolder(dir / "no_such_folder");
  ASSERT_EQ(noFolder.faults().size(), 1u);
  EXPECT_EQ(noFolder.faults()[0].kind, FaultKind::Unreadable);

  // This folder exists but holds pictures instead of art, and that counts as a fault too: an empty
  // library would otherwise look like a successful load.
  ArtLibrary noArt = ArtLibrary::fromFolder(dir / "pictures");
  ASSERT_EQ(noArt.faults().size(), 1u);
  EXPECT_NE(noArt.faults()[0].text.find("no art files"), std::string::npos);
}

// What is wrong is left out; everything else still loads, and a cycle no longer loops.
TEST(ArtFaults, FaultyPartsAreLeftOutAndTheRestLoads) {
  // Three mistakes in one symbol: label far is at frame 9 of 3, layer bad names an undefined
  // symbol, and layer me puts m1 inside itself. Label a and layer ok are sound.
  ArtLibrary lib = test::loadSymbols(R"({
    "leaf": {},
    "m1": {"frames": 3, "labels": {"a": 1, "far": 9},
           "layers": [{"name": "ok", "symbol": "leaf"}, {"name": "bad", "symbol": "nothing"},
                      {"name": "me", "symbol": "m1"}]}})");
  EXPECT_EQ(lib.faults().size(), 3u);
  SymbolPtr m1 = lib.symbol("m1");
  ASSERT_TRUE(m1);
  EXPECT_EQ(m1->labels, (std::vector<std::pair<std::string, int>>{{"a", 1}}));
  // One layer left proves that both bad ones went. A layer kept without a symbol, or one leading
  // back to m1, could trip code that walks the tree.
  ASSERT_EQ(m1->layers.size(), 1u);
  EXPECT_EQ(m1->layers[0].name, "ok");
}

// The order of the report matters here. Lines follow the names of the files except for cycle.json,
// which comes last although it would sort third, so cycles are reported after the other faults.
// The total of 9 files is the eight with faults plus a_base.json, which has none of its own but is
// the one the duplicate and fps faults point to.
TEST(ArtCheck, ReportsEachBrokenFileOnItsOwnLineAndFails) {
  auto dir = test::fixtureArtDir() / "broken";
  std::ostringstream out;
  EXPECT_EQ(runArtCheck(dir.string(), {}, out), 1);
  auto in = [&](const std::string& file) { return (dir / file).string(); };
  std::vector<std::string> expected = {
      in("bad_field.json") +
          R"(: symbol "m2": bad field "frames": expected an integer from 1 to 100000)",
      in("duplicate.json") + R"(: symbol "drawer": duplicate symbol "drawer": first defined in )" +
          in("a_base.json"),
      in("fps.json") + ": fps 30 disagrees with fps 24 of " + in("a_base.json"),
      in("invalid.json") +
          ": invalid JSON at line 4, column 24: syntax error while parsing object key - unexpected "
          "'}'; expected string literal",
      in("picture.json") +
          R"(: symbol "m5": picture not found "../pictures/lamp.svg#bulb" in graphic #1: no element with id "bulb" in lamp.svg)",
      in("span.json") + R"(: symbol "m3": span 2..6 out of range 1..4 in layer "lid")",
      in("unknown.json") + R"(: symbol "m8": unknown symbol "door_knob" in layer "knob")",
      in("cycle.json") +
          R"(: symbol "bookcase": cycle "shelf -> bookcase -> shelf" in layer "top")",
      "art check " + dir.string() + ": 9 files, 8 symbols, 0 requirements, 8 faults"};
  std::vector<std::string> lines;
  std::istringstream text(out.str());
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  EXPECT_EQ(lines, expected);
}

TEST(ArtCheck, TheGoodFixtureIsClean) {
  std::ostringstream out;
  EXPECT_EQ(runArtCheck(test::fixtureArtDir().string(), {}, out), 0);
  // The art folder also contains the broken folder with its nine files, and the count of 1 file
  // shows that subfolders aren't searched. The whole output is compared, including the singular
  // "file" and the final newline.
  EXPECT_EQ(out.str(), "art check " + test::fixtureArtDir().string() +
                           ": 1 file, 11 symbols, 0 requirements, 0 faults\n");
}

// A test room stands in for a game room: the overlay's symbol replaces the base's everywhere it
// is used, and only overlays may do so.
TEST(ArtOverlay, AnOverlaySymbolReplacesTheBaseOneWhereverItIsUsed) {
  // host uses room, and this room leaves out frames, so it has 1. The 3 read below can come from
  // the overlay alone.
  ArtSource base =
      artFile("base.json", R"({"host": {"layers": [{"name": "room", "symbol": "room"}]},
                                            "room": {}})");
  ArtSource over = artFile("over.json", R"({"room": {"frames": 3}})");
  over.overlay = true;
  ArtLibrary lib = ArtLibrary::fromSources({base, over});
  ASSERT_TRUE(lib.ok()) << lib.faultLines().front();
  EXPECT_EQ(lib.symbol("room")->frames, 3);
  // Goes through host's layer, not by name, to show that layers are linked to the replacing symbol
  // and not to the one that was first read.
  EXPECT_EQ(lib.symbol("host")->layers.at(0).symbol->frames, 3);

  over.overlay = false;
  EXPECT_FALSE(ArtLibrary::fromSources({base, over}).ok());
}

}  // namespace
// The game's start checks only that picture files are there (reading every sheet would keep the
// window waiting); --check-art also checks the elements.
TEST(PictureChecks, TheStartFindsMissingFilesAndTheArtCheckMissingElementsToo) {
  // One graphic with no file, one with a file but no such element, and one that passes both checks
  // and must not appear in either list.
  std::vector<ArtSource> sources = {artFile("a.json", R"({"m1": {"graphics": [
      {"picture": "pictures/nothing.svg", "box": [0, 0, 1, 1]},
      {"picture": "pictures/lamp.svg#bulb", "box": [0, 0, 1, 1]},
      {"picture": "pictures/lamp.svg", "box": [0, 0, 1, 1]}]}})")};
  struct Case {
    PictureCheck check;
    std::vector<std::string> names;
  };
  for (const Case& c :
       {Case{PictureCheck::Files, {"pictures/nothing.svg"}},
        Case{PictureCheck::Elements, {"pictures/nothing.svg", "pictures/lamp.svg#bulb"}}}) {
    ArtLibrary lib = ArtLibrary::fromSources(sources, c.check);
    std::vector<std::string> names;
    for (const ArtFault& f : lib.faults()) {
      EXPECT_EQ(f.kind, FaultKind::PictureNotFound);
      names.push_back(f.name);
    }
    // Compares order and number too: faults are expected in the order of the graphics in the
    // document.
    EXPECT_EQ(names, c.names);
  }
}

}  // namespace latchkey
