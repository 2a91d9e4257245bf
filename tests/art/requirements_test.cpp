/*
 * Checks that art requirements are tested against a loaded art library and that each unmet one is
 * reported in exact words. The parameterised test feeds one requirement at a time to
 * `checkRequirements` over a library shared by the cases, and compares the lines it returns. The
 * last test goes through `runArtCheck` on the fixture folder instead, covering the return value
 * and the printed summary. Wording, punctuation and plurals are all compared literally, so a
 * changed message must be changed here too.
 */
#include "art/requirements.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "art/art_check.h"
#include "art_fixtures.h"

namespace latchkey {
namespace {

// One row of the table: a requirement and the outcome expected of it. The title also becomes part
// of the test's name.
struct RequirementCase {
  const char* title;
  ArtRequirement requirement;
  std::string fault;  // the expected line after `file: `; "" when met
};

// GoogleTest finds this by argument-dependent lookup and prints the title for a failing case,
// instead of dumping the struct's contents.
void PrintTo(const RequirementCase& c, std::ostream* os) { *os << c.title; }

// The fixture scene plus a symbol whose child "m" holds different symbols on different frames.
const ArtLibrary& library() {
  // Built on the first call and kept, so the cases share one load of the art.
  static const ArtLibrary lib =
      ArtLibrary::fromSources({{(test::fixtureArtDir() / "good.json").string(),
                                [] {
                                  // Sources are pairs of path and text, so the file is read whole
                                  // here; the empty second iterator marks the end of the stream.
                                  std::ifstream in(test::fixtureArtDir() / "good.json");
                                  return std::string(std::istreambuf_iterator<char>(in), {});
                                }()},
                               test::artFile("extra.json", R"({
         "plain": {}, "holder": {"layers": [{"name": "inner", "symbol": "plain"}]},
         "switcher": {"frames": 2, "layers": [
           {"name": "m", "symbol": "plain", "span": 1},
           {"name": "m", "symbol": "holder", "span": 2}]}})")});
  return lib;
}

class EachRequirement : public ::testing::TestWithParam<RequirementCase> {};

TEST_P(EachRequirement, IsCheckedAgainstTheArt) {
  const RequirementCase& c = GetParam();
  // A fault in the art itself would muddy the results, so stop here and show it.
  ASSERT_TRUE(library().ok()) << ::testing::PrintToString(library().faultLines());
  auto lines = checkRequirements(library(), {c.requirement});
  if (c.fault.empty()) {
    EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
    return;
  }
  // An unknown symbol such as "m19" has no file, so its line is expected to begin with the
  // library's location. Otherwise the prefix is the file of the symbol the requirement names, even
  // when the fault lies in a child's symbol.
  SymbolPtr s = library().symbol(c.requirement.symbol);
  std::string file = s ? s->file : library().location();
  EXPECT_EQ(lines, std::vector<std::string>{file + ": " + c.fault});
}

using R = ArtRequirement;

// Each requirement lists symbol, kind, name, least frame count, who needs it, and the child to
// look in. An empty "who" drops the "(needed by ...)" ending. "m/inner" is met although "m" shows
// the childless "plain" on frame 1, because frame 2 puts "holder" there. The lamp's 12 frames meet
// 12 and fail 13, which pins the limit as inclusive.
INSTANTIATE_TEST_SUITE_P(
    ArtRequirements, EachRequirement,
    ::testing::Values(
        RequirementCase{"label present", {"fixture_lamp", R::Label, "on", 0, "lamp", ""}, ""},
        RequirementCase{
            "label missing",
            {"fixture_lamp", R::Label, "dim", 0, "the fixture scene", ""},
            R"(symbol "fixture_lamp": missing label "dim" (needed by the fixture scene))"},
        RequirementCase{"direct child", {"fixture_root", R::Child, "btn", 0, "", ""}, ""},
        RequirementCase{"child path", {"fixture_root", R::Child, "box/hitMc", 0, "", ""}, ""},
        RequirementCase{
            "child only on a later frame", {"fixture_lamp", R::Child, "light", 0, "", ""}, ""},
        RequirementCase{"path through the symbol of another frame",
                        {"switcher", R::Child, "m/inner", 0, "", ""},
                        ""},
        RequirementCase{
            "first step missing",
            {"fixture_root", R::Child, "panel/slot", 0, "the panel", ""},
            R"(symbol "fixture_root": missing child "panel/slot" (needed by the panel))"},
        RequirementCase{"last step missing",
                        {"fixture_root", R::Child, "box/hitMc/deeper", 0, "", ""},
                        R"(symbol "fixture_root": missing child "box/hitMc/deeper": no "deeper" )"
                        R"(in symbol "fixture_drop_area")"},
        RequirementCase{"label of a child", {"fixture_root", R::Label, "on", 0, "", "lamp"}, ""},
        RequirementCase{
            "label missing in a child",
            {"fixture_root", R::Label, "dim", 0, "the shell", "lamp"},
            R"(symbol "fixture_lamp": missing label "dim" in child "lamp" (needed by the shell))"},
        RequirementCase{"frames of a child missing",
                        {"fixture_root", R::MinFrames, "", 75, "", "nowhere"},
                        R"(symbol "fixture_root": missing child "nowhere")"},
        RequirementCase{"enough frames", {"fixture_lamp", R::MinFrames, "", 12, "", ""}, ""},
        RequirementCase{
            "too few frames",
            {"fixture_lamp", R::MinFrames, "", 13, "the lamp", ""},
            R"(symbol "fixture_lamp": too few frames: 12, needs at least 13 (needed by the lamp))"},
        RequirementCase{"unknown symbol",
                        {"m19", R::Label, "a1", 0, "room 1 zoom view 19", ""},
                        R"(symbol "m19": unknown symbol "m19" (needed by room 1 zoom view 19))"}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "child path" becomes
      // "child_path". Titles must still differ after this, as GoogleTest rejects duplicate names.
      std::string n;
      // The cast matters: `std::isalnum` is undefined for negative values, which a plain char can
      // hold.
      for (const char* p = info.param.title; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n;
    });

TEST(ArtCheck, UnmetRequirementsFailTheCheck) {
  std::string dir = test::fixtureArtDir().string();
  std::vector<ArtRequirement> met = {{"fixture_lamp", R::Label, "off", 0, "", ""},
                                     {"fixture_root", R::Child, "status", 0, "", ""}};
  std::ostringstream clean;
  EXPECT_EQ(runArtCheck(dir, met, clean), 0);
  EXPECT_EQ(clean.str(), "art check " + dir + ": 1 file, 11 symbols, 2 requirements, 0 faults\n");

  // Starting from the met pair keeps the one fault attributable to the added requirement, and
  // takes the count from 2 to 3.
  std::vector<ArtRequirement> unmet = met;
  unmet.push_back({"fixture_box", R::Child, "lid", 0, "the chest", ""});
  std::ostringstream faulty;
  EXPECT_EQ(runArtCheck(dir, unmet, faulty), 1);
  // The fault line comes first, then the summary, which now says "1 fault" in the singular.
  EXPECT_EQ(faulty.str(), (test::fixtureArtDir() / "good.json").string() +
                              R"(: symbol "fixture_box": missing child "lid" (needed by the chest))"
                              "\nart check " +
                              dir + ": 1 file, 11 symbols, 3 requirements, 1 fault\n");
}

}  // namespace
}  // namespace latchkey
