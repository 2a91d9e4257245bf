/*
 * Tries checkClues out on a small made-up room and then runs it on the game's own rooms. The
 * fixture's constructor fills the level and puzzle tables, while its art stays a text with three
 * marks in it. A case edits the tables or the texts that replace the marks; check() then fills the
 * marks in, builds the art library and returns the faults. So the order is construct, change,
 * check, with a fresh fixture for each case. The made-up room shows that faults are found, which
 * gives meaning to the empty answer wanted from the real rooms.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "clue_check.h"
#include "engine/patterns.h"
#include "levels/level1.h"
#include "levels/level2.h"
#include "levels/level3.h"
#include "levels/level_rows.h"

namespace latchkey {
namespace {

using namespace patterns;
using namespace rows;

// Ends each line with a newline and gives "" for an empty list, which is what the room test
// compares with.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// A one-scene room: zoom view 1 takes item 1 at "a1" (flag 5) and plays on to "a3", where the
// clue of the puzzle in zoom view 2 (gate 5) is drawn; its closed look "a3" shows the clue too.
struct Fixture {
  LevelData level;
  PuzzleRows puzzles;
  // A span with one number is that single frame, and a pair is the first and last frame.
  // INNERCLUE, LOOKCLUE and CLUEART are not JSON, so this text can be parsed only after check()
  // has replaced them.
  std::string art = R"({"fps": 24, "symbols": {
    "host": {"layers": [{"name": "MainGameMc1", "symbol": "lv"}]},
    "lv": {"layers": [{"name": "Clip1", "symbol": "sc"}, {"name": "IN_WIN_PAN", "symbol": "win"}]},
    "win": {"frames": 2, "labels": {"a1": 1, "empty": 2}, "layers": []},
    "sc": {"layers": [{"name": "m1", "symbol": "z1"}, {"name": "m2", "symbol": "z2"}]},
    "z1": {"frames": 3, "labels": {"a1": 1, "a2": 2, "a3": 3},
           "layers": [{"name": "m1_1", "symbol": "i1", "span": 2}, LOOKCLUE]},
    "i1": {"frames": 5, "labels": {"a1": 1, "a2": 2, "a3": 5}, "layers": [INNERCLUE]},
    "z2": {"frames": 2, "labels": {"a1": 1, "a2": 2},
           "layers": [{"name": "m2_1", "symbol": "i2", "span": 2}]},
    "i2": {"frames": 4, "labels": {"a1": 1, "a2": 2, "a3": 3, "a4": 4},
           "layers": [{"name": "c1", "symbol": "cyc", "span": 2}, {"name": "c2", "symbol": "cyc", "span": 2}]},
    "cyc": {"frames": 3, "graphics": [
      {"picture": "pictures/room1/sets/moon1.svg", "box": [0, 0, 10, 10], "span": 1},
      {"picture": "pictures/room1/sets/moon2.svg", "box": [0, 0, 10, 10], "span": 2},
      {"picture": "pictures/room1/sets/moon3.svg", "box": [0, 0, 10, 10], "span": 3}]},
    "clue": {"graphics": [CLUEART]}
  }})";
  // Frame 5 is label "a3" of i1, the close-up's look after the step that sets flag 5.
  std::string innerClue = R"({"symbol": "clue", "span": 5})";
  // Frame 3 is label "a3" of z1, the closed look that the scene shows.
  std::string lookClue = R"({"symbol": "clue", "span": 3})";
  // The code drawn the way the cyclers show it: c1 on its frame 2, c2 on its frame 3.
  std::string clueArt = R"({"picture": "pictures/room1/sets/moon2.svg", "box": [0, 0, 10, 10]},
      {"picture": "pictures/room1/sets/moon3.svg", "box": [10, 0, 10, 10]})";

  Fixture() {
    level.number = 1;
    level.items = 1;
    level.flags = 10;
    level.zooms = 2;
    level.scenes = {{}, {"a1", "Clip1", 1, 2, {1, 2}, {}}};
    // Items count from 1, so an empty row fills index 0 and the key is rows[1].
    level.rows = {{}, zoomTarget("key", 5, 1)};
    level.innerOwners = {0};
    ZoomStory z1 = standard(1, 5, {});
    level.zoomStories = {z1, deeperPuzzle(2, 9, {})};
    // The code {2, 3} has to agree with the moon2 and moon3 pictures in clueArt, and gate 5 with
    // the flag that the key's use sets.
    puzzles.cycling = {{2, {2, 3}, 5, 9, 0, {}}};
    puzzles.clues = {{2, 5, "clue", {closeUp(1, "a3"), sceneLook(1, "a3")}}};
  }

  std::vector<std::string> check() const {
    std::string text = art;
    // Works on a copy of the art and replaces the first place where the mark stands. The mark must
    // be there: replace() throws when find() gives npos.
    auto put = [&text](const std::string& mark, const std::string& what) {
      text.replace(text.find(mark), mark.size(), what);
    };
    put("INNERCLUE", innerClue);
    put("LOOKCLUE", lookClue);
    put("CLUEART", clueArt);
    // Anchored in the game's art folder, so the fixture draws with the game's pictures.
    ArtLibrary lib = ArtLibrary::fromSources({{LATCHKEY_ASSETS "/art/fixture.json", text}});
    // Not an ASSERT, which needs a function that returns void.
    EXPECT_TRUE(lib.ok()) << joined(lib.faultLines());
    return checkClues(level, puzzles, lib);
  }
};

struct ClueCase {
  const char* name;
  std::function<void(Fixture&)> change;
  const char* fault;  // a part of a fault it must find; null: none at all
};

const ClueCase kCases[] = {
    {"the clue after its gate's step", [](Fixture&) {}, nullptr},
    {"the clue also during the animation the step plays",
     [](Fixture& f) {
       // Frames 2 to 5 run from "a2" to "a3" of i1, so the row has to name "a2" as well to stay
       // free of faults.
       f.innerClue = R"({"symbol": "clue", "span": [2, 5]})";
       f.puzzles.clues[0].looks.push_back(closeUp(1, "a2"));
     },
     nullptr},
    {"the clue drawn where the drop is still awaited",
     [](Fixture& f) { f.innerClue = R"({"symbol": "clue", "span": [1, 5]})"; },
     "on frames 1 to 5, which its row does not name"},
    {"a row naming the look before the step",
     [](Fixture& f) {
       // Frame 1 is "a1", where the key is still awaited. The row now names that look, so the
       // fault is no longer an unnamed frame but a look that comes too early.
       f.innerClue = R"({"symbol": "clue", "span": [1, 5]})";
       f.puzzles.clues[0].looks.push_back(closeUp(1, "a1"));
     },
     "close-up m1_1 at \"a1\" can show before the flag is set"},
    {"a closed look chosen without the gate",
     [](Fixture& f) {
       // The closed look now depends on flag 6, which says nothing about whether flag 5 is set.
       f.level.zoomStories[0].looks = {{{6}, {}, "a3"}};
     },
     "scene look of m1 at \"a3\" can show before the flag is set"},
    {"a way into the clue that skips the gate",
     [](Fixture& f) { f.level.zoomStories[0].inner[0].steps[0] = stopAtIf(7, "a3"); },
     "from \"a1\" to \"a3\" without flag 5"},
    {"a gated puzzle without a row", [](Fixture& f) { f.puzzles.clues.clear(); },
     "puzzle 2 waits for flag 5 and no clue row"},
    {"a row naming a flag that does not open its puzzle",
     [](Fixture& f) {
       // The key's hit moves to 6 along with the gate, so puzzle and level still agree and the
       // clue row's flag 5 is what is out of step.
       f.puzzles.cycling[0].gate = 6;
       f.level.rows[1].targets[0].hit = 6;
     },
     "names flag 5, which does not open it"},
    {"the clue drawn in a look its row does not name",
     [](Fixture& f) { f.puzzles.clues[0].looks.pop_back(); }, "drawn in \"z1\" on frames 3 to 3"},
    {"a row naming a label the art lacks",
     [](Fixture& f) { f.puzzles.clues[0].looks.push_back(closeUp(1, "a9")); },
     "close-up m1_1 at \"a9\" is not in the art"},
    {"a clue symbol the art lacks", [](Fixture& f) { f.puzzles.clues[0].art = "nothing"; },
     "the art has no such symbol"},
    {"a code drawn in other pictures than its cyclers show",
     [](Fixture& f) {
       // The second picture is moon1, but the code's second number is 3, for which the cycler
       // shows moon3.
       f.clueArt = R"({"picture": "pictures/room1/sets/moon2.svg", "box": [0, 0, 10, 10]},
           {"picture": "pictures/room1/sets/moon1.svg", "box": [10, 0, 10, 10]})";
     },
     "does not draw what cycler c2 shows on its frame 3"},
};

TEST(ClueGateCheck, FindsEveryClueThatShowsBeforeItsPuzzleTakesIt) {
  for (const ClueCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    c.change(f);
    std::vector<std::string> faults = f.check();
    if (!c.fault) {
      EXPECT_TRUE(faults.empty()) << joined(faults);
      continue;
    }
    // Looks for a part of the text among all the faults, so one change may cause further faults as
    // well.
    EXPECT_NE(joined(faults).find(c.fault), std::string::npos) << joined(faults);
  }
}

// The rooms whose clue rows are written, each checked against its tables and the game's art.
struct RoomClues {
  const char* name;
  LevelEntry (*entry)();
  PuzzleRows (*puzzles)();
};
const RoomClues kRooms[] = {{"room 1", level1, level1Puzzles},
                            {"room 2", level2, level2Puzzles},
                            {"room 3", level3, level3Puzzles}};

TEST(ClueGateCheck, EveryRoomDrawsEachClueOnlyWhereItsPuzzleTakesIt) {
  ArtLibrary art = ArtLibrary::fromFolder(LATCHKEY_ASSETS "/art");
  ASSERT_TRUE(art.ok()) << joined(art.faultLines());
  for (const RoomClues& r : kRooms) {
    SCOPED_TRACE(r.name);
    // Comparing text with "" makes a failure print the faults themselves.
    EXPECT_EQ(joined(checkClues(r.entry().data, r.puzzles(), art)), "");
  }
}

}  // namespace
}  // namespace latchkey
